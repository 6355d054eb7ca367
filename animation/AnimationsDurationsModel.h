#pragma once
// The named animation lengths, in seconds of game time, and the shared timed
// waits handed out for them so the many short card waits allocate nothing
// after the first use of each length.
#include <map>

#include "engine/Routine.h"

namespace game {

class AnimationsDurationsModel {
public:
    static constexpr float CARD_EMPTY_CREATE = 0.07f;

    static constexpr float SAVED_CARDS_FILL = 0.1f;
    static constexpr float SLIDE_COMBO_BOX_SHOW = 0.1f;
    static constexpr float CARD_IN_PIPELINE_INPUT_DOWN = 0.1f;
    static constexpr float CARD_PASSIVE_TO_ACTIVE = 0.1f;
    static constexpr float CARD_ACTIVE_TO_PASSIVE = 0.1f;
    static constexpr float CARD_STATE_CHANGE = 0.1f;
    static constexpr float LINK_SHOW = 0.1f;
    static constexpr float LINK_HIDE = 0.1f;
    static constexpr float LINK_WAIT = 0.1f;
    static constexpr float CARD_DESTROY_GAME_OVER = 0.1f;
    static constexpr float CARD_TYPE_TRANSITION = 0.1f;
    static constexpr float CARD_LEVEL_UP = 0.1f;
    static constexpr float COMBO_TEXT_UPDATE = 0.1f;

    static constexpr float INITIAL_CARD_FILL = 0.15f;
    static constexpr float PIPELINE_MOVE_INITIAL_CARD = 0.15f;
    static constexpr float SLIDE_CHARGER_DENY = 0.15f;
    static constexpr float CARD_AFTER_SLIDE_MOVE = 0.15f;
    static constexpr float CARD_CREATE = 0.15f;
    static constexpr float CARD_ERASE = 0.15f;

    static constexpr float PIPELINE_MOVE_CARD = 0.2f;
    static constexpr float SLIDE_CHARGER_SHOW = 0.2f;
    static constexpr float SLIDE_CHARGER_COLOR = 0.2f;
    static constexpr float BUTTON_HIDE = 0.2f;
    static constexpr float BUTTON_SHOW = 0.2f;
    static constexpr float BUTTON_SHOW_HIDE = 0.2f;
    static constexpr float GAME_OVER_DIALOG_CARD_SHOW = 0.2f;
    static constexpr float GAME_OVER_SOCIAL_BUTTON_SHOW = 0.2f;
    static constexpr float START_CHALLENGE_OBJECT_SHOW = 0.2f;
    static constexpr float PAGE_INDICATOR_COLOR_CHANGE = 0.2f;
    static constexpr float CARD_HEAVY_SHAKE = 0.2f;
    static constexpr float CARD_IN_PIPELINE_INPUT_UP = 0.2f;
    static constexpr float BLOCKED_LINK_SHOW = 0.2f;
    static constexpr float TUTORIAL_TEXT_UPDATE = 0.2f;
    static constexpr float TOP_COLOR_TEXT_UPDATE = 0.2f;

    static constexpr float CARD_INPUT_DOWN = 0.225f;
    static constexpr float CARD_INPUT_UP = 0.225f;
    static constexpr float CARD_PREPARE_LEVEL_UP = 0.225f;

    static constexpr float PIPELINE_CARD_GRAB = 0.25f;
    static constexpr float CARD_FILL_UP = 0.25f;

    static constexpr float PIPELINE_SHOW = 0.3f;
    static constexpr float SLIDE_HOLDER_SHOW = 0.3f;
    static constexpr float HEADER_BACKGROUND_SHOW = 0.3f;
    static constexpr float CARD_ERASE_GAME_OVER = 0.3f;
    static constexpr float COLOR_THEME_CHANGE = 0.3f;

    static constexpr float GAMEBOARD_SHOW = 0.4f;
    static constexpr float GAMEBOARD_HIDE = 0.4f;

    static constexpr float CARD_POSITION_AT_GAMEOVER = 0.5f;

    static constexpr float CARD_RAINBOW_COLOR = 0.8f;

    // The shared wait of `value` seconds of game time; the same object for
    // every request of the same length. Use it as `co_await GetWaitFromValue(s)`.
    static const engine::WaitForSeconds& GetWaitFromValue(float value);

    // Node-based, so a wait handed out stays where it is as the table grows.
    static std::map<float, engine::WaitForSeconds> waitsByDuration;
};

}  // namespace game
