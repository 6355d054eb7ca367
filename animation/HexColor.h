#pragma once
// Colours written as hexadecimal text, "RRGGBB" or "RRGGBBAA", with any "0x"
// or "#" ignored. Kept here because tweens take colours as text; the colour
// utilities of the cards reuse it.
#include <string_view>

#include "engine/Math.h"

namespace game {

// Alpha is 255 unless the text has exactly eight digits. Text that is too
// short or not hexadecimal logs a warning and gives white.
engine::Color HexToColor(std::string_view hex);

}  // namespace game
