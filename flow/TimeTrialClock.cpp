/*
 * Counts a time limit down frame by frame and starts the board's game-over sequence when it
 * reaches zero. Restart sets it going; Update stops it when the mode is no longer the time trial,
 * when the game ends first or when time runs out, and just the last of these sets the expired
 * flag.
 */
#include "flow/TimeTrialClock.h"

#include "board/GameBoardController.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/Time.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"

namespace game {

TimeTrialClock* TimeTrialClock::instance = nullptr;

TimeTrialClock* TimeTrialClock::GetInstance() { return instance; }

void TimeTrialClock::Awake() {
    instance = this;
    remaining_ = TimeTrialGameMode::DURATION_SECONDS;
}

void TimeTrialClock::OnDestroy() {
    // A newer clock may have replaced this one in its own Awake, and must stay registered.
    if (instance == this) instance = nullptr;
}

void TimeTrialClock::Restart() {
    remaining_ = TimeTrialGameMode::DURATION_SECONDS;
    running_ = true;
    expired_ = false;
}

void TimeTrialClock::Update() {
    if (!running_) return;
    if (GameModel::gameModeData()->mode() != GameMode::TIME_TRIAL) {
        running_ = false;
        return;
    }
    const GameState state = GameStateManager::currentState();
    switch (state) {
        case GameState::PLAYING:
        case GameState::ANIMATING:
        case GameState::SLIDING:
            remaining_ -= engine::Time::deltaTime();
            if (remaining_ < 0) remaining_ = 0;
            break;
        case GameState::PRE_GAME_OVER:
        case GameState::GAME_OVER:
            running_ = false;  // the board filled up first
            return;
        // The clock stays running here, so counting resumes with the same remainder.
        default: return;
    }
    // A move under way finishes first: its own evaluation may still end the game.
    if (remaining_ > 0 || state != GameState::PLAYING || InputHold::IsHeld()) return;
    // Cleared before the sequence starts, so later frames return at the top and cannot start it
    // again.
    running_ = false;
    expired_ = true;
    if (auto* board = GameBoardController::GetInstance()) board->StartRoutine(board->GameOverSequence());
}

}  // namespace game
