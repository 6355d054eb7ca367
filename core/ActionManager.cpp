/*
 * Turns each reported event into a log entry and, where the event has a counter, a change to the
 * current session. The counters are skipped when there is no session, but the entry is still
 * written. Erases leave no trace in either.
 */
#include "core/ActionManager.h"

#include "engine/Statics.h"
#include "core/GameSessionData.h"

namespace game {

std::vector<ActionEnum> ActionManager::actionsList_;
// Leaves the log empty, whereas ClearActions leaves one NULL_ entry; GetLastAction answers NULL_
// in both cases.
const bool ActionManager::resetRegistered_ = engine::Statics::Register([] { actionsList_.clear(); });

void ActionManager::ClearActions() { actionsList_ = {ActionEnum::NULL_}; }

void ActionManager::RegisterAction(ActionEnum value) { actionsList_.push_back(value); }

ActionEnum ActionManager::GetLastAction() {
    return actionsList_.empty() ? ActionEnum::NULL_ : actionsList_.back();
}

void ActionManager::OnPreGame() { RegisterAction(ActionEnum::PREGAME_STARTED); }
void ActionManager::OnGameStarted() { RegisterAction(ActionEnum::GAME_STARTED); }
void ActionManager::OnGameOver() { RegisterAction(ActionEnum::GAME_OVER); }

void ActionManager::OnCardFill(bool /*initialCard*/) {
    if (auto session = GameSessionData::Current()) ++session->cardsPlaced;
    RegisterAction(ActionEnum::CARD_FILL);
}

void ActionManager::OnBlockLevelUp(int levelsAquired) {
    if (auto session = GameSessionData::Current()) {
        // Counts merges, not levels: a merge gaining 3 adds 1 here and raises a highest value of 2
        // to 3.
        ++session->leveledUpCount;
        if (levelsAquired > session->highestLevelUp) session->highestLevelUp = levelsAquired;
    }
    RegisterAction(ActionEnum::CARD_LEVEL_UP);
}

void ActionManager::OnBlockErased(const std::shared_ptr<CardData>& /*data*/) {}

void ActionManager::OnSlideStarted() { RegisterAction(ActionEnum::SLIDE_STARTED); }

void ActionManager::OnSlideFinished() {
    if (auto session = GameSessionData::Current()) ++session->slidesUsed;
    RegisterAction(ActionEnum::SLIDE_FINISHED);
}

}  // namespace game
