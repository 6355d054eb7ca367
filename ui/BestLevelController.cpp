#include "ui/BestLevelController.h"

#include <algorithm>
#include <string>

#include "cards/ColorsModel.h"
#include "core/GameStateManager.h"
#include "flow/GameModel.h"
#include "ui/TextFit.h"

namespace game {

namespace {
// Before a game and once it has ended there is no game to hold the mark against.
bool GameRuns(GameState state) {
    return state != GameState::INITIALIZED && state != GameState::PRE_GAME_OVER && state != GameState::GAME_OVER;
}

// The level itself, not its colour's entry: past the end of the colour list
// the colours come round again but the levels go on.
int BestLevel() {
    auto player = GameModel::GetPlayerData();
    return player && player->gameSession ? std::max(1, player->gameSession->allTimeHighestLevel) : 1;
}
}  // namespace

void BestLevelController::Update() {
    const bool shown = GameRuns(GameStateManager::currentState());
    if (auto* o = row.get(); o && o->activeSelf() != shown) o->SetActive(shown);
    // The best only grows within a game; a new level is the one thing to redraw for.
    if (shown && BestLevel() != shownLevel_) Refresh();
}

void BestLevelController::Refresh() {
    shownLevel_ = BestLevel();
    const CardColor best = ColorsModel::GetCardColorByLevel(shownLevel_).value_or(CardColor{});
    if (auto* image = swatch.get()) image->color = best.color();
    if (auto* text = levelText.get()) text->text = std::to_string(shownLevel_);
    if (auto* text = nameText.get()) {
        text->text = best.FullName;
        if (nameWidth > 0) text->fontSize = FitFontSize(best.FullName, nameWidth, maxFontSize, minFontSize);
    }
}

}  // namespace game
