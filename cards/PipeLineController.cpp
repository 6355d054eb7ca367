/*
 * Runs the card queue as two static lists kept in step by index: the card records and the cells
 * that show them, with the current card at the front. A creation or a restore fills both lists
 * with a short delay between cards. A grab then hands out the front record and starts a routine
 * that plays the leaving animation, drops the front of both lists, refills or moves up, and may
 * queue an explanation of the new card. The static calls reach the scene through the registered
 * instance, so Awake must run before anything can be created, loaded or taken.
 */
#include "cards/PipeLineController.h"

#include <algorithm>

#include "cards/CardGenerationModel.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/Log.h"
#include "engine/Statics.h"

namespace game {

std::shared_ptr<CardList> PipeLineController::dataList = std::make_shared<CardList>();
std::vector<engine::Ref<CardElementController>> PipeLineController::elementsList;
bool PipeLineController::initialElementsCreated = false;
engine::Vector2 PipeLineController::initialScale{0.7f, 0.7f};
bool PipeLineController::shouldCreateRandomCards = true;
std::optional<engine::Vector2> PipeLineController::boardCardSize;
PipeLineController* PipeLineController::instance = nullptr;
engine::Ref<CardElementController> PipeLineController::taken_;

namespace {
// Defined below the statics it touches, so they are initialised before this registration runs. The
// lambda is no member and cannot reach the private fields: the instance goes through
// ClearInstance, and taken_ is emptied by the Clear call in Awake.
const bool kReset = engine::Statics::Register([] {
    PipeLineController::dataList = std::make_shared<CardList>();
    PipeLineController::elementsList.clear();
    PipeLineController::initialElementsCreated = false;
    PipeLineController::initialScale = {0.7f, 0.7f};
    PipeLineController::shouldCreateRandomCards = true;
    PipeLineController::boardCardSize.reset();
    PipeLineController::ClearInstance();
});

// Detaching comes first so that the holder's child list no longer contains the card, whenever the
// destruction itself takes effect.
void DetachAndDestroy(engine::SceneObject* o) {
    if (!o) return;
    o->SetParent(nullptr);
    engine::SceneObject::Destroy(o);
}
}  // namespace

PipeLineController* PipeLineController::GetInstance() { return instance; }

void PipeLineController::Awake() {
    // Must precede Clear, which returns early without an instance and would then leave the
    // holder's cards standing.
    instance = this;
    Clear();
}

void PipeLineController::OnDestroy() {
    // A newer controller may already have registered itself; it must not be unhooked when an older
    // one goes.
    if (instance == this) instance = nullptr;
}

void PipeLineController::Clear() {
    // A new list replaces the old one instead of emptying it. Whoever still holds the old pointer
    // keeps the old cards and has to fetch the live list again.
    dataList = std::make_shared<CardList>();
    elementsList.clear();
    taken_ = nullptr;
    if (boardCardSize) initialScale = {0.7f, 0.7f};
    if (!instance) return;
    // An explanation still waiting belongs to the queue being cleared.
    instance->StopRoutine(instance->reveal_);
    if (engine::SceneObject* h = instance->holder.get()) {
        // Collected first, because detaching a card changes the child list that the loop walks.
        std::vector<engine::SceneObject*> cards;
        for (auto& child : h->children())
            if (child->GetComponent<CardElementController>()) cards.push_back(child.get());
        for (auto* card : cards) DetachAndDestroy(card);
    }
}

std::shared_ptr<CardList> PipeLineController::GetDataList() { return dataList; }

// Merely looking at the current card starts the creation if none has finished. The result is null
// while no card has arrived, so callers must expect that.
std::shared_ptr<CardData> PipeLineController::GetCopyOfCurrentCardData() {
    if (!initialElementsCreated) CreateInitialElements();
    if (dataList->empty() || !dataList->front()) return nullptr;
    return dataList->front()->GetCopy();
}

std::shared_ptr<CardData> PipeLineController::GrabCurrentBlockData(bool initialLoad) {
    if (!initialElementsCreated) CreateInitialElements();
    CardElementController* front = elementsList.empty() ? nullptr : elementsList.front().get();
    if (!front || !instance) {
        engine::Log::Error("Pipeline: a card was taken from an empty pipeline");
        return nullptr;
    }
    // The taken cell stays at the front until MoveToNextElement removes it after GRAB_DELAY, 0.25
    // seconds. A second grab within that time finds the same cell and gets null instead of the
    // same card again.
    if (taken_.get() == front) {
        engine::Log::Error("Pipeline: the current card was taken twice");
        return nullptr;
    }
    taken_ = front;
    // Read before the routine starts, since that routine goes on to destroy the cell.
    std::shared_ptr<CardData> card = front->GetData();
    instance->StartRoutine(instance->MoveToNextElement(initialLoad));
    return card;
}

void PipeLineController::CreateInitialElements() {
    if (!instance) {
        engine::Log::Error("Pipeline: there is no pipeline to fill");
        return;
    }
    // A second start while the first (or a restore) still runs would clear it
    // and leave three cards behind.
    if (instance->creation_.IsRunning()) return;
    // The handle is what lets the check above see a running creation and lets LoadSavedData stop
    // it.
    instance->creation_ = instance->StartRoutine(instance->CreateInitialElementsRoutine());
}

void PipeLineController::LoadSavedData(std::shared_ptr<CardList> pipelineList) {
    // Because Clear swaps in a new list, even the live list can be passed in here without losing
    // its cards. The queue is emptied also when there is no instance to load into.
    Clear();
    if (!instance) {
        engine::Log::Error("Pipeline: there is no pipeline to load into");
        return;
    }
    // The restore replaces any creation still running, and holds off a new one
    // until the restored cards are in.
    instance->StopRoutine(instance->creation_);
    instance->creation_ = instance->StartRoutine(instance->LoadSavedDataRoutine(std::move(pipelineList)));
}

void PipeLineController::CreateNewRandomElement(bool initialLoad) {
    // The emptiness test happens before the push, so it is true just for a card that enters an
    // empty queue.
    auto card = CardGenerationModel::GenerateRandomCardData(dataList->empty(), initialLoad);
    dataList->push_back(card);
    CreateVisualElement(card, false);
}

// Adds the cell only; the caller must put the record into the data list itself, at the matching
// index.
void PipeLineController::CreateVisualElement(const std::shared_ptr<CardData>& value, bool /*initialCard*/) {
    engine::SceneObject* parent = instance ? instance->holder.get() : nullptr;
    if (!parent || !instance->cardTemplate) {
        engine::Log::Error("Pipeline: the card template or the holder is missing");
        return;
    }
    engine::SceneObject* o = instance->cardTemplate(parent);
    auto* cell = o ? o->GetComponent<CardElementController>() : nullptr;
    if (!cell) {
        engine::Log::Error("Pipeline: the card template made no card cell");
        return;
    }
    if (boardCardSize) cell->SetSize(*boardCardSize);
    // The card starts at no size, 100 units above the holder's origin, and RefreshPositions below
    // animates it into its slot.
    o->localScale = {0, 0, 0};
    o->SetLocalPosition({0, 100, 0});
    cell->SetData(value, true);
    // Drawn behind the cards already queued.
    o->SetAsFirstSibling();
    cell->AnimateInPipelineCreate();
    elementsList.emplace_back(cell);
    // All cards are placed again, not just the new one, because slots depend on the count: a lone
    // card waiting in slot 1 moves to slot 0 when a second arrives.
    RefreshPositions();
}

// Takes away the front cell, the one longest in the queue. The data list is not touched, so
// MoveToNextElement erases its first entry in the same step.
void PipeLineController::RemoveLastUIElement() {
    if (elementsList.empty()) return;
    if (auto* cell = elementsList.front().get()) DetachAndDestroy(cell->gameObject());
    elementsList.erase(elementsList.begin());
}

namespace {
// Slot 0 holds the current card, slot 1 the next; a lone card waits in slot 1
// except in challenges, where the last card of the queue stays in front.
int GetSlot(int index, int count) {
    // Cards past the second share the place of the next card; GetSlotScale gives them zero size
    // until they move up.
    if (index >= 2) return 1;
    if (count != 1) return index;
    auto session = GameSessionData::Current();
    // The && binds tighter than the ?:, so without a session the lone card also waits in slot 1.
    return session && session->gameMode() == GameMode::CHALLENGE ? 0 : 1;
}
}  // namespace

engine::Vector3 PipeLineController::GetSlotPosition(int index, int count) {
    float slot = static_cast<float>(GetSlot(index, count));
    // Slot 0 gives y = -50 and z = -2; slot 1 gives y = 150 - 50 = 100 and z = 1.
    return {0, slot * VERTICAL_GAP + VERTICAL_OFFSET, 3 * slot - 2};
}

engine::Vector3 PipeLineController::GetSlotScale(int index, int count) {
    // The front card has full size whichever slot it stands in, so a lone card waiting in slot 1
    // is not shrunk. The second card gets 1 - 0.35 = 0.65 of it, which makes 0.7 into 0.455.
    if (index == 0) return {initialScale.x, initialScale.y, 0.02f};
    if (index >= 2) return {0, 0, 0};
    float f = 1 - static_cast<float>(GetSlot(index, count)) * ELEMENT_SCALE_FACTOR;
    return {initialScale.x * f, initialScale.y * f, 0.02f};
}

void PipeLineController::RefreshPositions() {
    const int n = static_cast<int>(elementsList.size());
    for (int i = 0; i < n; ++i)
        if (auto* cell = elementsList[static_cast<std::size_t>(i)].get())
            cell->AnimateInPipeline(GetSlotPosition(i, n), GetSlotScale(i, n));
}

void PipeLineController::RefreshCardsUI() {
    for (auto& ref : elementsList)
        if (auto* cell = ref.get()) cell->UpdateUI();
}

void PipeLineController::AnimateBlockAtInputDown(engine::Vector2 inputPos) {
    if (!elementsList.empty())
        if (auto* cell = elementsList.front().get()) cell->AnimateInPipeLineAtInputDown(inputPos);
}

void PipeLineController::AnimateBlockAtInputUp() {
    if (!elementsList.empty())
        if (auto* cell = elementsList.front().get()) cell->AnimateInPipeLineAtInputUp();
}

void PipeLineController::EraseElements() {
    // Plays the wipe only; neither list is changed by the routine.
    if (instance) instance->StartRoutine(instance->EraseElementsRoutine());
}

// MoveToNextElement reads this flag when it decides on a refill. The creation routine does not, so
// it deals random cards under either type.
void PipeLineController::SetPipelineType(PipelineType type) {
    switch (type) {
        case PipelineType::RANDOM: shouldCreateRandomCards = true; return;
        case PipelineType::PREDEFINED: shouldCreateRandomCards = false; return;
    }
    engine::Log::Error("Pipeline: pipeline type out of range: " + ToString(type));
}

void PipeLineController::ShowCardDescriptionDialog() {
    auto current = GetCopyOfCurrentCardData();
    // Leaving here keeps the game from being paused with no card to describe.
    if (!current) return;
    GameStateManager::ChangeState(GameState::PAUSE);
    if (hooks.setCardTypeRevealed) hooks.setCardTypeRevealed(current->type());
    if (hooks.showCardTypeDialog) hooks.showCardTypeDialog(current);
}

// --- routines ----------------------------------------------------------------------

engine::Routine PipeLineController::CreateInitialElementsRoutine() {
    if (!initialElementsCreated) {
        Clear();
        for (int i = 0; i < MAX_ELEMENTS; ++i) {
            CreateNewRandomElement(true);
            co_await engine::WaitForSeconds(CREATE_DELAY);
        }
        // Set once all cards are in. Until then a look at the queue calls CreateInitialElements
        // again, which the running handle turns away.
        initialElementsCreated = true;
        co_return;
    }
    // A later game reuses the card objects: clear them away, then refill in place.
    co_await StartRoutine(EraseElementsRoutine());
    // The cells are reused, so a mark left from the last game would make the first grab of the new
    // one look like a second take.
    taken_ = nullptr;
    // A queue left longer by the tutorial's fixed cards (or emptied by a
    // predefined one) is made the usual length again.
    while (elementsList.size() > static_cast<std::size_t>(MAX_ELEMENTS)) {
        if (auto* cell = elementsList.back().get()) DetachAndDestroy(cell->gameObject());
        elementsList.pop_back();
    }
    // Only ever shortens the list, so no null records are added.
    dataList->resize(std::min(dataList->size(), elementsList.size()));
    // The loop reads a copy, as CreateVisualElement appends to the live list and other calls may
    // change it during the waits. With one cell left, the first pass reuses it and the second
    // creates a new one.
    auto elements = elementsList;
    for (std::size_t i = 0; i < static_cast<std::size_t>(MAX_ELEMENTS); ++i) {
        auto card = CardGenerationModel::GenerateRandomCardData(false, true);
        if (i < dataList->size())
            (*dataList)[i] = card;
        else
            dataList->push_back(card);
        if (CardElementController* cell = i < elements.size() ? elements[i].get() : nullptr) {
            cell->SetData(card, true);
            cell->AnimateInPipelineCreate();
        } else {
            CreateVisualElement(card, false);
        }
        co_await engine::WaitForSeconds(CREATE_DELAY);
    }
    // Reused cells were given new data but no slot; this places them.
    RefreshPositions();
}

engine::Routine PipeLineController::LoadSavedDataRoutine(std::shared_ptr<CardList> pipelineList) {
    // A copy, so changes to the caller's list during the wait cannot disturb the loop. A null list
    // is treated as empty.
    CardList cards = pipelineList ? *pipelineList : CardList{};
    engine::Log::Info("Load saved data: " + std::to_string(cards.size()));
    for (const auto& card : cards) {
        if (!card) continue;
        dataList->push_back(card);
        CreateVisualElement(card, false);
        // Holds only after the first card: with two saved cards the size is 1 at the first, which
        // waits, and 2 at the second, which does not.
        if (dataList->size() <= 1) co_await engine::WaitForSeconds(CREATE_DELAY);
    }
    // Set even for an empty restore, so a later look returns null rather than starting a random
    // creation.
    initialElementsCreated = true;
}

engine::Routine PipeLineController::MoveToNextElement(bool initialLoad) {
    // Remembered before the wait, because the front may be another card afterwards.
    engine::Ref<CardElementController> grabbed = elementsList.empty() ? nullptr : elementsList.front();
    if (auto* cell = grabbed.get()) cell->AnimateInPipeLineAtGrab();
    co_await engine::WaitForSeconds(GRAB_DELAY);
    // Only the card this fill took leaves: a queue cleared or refilled
    // meanwhile (a new game) keeps its own cards.
    if (!dataList->empty() && grabbed && !elementsList.empty() && elementsList.front() == grabbed) {
        dataList->erase(dataList->begin());
        RemoveLastUIElement();
        if (taken_ == grabbed) taken_ = nullptr;
    }
    // After a grab from two cards one is left, so a new one is made, and its creation refreshes
    // the positions. A fixed queue going from five to four just moves up.
    if (shouldCreateRandomCards && dataList->size() < static_cast<std::size_t>(MAX_ELEMENTS))
        CreateNewRandomElement(initialLoad);
    else
        RefreshPositions();
    co_await engine::WaitForSeconds(ADVANCE_DELAY);

    // Read again after the wait, when the card that moved up is in front.
    auto current = GetCopyOfCurrentCardData();
    if (!current || initialLoad || current->type() == CardType::STANDARD || !hooks.isCardTypeRevealed) co_return;
    if (hooks.isCardTypeRevealed(current->type())) co_return;
    // One explanation waits at a time, and its handle lets Clear cancel it.
    if (!reveal_.IsRunning()) reveal_ = StartRoutine(RevealWhenQuiet(current->type()));
}

engine::Routine PipeLineController::RevealWhenQuiet(CardType type) {
    // The explanation pauses the game, so it waits until no move runs and the
    // game is in play: not over a slide under the finger, a pause dialog or
    // a game that has ended.
    for (;;) {
        const GameState state = GameStateManager::currentState();
        if (state == GameState::PLAYING && !InputHold::IsHeld()) break;
        const bool waiting = state == GameState::PLAYING || state == GameState::ANIMATING ||
                             state == GameState::SLIDING || state == GameState::PAUSE;
        // Any other state ends the wait for good; the explanation is not kept for later.
        if (!waiting) co_return;
        co_await engine::WaitForFrame();
    }
    // The front card may have changed or its type been explained during the wait, so both are
    // checked again before the game is paused.
    auto current = GetCopyOfCurrentCardData();
    if (current && current->type() == type && hooks.isCardTypeRevealed && !hooks.isCardTypeRevealed(type))
        ShowCardDescriptionDialog();
}

engine::Routine PipeLineController::EraseElementsRoutine() {
    // A copy, because the queue can change during the waits. Each entry takes its 0.15 seconds
    // even if its cell is gone, so two entries take 0.3.
    auto elements = elementsList;
    for (auto& ref : elements) {
        if (auto* cell = ref.get()) cell->AnimateAtEraseGameOver(FillDirection::BOTTOM);
        co_await engine::WaitForSeconds(CREATE_DELAY);
    }
}

}  // namespace game
