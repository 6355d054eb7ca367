#pragma once
// One card cell: on the board (one per position, plus the spare cells that
// slides borrow) or in the pipeline. It owns a copy of the card it shows and a
// state derived from it, turns presses into fills, merges, slides and card
// descriptions, and runs the fill, the merge and the chain erase.
//
// Sources: CardElementController.cpp (record, neighbours),
// CardElementInput.cpp (press, move, release), CardElementChains.cpp (fill,
// bomb, merge, erase), CardElementPresentation.cpp (redraw, lift, the
// animations and the sounds).
#include <memory>
#include <vector>

#include "core/BoardRules.h"
#include "core/CardData.h"
#include "core/Enums.h"
#include "core/GameSessionData.h"
#include "core/SlideData.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "input/TouchData.h"

namespace game {

class BlockedSidesGroupController;
struct CardAudioSettings;
struct CardGraphicsSettings;

// The scene objects a cell is drawn with, made by the cell template.
struct CardElementParts {
    engine::ObjectRef backgroundContent; // what lifts while the card is ACTIVE
    engine::ObjectRef background;        // the colour background (fillable)
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Shadow> shadow;  // the colour background's drop shadow
    engine::Ref<engine::Image> emptyBackgroundImage;  // the empty-card fill
    engine::ObjectRef circleMask;        // clips the press circle to the card
    engine::ObjectRef circle;            // grows from the finger on a press
    engine::Ref<engine::Image> circleImage;
    engine::Ref<engine::Text> levelText;
    engine::Ref<BlockedSidesGroupController> blockedSides;
    engine::Ref<engine::AudioSource> audioSource;
};

class CardElementController;

// What a cell asks of the board it lies on. The board hands itself over as
// this when it makes the cell, so the cell's rules need no global board.
class CardBoard {
public:
    virtual ~CardBoard() = default;
    // The board's cards as the rules see them.
    virtual rules::Grid BuildGrid() const = 0;
    virtual CardElementController* CellAt(rules::Pos p) const = 0;
    // The evaluations a cell's moves end with (see the board).
    virtual void EvaluateAfterFill(bool initialLoad) = 0;
    virtual void EvaluateDuringBomb(bool initialLoad) = 0;
    virtual void EvaluateAfterMove() = 0;

    // What a press on a cell asks of the board (see the board).
    virtual bool HasEmptyCard() const = 0;
    virtual bool HasHeavyBlockOnSlidePos(const SlideData* slideData, bool autoShake) = 0;
    virtual bool StartSlide(const std::shared_ptr<SlideData>& value) = 0;
    virtual void Slide(const std::shared_ptr<SlideData>& value) = 0;
    // A drag let go: ends the slide it started, if any is running for it.
    virtual void EndSlideOf(const std::shared_ptr<SlideData>& endedSlide) = 0;
    virtual void OnPointerUp(CardElementController* originController) = 0;
    // A card to explain to the player.
    virtual void DescribeCard(const std::shared_ptr<CardData>& card) = 0;
};

class CardElementController : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerMoveHandler,
                              public engine::IPointerUpHandler {
public:
    // Seconds: a release this soon after the press is a tap.
    static constexpr float CLICK_THRESHOLD = 0.8f;
    // Reference units: the last pointer step must be shorter for a tap ...
    static constexpr float MAXIMUM_INPUT_DISTANCE_FOR_CLICK = 40.0f;
    // ... and longer than this to start a drag,
    static constexpr float MINIMUM_INPUT_DISTANCE_FOR_SLIDE = 7.5f;
    // seconds after the press at the earliest.
    static constexpr float SLIDE_INPUT_DELAY = 0.05f;

    explicit CardElementController(CardElementParts parts = {});

    // --- the record and the state ---
    // Stores a copy of `cardValue`, never the caller's object.
    void SetData(const std::shared_ptr<CardData>& cardValue, bool inPipeline = false);
    void CheckDataForState(bool inPipeline);
    void SetState(CardElementState value);
    // The cell's own record, not a copy.
    const std::shared_ptr<CardData>& GetData() const { return data; }
    CardElementState GetState() const { return state; }

    // Fills the cell from a saved or generated card, one card of the board's
    // initial fill or restore; counts as one card placed.
    void FillCardFromSavedData(const std::shared_ptr<CardData>& value);

    // Drops the pipeline's current card here, as after a slide.
    void FillCardFromPipeline(bool initialLoad);
    // The fill: takes the pipeline's current card, resolves bombs and the
    // cards it replaces, reports it and evaluates the board. A tap starts it
    // with `fromInput`; the tutorial's opening fill with `initialLoad`.
    engine::Routine FillCard(bool initialLoad, bool fromInput, engine::Vector2 position);

    // --- pointer input (reference units, see ToReferenceUnits) ---
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerMove(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInputDown(const std::shared_ptr<TouchData>& touch);
    void OnInputMove();
    void OnInputUp();
    engine::Vector2 ToReferenceUnits(engine::Vector2 screenPos);
    void MeasureCanvas();

    // --- neighbours and chains ---
    void UpdateNeighbours(std::vector<std::shared_ptr<CardData>> value);
    const std::vector<std::shared_ptr<CardData>>& GetNeighbours() const { return neighbours; }
    // Adds that very record unless it is listed already.
    void AddNeighbour(const std::shared_ptr<CardData>& value, bool checkNeighbours);
    // Removes the first entry with the same level and position.
    void RemoveNeighbour(const std::shared_ptr<CardData>& value, bool checkNeighbours);
    // Obstacles, heavy cards and stripes: a card of their level placed on
    // them takes their place.
    static bool IsReplaceable(CardType type) {
        return type == CardType::OBSTACLE || type == CardType::HEAVY || type == CardType::STRIPE_H ||
               type == CardType::STRIPE_V;
    }
    // The link rule between a reference card and one of its neighbours.
    static bool IsLinked(const CardData& reference, const CardData& neighbour);
    // How an erase wave passing from `from` reaches the adjacent card `to`:
    // BOTTOM from below, TOP from above, LEFT from its right, RIGHT from its left.
    static FillDirection EraseDirection(const CardData& from, const CardData& to);
    // ACTIVE when a neighbour links to this card, PASSIVE otherwise.
    void CheckNeighbours();
    // The chain through this card: the linked same-level cards reachable
    // through ACTIVE cells, this card included, each record once.
    CardList GetNeighboursRecursive(const CardList& existingNeighbours, bool filterByLevelAndType,
                                    bool neighboursSliding);
    // The merge: this card gains a level for every other card of its chain,
    // and the chain erase clears the rest.
    engine::Routine LevelUp();
    // Clears the chain around this (merged) card ring by ring, then evaluates.
    engine::Routine EraseElementRecursive();
    // The same with the rings worked out already, nearest first, 0.15 s apart.
    engine::Routine EraseElementRecursive(std::vector<std::vector<rules::Erase>> rings);
    // Clears this card: level 0, no blocked sides, EMPTY; the type stays.
    void EraseElement(FillDirection fillDirection);

    // --- what the board asks of a cell ---
    // The game-over wipe of this card; ends with the card cleared.
    void EraseElementAtGameOver(FillDirection fillDirection);
    // Glides to `position` (z 0) at the end of a slide, then back to PLAYING.
    void MoveToPositionAfterSlide(engine::Vector3 position);
    // A heavy card refusing a slide; ignored while one plays.
    void AnimateHeavyShake();

    // --- the look (CardElementPresentation.cpp) ---
    // Stops the running redraw and, when the cell is shown, starts a new one.
    void UpdateUI();
    void SetEmptyBackgroundFill(float amount);
    void SetColorBackgroundFill(float amount);
    // Sizes the cell; its parts follow.
    void SetSize(engine::Vector2 size);
    // The empty grid appearing: the empty fill grows in from `direction`.
    void AnimateAtCreateCard(FillDirection direction);
    // Both hold ANIMATING until the card is in (0.25 s, 0.35 s for the
    // cards that fade in), then return to PLAYING.
    void AnimateAtFill(const std::shared_ptr<CardData>& card);
    void AnimateAtFillFromInput(const std::shared_ptr<CardData>& card);
    // The press circle under the finger (`inputPos` in reference units), in
    // the current card's colour; the pipeline's card echoes it.
    void AnimateAtInputDown(engine::Vector2 inputPos);
    // The same circle in the colour of the level a merge would reach.
    void AnimateDownAtPrepareLevelUp(engine::Vector2 inputPos, int newLevel);
    // Collapses the press circle, here and on the pipeline's card.
    void AnimateAtInputUp();
    // 0.25 s; ends back in PLAYING when the merge held ANIMATING.
    void AnimateAtLevelUp(int newLevel);
    void AnimateAtErase(FillDirection direction);
    void AnimateAtGameOverDestroyBlock();
    // Flat: no lift, no shadow offset (the slide moves cards flat).
    void ResetGraphicState();
    void SetBackgroundSprite(const std::string& sprite);
    bool IsInputAnimationShowing() const;
    void AnimateInPipelineCreate();
    void AnimateInPipeline(engine::Vector3 position, engine::Vector3 scale);
    void AnimateInPipeLineAtGrab();
    // The pipeline's current card echoing a press on the board at `inputPos`
    // (a point relative to the card's centre), and its release.
    void AnimateInPipeLineAtInputDown(engine::Vector2 inputPos);
    void AnimateInPipeLineAtInputUp();
    // Ends with the card cleared (level 0, no blocked sides, EMPTY).
    void AnimateAtEraseGameOver(FillDirection direction);

    // --- sounds (silent while sound is off) ---
    void PlayOnFillSoundEffect(CardType fillingType);
    // Each erase after a fill sounds a little higher, louder and later.
    void PlayOnEraseSound();
    void PlayOnHeavySoundEffect();

    // The level colour: the colour list's entry, white for level 0.
    static engine::Color LevelColor(int level);

    const CardElementParts& parts() const { return parts_; }

    // --- fields other parts of the game read and set ---
    // The board this cell lies on; null for a pipeline card or a cell on its own.
    CardBoard* cardBoard = nullptr;
    std::shared_ptr<CardData> data = std::make_shared<CardData>();
    std::shared_ptr<CardData> previousData = std::make_shared<CardData>();
    CardElementState state = CardElementState::EMPTY;
    CardElementState previousState = CardElementState::EMPTY;
    std::vector<std::shared_ptr<CardData>> neighbours;
    bool isTransitioning = false;
    bool isSliding = false;
    std::shared_ptr<CardData> slidingCardData;
    bool isExtraCard = false;
    bool playingHeavyAnimation = false;
    engine::Vector3 initialBlockAnimatedScale{1, 1, 0};

    // --- the look's working values ---
    std::shared_ptr<CardGraphicsSettings> cardGraphics;
    float transitionDuration = 0;
    engine::Color transitionBackColor = engine::Color::White();
    engine::Color transitionTextColor = engine::Color::White();

    // --- the press in progress ---
    std::shared_ptr<TouchData> inputDownData;
    float inputDownTime = 0;
    engine::Vector2 previousInputPos;
    bool isDragging = false;
    bool canTriggerClick = false;
    std::shared_ptr<SlideData> slideData;
    // The canvas's size in its own units (the screen over the canvas's scale).
    engine::Vector3 referenceSize;

    // Erase sounds in the current move; back to 0 when a fill starts.
    static int onEraseCombo;

protected:
    void Awake() override;
    void Start() override;

private:
    // Input, fill and chains.
    void ShowCardTypeDialog();
    void Tap(engine::Vector2 position);
    void StartEndSlide(const std::shared_ptr<SlideData>& endedSlide);
    engine::Routine BombStep(bool initialLoad);

    // Presentation.
    void ResetCircle();
    void ShowCircle(engine::Vector2 inputPos, engine::Color color, float scale);
    // A point relative to the cell's centre, from reference units.
    engine::Vector2 RelativePoint(engine::Vector2 inputPos) const;
    void EnsureGraphics();
    engine::Color TextColorByType() const;
    // The face for the card and its state: linked plain cards show the ring.
    std::string StatePicture() const;
    void SetText(const std::string& text);
    void SetTextColor(engine::Color color);
    void SetBackgroundColor(engine::Color color);
    void BlockSidesBasedOnPosition();
    void RestartColorTransition();
    void StartLiftChange();
    void SettleShadow();
    void Play(const CardAudioSettings& settings, float pitchOffset, float volumeOffset, float delay);
    engine::Routine Redraw();
    engine::Routine Transition();
    engine::Routine ChangeGraphicsState();
    engine::Routine FillAnimation(std::shared_ptr<CardData> card);
    engine::Routine LevelUpAnimation(int newLevel);
    engine::Routine InputUpAnimation(bool pipelineEcho);
    engine::Routine EraseGameOverAnimation(FillDirection direction, bool filled);
    engine::Routine PipelineCreateAnimation();
    engine::Routine MoveAfterSlide(engine::Vector3 position);
    engine::Routine HeavyShake();
    void ClearAfterGameOver();

    engine::RoutineHandle redraw_, transition_, lift_, inputUp_;
    CardElementParts parts_;
};

}  // namespace game
