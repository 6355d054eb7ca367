#pragma once
// A colour theme: which one it is, the colour the interface takes in it
// (the background, empty cells, level numbers, theme-coloured pictures and
// texts) and the board's colour behind the cells.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/Enums.h"
#include "engine/Math.h"

namespace game {

enum class ColorThemeType : std::int32_t { LIGHT, DARK };

template <> struct EnumNames<ColorThemeType> {
    static constexpr std::array<std::string_view, 2> names{"LIGHT", "DARK"};
};

struct ColorThemeData {
    ColorThemeType type = ColorThemeType::LIGHT;
    engine::Color color = engine::Color::White();
    // Darker than `color` in the light theme and lighter in the dark one, by
    // enough that empty cells, which wear `color`, stand out from it.
    engine::Color boardColor = engine::Color::White();
};

}  // namespace game
