// The cell's moves: the fill from the pipeline (with the bomb step and the
// replacement of special cards), the merge of a chain and the ring-by-ring
// erase of the rest of it.
#include <algorithm>

#include "cards/CardElementController.h"
#include "cards/PipeLineController.h"
#include "core/ActionManager.h"
#include "core/InputHold.h"
#include "engine/Log.h"

namespace game {
namespace {

constexpr float SPECIAL_CARD_DELAY = 0.1f;
constexpr float BOMB_FILL_DELAY = 0.125f;
constexpr float FILL_SETTLE = 0.3f;
constexpr float BOMB_SETTLE = 1.0f;
constexpr float ERASE_RING_DELAY = 0.15f;

rules::Pos At(const CardData& card) { return {static_cast<int>(card.x), static_cast<int>(card.y)}; }

}  // namespace

// --- fill ----------------------------------------------------------------------------

void CardElementController::FillCardFromPipeline(bool initialLoad) {
    StartRoutine(FillCard(initialLoad, false, {}));
}

engine::Routine CardElementController::FillCard(bool initialLoad, bool fromInput, engine::Vector2 /*position*/) {
    InputHold::Token hold = InputHold::Acquire();
    onEraseCombo = 0;
    std::shared_ptr<CardData> placed =
        PipeLineController::GetCopyOfCurrentCardData() ? PipeLineController::GrabCurrentBlockData(initialLoad) : nullptr;
    if (!placed) {
        // A predefined pipeline can run dry under a slide's drop: nothing to
        // place, but the moved board still needs its evaluation.
        engine::Log::Warning("Fill: the pipeline has no card to place");
        hold.Release();
        if (cardBoard) cardBoard->EvaluateAfterFill(initialLoad);
        co_return;
    }
    if (IsReplaceable(placed->type())) co_await engine::WaitForSeconds(SPECIAL_CARD_DELAY);

    std::shared_ptr<CardData> cellCard = placed->GetCopy();
    placed->SetPosition(data->position());
    cellCard->SetPosition(data->position());

    if (placed->type() == CardType::BOMB) {
        cellCard->SetType(CardType::STANDARD);
        SetData(cellCard);
        if (fromInput)
            AnimateAtFillFromInput(placed);
        else
            AnimateAtFill(placed);
        co_await engine::WaitForSeconds(BOMB_FILL_DELAY);
        co_await StartRoutine(BombStep(initialLoad));
    } else {
        SetData(cellCard);
        if (fromInput)
            AnimateAtFillFromInput(placed);
        else
            AnimateAtFill(placed);
        ActionManager::OnCardFill(false);
        co_await engine::WaitForSeconds(FILL_SETTLE);
    }
    // Let go first: the game-over test only runs once no move holds.
    hold.Release();
    if (cardBoard) cardBoard->EvaluateAfterFill(initialLoad);
}

engine::Routine CardElementController::BombStep(bool initialLoad) {
    if (cardBoard) {
        cardBoard->EvaluateDuringBomb(initialLoad);
        for (rules::Pos p : rules::BombTargets(cardBoard->BuildGrid(), At(*data)))
            if (CardElementController* cell = cardBoard->CellAt(p))
                cell->SetData(std::make_shared<CardData>(float(p.x), float(p.y), data->level, CardType::STANDARD));
        cardBoard->EvaluateDuringBomb(initialLoad);
    }
    ActionManager::OnCardFill(false);
    co_await engine::WaitForSeconds(FILL_SETTLE);
    co_await engine::WaitForSeconds(BOMB_SETTLE);
}

// --- merge ---------------------------------------------------------------------------

engine::Routine CardElementController::LevelUp() {
    isTransitioning = true;
    // The whole move is worked out first, then played: the merged card and
    // every ring the erase will clear.
    rules::Merge merge{{data->level, data->type()}, 0};
    std::vector<std::vector<rules::Erase>> rings;
    if (cardBoard) {
        const rules::Grid grid = cardBoard->BuildGrid();
        merge = rules::MergeResult(grid, At(*data));
        rings = rules::EraseRings(grid, At(*data));
    }

    StartRoutine(EraseElementRecursive(std::move(rings)));

    data->SetType(merge.card.type);
    data->GetBlockedSidesData()->ClearBlocking();
    data->level = merge.card.level;
    if (auto session = GameSessionData::Current(); session && data->level > session->level)
        session->SetMaxBlockLevel(data->level);
    AnimateAtLevelUp(data->level);
    ActionManager::OnBlockLevelUp(merge.levelsGained);

    UpdateUI();
    isTransitioning = false;
    co_await engine::WaitForFrame();
}

engine::Routine CardElementController::EraseElementRecursive() {
    if (!cardBoard) co_return;
    co_await StartRoutine(EraseElementRecursive(rules::EraseRings(cardBoard->BuildGrid(), At(*data))));
}

engine::Routine CardElementController::EraseElementRecursive(std::vector<std::vector<rules::Erase>> rings) {
    if (!cardBoard) co_return;
    // The merge's move: from the tap (the first ring runs inside it) to the
    // evaluation after the last ring.
    InputHold::Token hold = InputHold::Acquire();
    // Each ring gets its 0.15 s, the last one too: the evaluation comes
    // after the merged card has been raised.
    for (const auto& ring : rings) {
        for (const rules::Erase& erase : ring) {
            CardElementController* cell = cardBoard->CellAt(erase.at);
            if (!cell) continue;
            if (erase.sound) cell->PlayOnEraseSound();
            cell->EraseElement(erase.direction);
        }
        co_await engine::WaitForSeconds(ERASE_RING_DELAY);
    }
    hold.Release();
    cardBoard->EvaluateAfterMove();
}

void CardElementController::EraseElement(FillDirection fillDirection) {
    previousData = data->GetCopy();
    // In the live record, so every cell listing it as a neighbour sees it gone.
    data->level = 0;
    data->GetBlockedSidesData()->ClearBlocking();
    AnimateAtErase(fillDirection);
    SetData(data);
    ActionManager::OnBlockErased(data);
}

}  // namespace game
