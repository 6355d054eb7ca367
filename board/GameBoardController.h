#pragma once
// The board: a grid of `rows` x `columns` card cells laid out in the board
// area, the spare cells slides borrow, the wave that shows the empty grid, the
// initial fill and the restore, and the lookups the rest of the game uses.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cards/CardElementController.h"
#include "cards/CardElementTemplate.h"
#include "core/CardData.h"
#include "core/Enums.h"
#include "core/GameSessionData.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace game {

// What the board calls in the rest of the game once a fill or a restore is
// done. The flow and the HUD set these when they exist; an unset hook is
// skipped, so the board runs on its own in tests and tools.
struct BoardHooks {
    // Refreshes neighbours and states, checks goals and game over, saves.
    std::function<void(bool saveBoard, bool initialLoad, bool checkForGameOver)> checkBoard;
    // Refreshes the top-colour text.
    std::function<void(bool playSound, bool shouldWait)> updateUI;
    // Puts the game into play.
    std::function<void()> startGame;
};

class GameBoardController : public engine::Component {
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
    int CountCardsByType(CardType value) const;
    int CountCardsByBlockedLinks(int blockedLinksCount) const;
    bool HasEmptyCard() const;
    int GetAverageLevelDistinct() const;
    bool IsInBoard(const CardData& card) const;

    void RefreshCardsUI();
    void OnPointerUp(CardElementController* originController);
    void ResetBoard();

    // Local position of a board position (also outside the board, for slides).
    engine::Vector3 GetCardLocalPosition(float x, float y) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LayoutBoard();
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
