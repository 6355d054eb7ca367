#include "tutorial/TutorialHintController.h"

#include <algorithm>
#include <cmath>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/Time.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "tutorial/TutorialManager.h"
#include "ui/ThemeTintController.h"

namespace game {

using engine::SceneObject;
using engine::Vector2;

namespace {

constexpr float PI = 3.14159265f;

bool Filled(const CardElementController& c) {
    return c.GetState() == CardElementState::PASSIVE || c.GetState() == CardElementState::ACTIVE;
}

// What each step asks of a card: the hint stays on a card as long as it still does.
bool Fits(int step, const CardElementController& c) {
    switch (step) {
        case 1: return c.GetState() == CardElementState::EMPTY;
        case 2:
        case 3: return Filled(c) && c.GetData()->type() != CardType::HEAVY;
        case 4:
        case 6: return c.GetState() == CardElementState::ACTIVE;
        default: return false;
    }
}

// The player's hands are free: no move, pause or explanation holds the board.
bool BoardOpen() {
    const GameState s = GameStateManager::currentState();
    return s == GameState::PLAYING || s == GameState::ANIMATING;
}

}  // namespace

TutorialHintController* TutorialHintController::Create(SceneObject* parent) {
    SceneObject* root = SceneObject::Create("TutorialHint", parent);
    root->anchorMin = root->anchorMax = root->pivot = {0.5f, 0.5f};
    auto* halo = root->AddComponent<engine::Image>();
    halo->sprite = "rounded";
    halo->raycastTarget = false;  // the finger goes to the card over it
    halo->SetEnabled(false);
    auto* hint = root->AddComponent<TutorialHintController>();
    hint->halo = halo;
    return hint;
}

CardElementController* TutorialHintController::PickTarget(int step) const {
    if (step == 5) {
        const auto& queue = PipeLineController::elementsList;
        return queue.empty() ? nullptr : queue.front().get();
    }
    GameBoardController* board = GameBoardController::GetInstance();
    if (!board || !board->cardsCreated) return nullptr;
    if (CardElementController* kept = target_.get(); kept && kept->cardBoard == board && Fits(step, *kept)) return kept;
    // A slide needs room on the board.
    if ((step == 2 || step == 3) && !board->HasEmptyCard()) return nullptr;
    auto next = PipeLineController::GetCopyOfCurrentCardData();
    CardElementController* first = nullptr;
    for (auto& ref : board->elementsList) {
        CardElementController* cell = ref.get();
        if (!cell || !Fits(step, *cell)) continue;
        if (!first) first = cell;
        // The first tap is best placed where the coming card links with one already there.
        if (step == 1 && next)
            for (auto& n : board->GetNeighbours(cell->GetData()->position()))
                if (n->level == next->level && n->type() == CardType::STANDARD) return cell;
        if (step != 1) break;
    }
    return first;
}

void TutorialHintController::Show(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    if (auto* image = halo.get()) image->SetEnabled(shown);
}

void TutorialHintController::Place(CardElementController* cell, int step) {
    SceneObject* self = gameObject();
    SceneObject* card = cell->gameObject();
    self->SetPosition(card->position());
    const float own = self->parent() ? self->parent()->lossyScale().x : 1.0f;
    const float theirs = card->lossyScale().x;
    // A breath: the halo swells out from under the card and back, and glows with it.
    const float phase = 0.5f + 0.5f * std::sin(2 * PI * engine::Time::time() / PULSE_PERIOD);
    const float reach = 2 * (HALO_REACH + PULSE_GROWTH * phase);
    self->sizeDelta = card->rectSize() * (own > 0 ? theirs / own : 1.0f) + Vector2{reach, reach};
    // The empty cell glows in the colour the tap will give it; a card in its own.
    auto next = PipeLineController::GetCopyOfCurrentCardData();
    const int level = step == 1 && next ? next->level : cell->GetData()->level;
    engine::Color colour = level > 0 ? CardElementController::LevelColor(level) : ThemeTintController::InkColor();
    colour.a = MIN_ALPHA + (MAX_ALPHA - MIN_ALPHA) * phase;
    if (auto* image = halo.get()) image->color = colour;
}

void TutorialHintController::Update() {
    TutorialManager* tutorial = TutorialManager::GetInstance();
    const bool inTutorial = tutorial && GameModel::gameModeData() &&
                            GameModel::gameModeData()->mode() == GameMode::TUTORIAL;
    const int step = inTutorial ? tutorial->currentStep : 0;

    if (engine::Text* progress = progressText.get()) {
        auto session = GameModel::gameSession();
        const bool shown = step == 6 && session;
        // The player's own highest card: the game's level starts above a new board's cards.
        if (shown) progress->text = ProgressText(std::clamp(session->GetHighestLevelCard()->level, 1, GOAL_LEVEL));
        if (progress->enabled() != shown) progress->SetEnabled(shown);
    }

    CardElementController* cell = BoardOpen() ? PickTarget(step) : nullptr;
    target_ = cell;
    Show(cell != nullptr);
    if (cell) Place(cell, step);
}

}  // namespace game
