#pragma once
// A colour theme: which one it is and the colour the interface takes in it
// (empty cells, level numbers, theme-coloured pictures and texts).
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
};

}  // namespace game
