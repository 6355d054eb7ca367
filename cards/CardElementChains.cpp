// The cell's moves: the fill from the pipeline (with the bomb step and the
// replacement of special cards), the merge of a chain and the ring-by-ring
// erase of the rest of it.
#include <algorithm>

#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/PipeLineController.h"
#include "core/ActionManager.h"
#include "core/InputHold.h"
#include "engine/Log.h"
#include "flow/GameModel.h"

namespace game {
namespace {

constexpr float SPECIAL_CARD_DELAY = 0.1f;
constexpr float BOMB_FILL_DELAY = 0.125f;
constexpr float FILL_SETTLE = 0.3f;
constexpr float BOMB_SETTLE = 1.0f;
constexpr float ERASE_RING_DELAY = 0.15f;

void Evaluate(bool saveBoard, bool initialLoad, bool checkForGameOver) {
    if (auto* board = GameBoardController::GetInstance()) board->CheckBoard(saveBoard, initialLoad, checkForGameOver);
}

}  // namespace

// --- fill ----------------------------------------------------------------------------

void CardElementController::FillCardFromPipeline(bool initialLoad) {
    StartRoutine(FillCard(initialLoad, false, {}));
}

engine::Routine CardElementController::FillCard(bool initialLoad, bool fromInput, engine::Vector2 /*position*/) {
    InputHold::Token hold = InputHold::Acquire();
    onEraseCombo = 0;
    const bool saveBoard = !initialLoad;
    std::shared_ptr<CardData> placed =
        PipeLineController::GetCopyOfCurrentCardData() ? PipeLineController::GrabCurrentBlockData(initialLoad) : nullptr;
    if (!placed) {
        // A predefined pipeline can run dry under a slide's drop: nothing to
        // place, but the moved board still needs its evaluation.
        engine::Log::Warning("Fill: the pipeline has no card to place");
        hold.Release();
        Evaluate(saveBoard, initialLoad, true);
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
    Evaluate(saveBoard, initialLoad, true);
}

engine::Routine CardElementController::BombStep(bool initialLoad) {
    Evaluate(false, initialLoad, false);
    if (auto* board = GameBoardController::GetInstance()) {
        for (CardElementController* cell : board->GetNeighboursController(data->position())) {
            if (cell->GetState() == CardElementState::EMPTY) continue;
            const CardData& there = *cell->GetData();
            cell->SetData(std::make_shared<CardData>(there.x, there.y, data->level, CardType::STANDARD));
        }
    }
    Evaluate(false, initialLoad, false);
    ActionManager::OnCardFill(false);
    co_await engine::WaitForSeconds(FILL_SETTLE);
    co_await engine::WaitForSeconds(BOMB_SETTLE);
}

// --- merge ---------------------------------------------------------------------------

engine::Routine CardElementController::LevelUp() {
    isTransitioning = true;
    CardList chain = GetNeighboursRecursive({}, true, false);
    std::erase(chain, data);
    const int levelsGained = static_cast<int>(chain.size());

    StartRoutine(EraseElementRecursive());

    if (data->type() == CardType::STRIPE_H || data->type() == CardType::STRIPE_V) data->SetType(CardType::STANDARD);
    data->GetBlockedSidesData()->ClearBlocking();
    data->level += levelsGained;
    if (auto session = GameModel::gameSession(); session && data->level > session->level)
        session->SetMaxBlockLevel(data->level);
    AnimateAtLevelUp(data->level);
    ActionManager::OnBlockLevelUp(levelsGained);

    UpdateUI();
    isTransitioning = false;
    co_await engine::WaitForFrame();
}

engine::Routine CardElementController::EraseElementRecursive() {
    GameBoardController* board = GameBoardController::GetInstance();
    if (!board) co_return;
    // The merge's move: from the tap (the first ring runs inside it) to the
    // evaluation after the last ring.
    InputHold::Token hold = InputHold::Acquire();
    const engine::Vector2 merged = data->position();
    CardList ring{data->GetCopy()};
    std::vector<engine::Vector2> erased;
    auto isErased = [&](engine::Vector2 p) { return std::find(erased.begin(), erased.end(), p) != erased.end(); };

    while (!ring.empty()) {
        CardList next;
        for (const auto& d : ring) {
            CardList valid = board->GetValidNeighboursForCardData(d);
            for (std::size_t i = 0; i < valid.size(); ++i) {
                const auto& n = valid[i];
                if (n->position() == merged || isErased(n->position())) continue;
                CardElementController* cell = board->GetCardElementFromPosition(n->position());
                if (i == 0 && cell) cell->PlayOnEraseSound();
                next.push_back(n->GetCopy());
                erased.push_back(n->position());
                if (cell) cell->EraseElement(EraseDirection(*d, *n));
            }
        }
        ring = std::move(next);
        if (!ring.empty()) co_await engine::WaitForSeconds(ERASE_RING_DELAY);
    }
    hold.Release();
    board->CheckBoard(true, false, true);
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
