#pragma once
// The board: a grid of `rows` x `columns` card cells laid out in the board
// area, the spare cells slides borrow, the wave that shows the empty grid, the
// initial fill and the restore, and the lookups the rest of the game uses.
// It also slides rows and columns (GameBoardSlide.cpp) and evaluates the
// board after every move, ending the game when nothing can be done
// (GameBoardEvaluation.cpp).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cards/CardElementController.h"
#include "cards/CardGenerationModel.h"
#include "cards/CardElementTemplate.h"
#include "core/CardData.h"
#include "core/Enums.h"
#include "core/InputHold.h"
#include "core/GameSessionData.h"
#include "core/SlideData.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace game {

// What the board calls in the rest of the game. The flow, the HUD, the
// tutorial and the dialogs set these when they exist; an unset hook is
// skipped, so the board runs on its own in tests and tools.
struct BoardHooks {
    // Every evaluation, after its goal and game-over tests: refresh the session from the board (announce when asked).
    std::function<void(bool dispatchBoardChanged)> updateSession;
    // After the initial fill, and after every evaluation outside initial loads in classic and time-trial games.
    std::function<void(bool playSound, bool shouldWait)> updateUI;
    // Tutorial evaluations outside initial loads, and a lost game's raised top card: announce its colour.
    std::function<void(std::shared_ptr<CardData> topCard)> announceTopColor;
    // A lost game's top card raised by the extra levels: the top-colour text takes its colour.
    std::function<void(std::shared_ptr<CardData> topCard)> updateTopColor;
    // Evaluations with saving on, in classic and time-trial games, after the session update.
    std::function<void()> saveGame;
    // The last step of every evaluation in the tutorial.
    std::function<void()> tutorialBoardChecked;
    // After the initial fill and the restore: put the game into play.
    std::function<void()> startGame;
    // First step of both end sequences; unset, the board sets PRE_GAME_OVER itself.
    std::function<void()> preGameOver;
    // Last step of both end sequences; unset, the board sets GAME_OVER itself.
    std::function<void(bool goalAchieved)> gameOver;
    // A tap on a pipeline card, or on a special card of another level than the current card: describe `card`.
    std::function<void(std::shared_ptr<CardData> card)> showCardTypeDialog;
};

class GameBoardController : public engine::Component, public CardBoard, public GenerationBoard {
public:
    using Position = std::pair<float, float>;  // (x, y) as a map key

    static GameBoardController* GetInstance();
    static void ClearInstance() { instance = nullptr; }
    // Empty when the settings can make a board; the reason otherwise.
    static std::string CheckSettings(int rows, int columns, int poolCardsToCreate);

    // --- scene settings ---
    int rows = 4;
    int columns = 4;
    int poolCardsToCreate = 3;
    engine::Ref<engine::CanvasScaler> mainCanvas;
    engine::ObjectRef pipelineObject;
    engine::ObjectRef pauseButton;
    engine::ObjectRef textHoldersContent;
    engine::ObjectRef holder;
    engine::ObjectRef slidePool;
    CardTemplate cardTemplate;
    BoardHooks hooks;

    // --- built by the board ---
    bool cardsCreated = false;
    // Weak handles: the cells live under `holder` and `slidePool`.
    std::vector<engine::Ref<CardElementController>> slidePoolCardsList;
    std::vector<engine::Ref<CardElementController>> elementsList;
    std::map<Position, engine::Ref<CardElementController>> elementsDict;
    std::vector<engine::Vector2> realPosList;
    std::map<Position, engine::Vector3> realPosDict;
    std::map<Position, engine::Vector2> boardPosDict;
    engine::Vector2 cardSize;

    // --- routines (start them on the board) ---
    // Builds the empty grid the first time, empties it every later time.
    engine::Routine PopulateBoard();
    // Shows the empty grid in a wave from a random cell.
    engine::Routine AnimateBoardAppear();
    // Fills 80 % of the grid with generated cards, then starts the game.
    engine::Routine FillInitialLoad();
    // Fills the grid from a saved session's cards, then starts the game.
    engine::Routine LoadSavedBoard(std::shared_ptr<CardList> cardsList);

    // --- sliding ---
    bool isSliding = false;
    std::shared_ptr<SlideData> slideData;
    // The moving strip, sorted along the line.
    std::vector<engine::Ref<CardElementController>> slidingList;
    engine::Vector2 minSlidePos;  // the line's last cell
    engine::Vector2 maxSlidePos;  // the line's first cell

    // True when the line of `slideData` holds a HEAVY card; the first one
    // shakes when `autoShake` is set and the game is PLAYING.
    bool HasHeavyBlockOnSlidePos(const SlideData* slideData, bool autoShake) override;
    // Begins the slide; false when it is refused (one is running, no cell
    // at the position, too few spare cells).
    bool StartSlide(const std::shared_ptr<SlideData>& value) override;
    // Moves the strip by the latest pointer step, kept between the line's ends.
    void Slide(const std::shared_ptr<SlideData>& value) override;
    // A drag let go: the running slide snaps if it is that drag's own (a
    // refused drag must not end a slide another press runs).
    void EndSlideOf(const std::shared_ptr<SlideData>& endedSlide) override;
    // Snaps the strip to the grid, cleans up, then drops the next card or
    // evaluates in place.
    engine::Routine EndSlide();
    void PlayEndSlideSound();

    // --- evaluation and the end of a game ---
    // Refreshes neighbours and states, tests the goal and game over, updates
    // and saves the session.
    void CheckBoard(bool saveBoard, bool initialLoad, bool checkForGameOver);
    // The moments of a game that evaluate, each with its flags:
    // the end of a fill from the pipeline (saved unless it is an initial load);
    void EvaluateAfterFill(bool initialLoad) override { CheckBoard(!initialLoad, initialLoad, true); }
    // a bomb's recolouring, twice before its fill ends: nothing saved, no end;
    void EvaluateDuringBomb(bool initialLoad) override { CheckBoard(false, initialLoad, false); }
    // the end of a chain erase, and a slide let go where it started;
    void EvaluateAfterMove() override { CheckBoard(true, false, true); }
    // the end of the first deal;
    void EvaluateAfterDeal() { CheckBoard(true, true, true); }
    // the end of a saved board's restore.
    void EvaluateAfterRestore() { CheckBoard(false, false, true); }
    bool CheckGameGoalConditions();
    void CheckGameOverConditions();
    bool CheckIfBoardFullOfPassive() const;
    bool CheckIfCanLevelUpCard() const;
    bool CheckIfCanPlaceBlockFromPipeline() const;
    void FillCardOnRandomPosition();
    engine::Routine GameOverSequence();
    // Wipes the board in waves outward from the session's highest card,
    // which stays unless `eraseTopCard`.
    engine::Routine GameOverEraseWave(bool eraseTopCard);
    engine::Routine GameGoalFinishedSequence();
    // In the tutorial a full board is wiped and shown again; play goes on.
    engine::Routine TutorialGameOverSequence();
    // The enlarged top card's place and size at a lost game's end.
    static constexpr engine::Vector3 GAME_OVER_CARD_POSITION{0, 164, 0};
    static constexpr engine::Vector3 GAME_OVER_CARD_SIZE{300, 400, 0};
    static constexpr int GAME_OVER_EXTRA_LEVELS = 2;
    static constexpr int OUT_OF_MOVES_LEVEL = 120;

    // --- lookups ---
    int GetSize() const { return rows * columns; }
    CardElementController* GetCardElementFromPosition(engine::Vector2 position) const;
    CardElementController* GetCardElementFromPosition(float x, float y) const { return GetCardElementFromPosition({x, y}); }
    // The cells' own records: left, up, right, down, those on the board only.
    CardList GetNeighbours(engine::Vector2 pos) const;
    std::vector<CardElementController*> GetNeighboursController(engine::Vector2 pos) const;
    CardList GetChainList(const std::shared_ptr<CardData>& targetData);
    CardList GetChainList(const std::shared_ptr<CardData>& targetData, const CardList& existingNeighbours);
    CardList GetValidNeighboursForCardData(const std::shared_ptr<CardData>& dataValue) const;
    // Copies, in board order.
    CardList GetBoardDataList() const;
    CardList GetBoardDataListByType(CardType value) const;
    CardList GetBoardDataListByBlockedLinks(int blockedLinksCount) const;
    CardList GetFilledCardsList() const;
    // The same counts without the copies, for the card generator's hot path.
    int CountCardsByType(CardType value) const override;
    int CountCardsByBlockedLinks(int blockedLinksCount) const override;
    void CountCardsByEveryType(int out[TYPE_COUNT]) const override;
    void CountCardsByEveryBlockedLinks(int out[4]) const override;
    void CollectStrandedLevels(int minLevel, std::vector<int>& out) const override;
    void CollectObstacleLevels(std::vector<int>& out) const override;
    bool HasEmptyCard() const override;
    int GetAverageLevelDistinct() const override;
    bool IsInBoard(const CardData& card) const;
    // The board's cards as the rules see them (the cells that hold them now).
    rules::Grid BuildGrid() const override;
    CardElementController* CellAt(rules::Pos p) const override {
        return GetCardElementFromPosition(static_cast<float>(p.x), static_cast<float>(p.y));
    }
    // A cell that holds one of the board's cards right now: not a wrap-around
    // copy of a card that is still on the board.
    bool IsBoardCell(const CardElementController& cell) const;

    void RefreshCardsUI();
    void OnPointerUp(CardElementController* originController) override;
    void DescribeCard(const std::shared_ptr<CardData>& card) override {
        if (hooks.showCardTypeDialog) hooks.showCardTypeDialog(card);
    }
    void ResetBoard();

    // Local position of a board position (also outside the board, for slides).
    engine::Vector3 GetCardLocalPosition(float x, float y) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LayoutBoard();
    // Slide steps.
    engine::Vector2 LineCellPosition(const SlideData& slide, int index) const;
    void BuildExteriorCopies(CardElementController* grabbed);
    void ReturnToPool(CardElementController* cell);
    void PreGameOver();
    void GameOver(bool goalAchieved);
    bool endingSlide_ = false;
    // Set once a released strip has taken its new positions: from then on the
    // wrap-around copies that glided onto the board are board cells.
    bool slideSnapped_ = false;
    // A slide holds input from its start to its drop.
    InputHold::Token slideHold_;

    engine::RoutineHandle endSequence_;
    engine::EventToken themeApplied_ = 0;
    engine::RoutineHandle tutorialSequence_;
    CardElementController* Instantiate(engine::SceneObject* parent);
    CardElementController* CreateEmptyCard(int x, int y);
    engine::Routine FillSlidePool();
    int IndexOf(const CardElementController* cell) const;
    // Over the cells whose card lies on the board.
    template <typename Pred> CardList CopiesWhere(Pred pred) const;
    template <typename Pred> int CountWhere(Pred pred) const;

    static GameBoardController* instance;
};

}  // namespace game
