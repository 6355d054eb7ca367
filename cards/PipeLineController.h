#pragma once
// The queue of upcoming cards beside the board: the current card (the next
// fill takes it) and, in random pipelines, the one after it. Its data is
// static so the board, the cells and the flow reach it without a reference.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cards/CardElementController.h"
#include "cards/CardElementTemplate.h"
#include "core/CardData.h"
#include "core/Enums.h"
#include "core/GameSessionData.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace game {

// The card-type explanations live elsewhere; the pipeline asks through these.
// With no `isCardTypeRevealed` every type counts as explained, so no dialog
// is asked for and the game is never paused waiting for one.
struct PipelineHooks {
    std::function<bool(CardType)> isCardTypeRevealed;
    std::function<void(CardType)> setCardTypeRevealed;
    // Shows the card-type dialog for a copy of the current card.
    std::function<void(std::shared_ptr<CardData>)> showCardTypeDialog;
};

class PipeLineController : public engine::Component {
public:
    static constexpr int MAX_ELEMENTS = 2;
    static constexpr float VERTICAL_GAP = 150.0f;
    static constexpr float VERTICAL_OFFSET = -50.0f;
    static constexpr float ELEMENT_SCALE_FACTOR = 0.35f;
    static constexpr float CREATE_DELAY = 0.15f;
    static constexpr float GRAB_DELAY = 0.25f;
    static constexpr float ADVANCE_DELAY = 0.5f;

    // --- static state ---
    static std::shared_ptr<CardList> dataList;
    static std::vector<engine::Ref<CardElementController>> elementsList;
    static bool initialElementsCreated;
    static engine::Vector2 initialScale;
    static bool shouldCreateRandomCards;
    // The size of the board's cards while a board exists: the board sets it
    // when it lays itself out, and the queued cards take it.
    static std::optional<engine::Vector2> boardCardSize;

    // --- scene settings ---
    CardTemplate cardTemplate;
    engine::ObjectRef holder;
    PipelineHooks hooks;

    static PipeLineController* GetInstance();
    static void ClearInstance() { instance = nullptr; }

    static void Clear();
    // The live list; the session stores this very object.
    static std::shared_ptr<CardList> GetDataList();
    static std::shared_ptr<CardData> GetCopyOfCurrentCardData();
    // The current card's own record for a fill; the queue then moves up.
    static std::shared_ptr<CardData> GrabCurrentBlockData(bool initialLoad);
    static void CreateInitialElements();
    static void LoadSavedData(std::shared_ptr<CardList> pipelineList);
    static void CreateNewRandomElement(bool initialLoad);
    static void CreateVisualElement(const std::shared_ptr<CardData>& value, bool initialCard);
    static void RemoveLastUIElement();
    static void RefreshPositions();
    static void RefreshCardsUI();
    // A press on a board cell starts and ends; the current card echoes it.
    static void AnimateBlockAtInputDown(engine::Vector2 inputPos);
    static void AnimateBlockAtInputUp();
    static void EraseElements();
    // RANDOM refills the queue, PREDEFINED lets it run dry.
    static void SetPipelineType(PipelineType type);

    // Pauses, marks the type explained and shows the current card's description.
    void ShowCardDescriptionDialog();

    // --- the routines, started on the instance ---
    engine::Routine CreateInitialElementsRoutine();
    engine::Routine LoadSavedDataRoutine(std::shared_ptr<CardList> pipelineList);
    engine::Routine MoveToNextElement(bool initialLoad);
    engine::Routine EraseElementsRoutine();

    // The slot of element `index` among `count`: local position and scale.
    static engine::Vector3 GetSlotPosition(int index, int count);
    static engine::Vector3 GetSlotScale(int index, int count);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static PipeLineController* instance;
    // The card cell whose card a fill has taken and that leaves the queue a
    // moment later: a second fill in that moment must not take it again.
    static engine::Ref<CardElementController> taken_;
    engine::RoutineHandle creation_;
    // The explanation of a new special card, waiting for a quiet moment.
    engine::RoutineHandle reveal_;
    engine::Routine RevealWhenQuiet(CardType type);
};

}  // namespace game
