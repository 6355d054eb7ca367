#pragma once
// The single current state of the game, announced on every change. There is
// no table of allowed transitions: callers check the state before they act.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/Enums.h"
#include "engine/Event.h"

namespace game {

enum class GameState : std::int32_t {
    INITIALIZED,
    SHOW_GAME_UI,
    SHOW_GAME_MODE_DETAILS,
    LOADING_GAME_DATA,
    PLAYING,
    SLIDING,
    ANIMATING,
    PAUSE,
    PRE_GAME_OVER,
    GAME_OVER,
};

template <> struct EnumNames<GameState> {
    static constexpr std::array<std::string_view, 10> names{
        "INITIALIZED", "SHOW_GAME_UI", "SHOW_GAME_MODE_DETAILS", "LOADING_GAME_DATA", "PLAYING",
        "SLIDING",     "ANIMATING",    "PAUSE",                  "PRE_GAME_OVER",     "GAME_OVER"};
};

class GameStateManager {
public:
    static GameState currentState() { return currentState_; }

    // Sets and announces a new state. The same state again announces nothing;
    // a value outside GameState is logged as an error and changes nothing.
    // Subscribers are called before this returns, with the new state already
    // in place, and may change the state again themselves.
    static void ChangeState(GameState newState);

    static engine::Event<GameState> OnGameStateChangedEvent;

private:
    static GameState currentState_;
    static const bool resetRegistered_;
};

}  // namespace game
