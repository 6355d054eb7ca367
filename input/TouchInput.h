#pragma once
// The event names a touch or gesture record carries in its type. The input
// engine keeps one listener list per name.
#include <array>
#include <string_view>

namespace game {

struct TouchInput {
    static constexpr std::string_view DOWN = "TOUCH_DOWN";
    static constexpr std::string_view UP = "TOUCH_UP";
    static constexpr std::string_view TAP = "TOUCH_TAP";
    static constexpr std::string_view MOVE = "TOUCH_MOVE";
    static constexpr std::string_view HOLD = "TOUCH_HOLD";
    static constexpr std::string_view DOUBLE_FINGER_TAP = "DOUBLE_FINGER_TAP";
    static constexpr std::string_view DOUBLE_FINGER_HOLD = "DOUBLE_FINGER_HOLD";
    static constexpr std::string_view ZOOM = "ZOOM";
    static constexpr std::string_view ZOOM_IN = "ZOOM_IN";
    static constexpr std::string_view ZOOM_OUT = "ZOOM_OUT";
    static constexpr std::string_view DOUBLE_MOVE = "DOUBLE_MOVE";
    static constexpr std::string_view DOUBLE_MOVE_PARALLEL = "DOUBLE_MOVE_PARALLEL";

    static constexpr std::array<std::string_view, 12> TOUCH_INPUT_LIST{
        DOWN, UP, TAP, MOVE, HOLD, ZOOM, ZOOM_IN, ZOOM_OUT,
        DOUBLE_FINGER_TAP, DOUBLE_FINGER_HOLD, DOUBLE_MOVE, DOUBLE_MOVE_PARALLEL};
};

}  // namespace game
