#pragma once
// Font sizes that keep a line of text on one line. The game cannot measure
// glyphs (the font lives with the platform), so this errs wide: it takes
// every character as wide as a round bold display face's widest lower-case
// letters, and the layout tests measure what the renderer really draws.
#include <string>

namespace game {

// Width of a character in a bold face, as a share of the font size.
inline constexpr float BOLD_CHARACTER_WIDTH = 0.68f;

// The characters of `text` (UTF-8), counting each code point once.
int CountCharacters(const std::string& text);
// The largest size from `maxSize` down to `minSize` at which `line` fits in `width`.
int FitFontSize(const std::string& line, float width, int maxSize, int minSize);

}  // namespace game
