/*
 * Names the mouse events, the same four for each button: down, up, click and move.
 * MouseInputManager stores them as record types and registers the whole list when it initialises.
 */
#pragma once
// The event names a mouse record carries in its type.
#include <array>
#include <string_view>

namespace game {

struct MouseInput {
    static constexpr std::string_view BUTTON_DOWN_LEFT = "MOUSE_DOWN_LEFT";
    static constexpr std::string_view BUTTON_UP_LEFT = "MOUSE_UP_LEFT";
    static constexpr std::string_view BUTTON_CLICK_LEFT = "MOUSE_CLICK_LEFT";
    static constexpr std::string_view BUTTON_MOVE_LEFT = "MOUSE_LEFT_BUTTON_MOVE";
    static constexpr std::string_view BUTTON_DOWN_RIGHT = "MOUSE_DOWN_RIGHT";
    static constexpr std::string_view BUTTON_UP_RIGHT = "MOUSE_UP_RIGHT";
    static constexpr std::string_view BUTTON_CLICK_RIGHT = "MOUSE_CLICK_RIGHT";
    static constexpr std::string_view BUTTON_MOVE_RIGHT = "MOUSE_RIGHT_BUTTON_MOVE";

    // A new name has to be added here as well, with the array size raised, or Initialize will not
    // pass it on.
    static constexpr std::array<std::string_view, 8> MOUSE_INPUT_LIST{
        BUTTON_DOWN_LEFT,  BUTTON_UP_LEFT,  BUTTON_CLICK_LEFT,  BUTTON_MOVE_LEFT,
        BUTTON_DOWN_RIGHT, BUTTON_UP_RIGHT, BUTTON_CLICK_RIGHT, BUTTON_MOVE_RIGHT};
};

}  // namespace game
