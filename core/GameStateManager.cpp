/*
 * Holds the one current state and tells subscribers when it changes; the statics reset drops the
 * subscribers and goes back to INITIALIZED.
 */
#include "core/GameStateManager.h"

#include "engine/Log.h"
#include "engine/Statics.h"

namespace game {

GameState GameStateManager::currentState_ = GameState::INITIALIZED;
engine::Event<GameState> GameStateManager::OnGameStateChangedEvent;

const bool GameStateManager::resetRegistered_ = engine::Statics::Register([] {
    OnGameStateChangedEvent.Clear();
    // Set directly, not through ChangeState, so a reset announces nothing.
    currentState_ = GameState::INITIALIZED;
});

void GameStateManager::ChangeState(GameState newState) {
    if (!IsDefined(newState)) {
        engine::Log::Error("STATE NOT FOUND, PLEASE USE A STATE FROM 'GameStates.STATES'");
        return;
    }
    if (newState == currentState_) return;
    currentState_ = newState;
    OnGameStateChangedEvent.Invoke(newState);
}

}  // namespace game
