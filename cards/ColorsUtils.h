#pragma once
// Colours written as hexadecimal text, as the colour list stores them, and
// the contrast arithmetic the palette is checked with.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace game {

class ColorsUtils {
public:
    // Shown for a colour text that cannot be read: loud on purpose, so a typo
    // in the list is seen at once instead of passing for a real colour.
    static constexpr engine::Color INVALID_COLOR{1, 0, 1, 1};

    // "RRGGBB" or "RRGGBBAA" once every "0x" and "#" is removed; case does not
    // matter. Anything else logs a warning and gives INVALID_COLOR.
    static engine::Color HexToColor(std::string_view hex);
    // The same rule without the warning: nothing for a text that is not a colour.
    static std::optional<engine::Color> TryHexToColor(std::string_view hex);
    // Red, green and blue as six upper-case digits; alpha is dropped.
    static std::string ColorToHex(engine::Color color);

    // Relative luminance of an sRGB colour, 0 (black) to 1 (white).
    static double RelativeLuminance(engine::Color color);
    // The usual contrast ratio of two colours, 1 (none) to 21 (black on white).
    static double ContrastRatio(engine::Color a, engine::Color b);
};

}  // namespace game
