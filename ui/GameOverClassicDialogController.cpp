/*
 * Follows the current session each frame to learn whether it beats the best level it started with,
 * then fills the panel on UpdateUI. The result has to be gathered during play, because the session
 * raises its stored best as it goes.
 */
#include "ui/GameOverClassicDialogController.h"

#include <string>

#include "cards/CardColor.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"

namespace game {

GameOverClassicDialogController* GameOverClassicDialogController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { GameOverClassicDialogController::instance = nullptr; });
}  // namespace

void GameOverClassicDialogController::Awake() { instance = this; }

void GameOverClassicDialogController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameOverClassicDialogController::Update() {
    auto session = GameModel::gameSession();
    if (!session) return;
    if (session.get() != watched_ || session->level < watchedLevel_) {
        watched_ = session.get();
        // Taken once per watch: with 7 stored, reaching level 8 lifts the session's best to 8, and
        // beaten_ then holds until the watch restarts.
        bestToBeat_ = session->allTimeHighestLevel;
        beaten_ = false;
    }
    // The session raises the best together with its own level.
    if (session->allTimeHighestLevel > bestToBeat_ && session->level >= session->allTimeHighestLevel) beaten_ = true;
    // Kept for the next call, where a lower level means the session was cleared.
    watchedLevel_ = session->level;
}

void GameOverClassicDialogController::UpdateUI() {
    // Catch up with this frame's moves before the session is cleared.
    Update();
    newBest = beaten_;
    if (auto* badge = newBestBadge.get()) badge->SetActive(newBest);
    auto session = GameModel::gameSession();
    topData = session ? session->GetHighestLevelCard() : nullptr;
    // With no card to show, the earlier texts stay, though the badge is already updated.
    if (!topData || topData->level == 0) return;
    auto colour = topData->GetCardColor();
    if (auto* t = colorNameText.get()) t->text = colour ? colour->FullName : "";
    if (auto* t = blockLevel.get()) t->text = std::to_string(topData->level);
}

}  // namespace game
