#include "ui/TextFit.h"

#include <algorithm>
#include <cmath>

namespace game {

int CountCharacters(const std::string& text) {
    int count = 0;
    // Continuation bytes (10xxxxxx) belong to the code point before them.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

int FitFontSize(const std::string& line, float width, int maxSize, int minSize) {
    const int characters = CountCharacters(line);
    if (characters == 0) return maxSize;
    const int fits = static_cast<int>(std::floor(width / (static_cast<float>(characters) * BOLD_CHARACTER_WIDTH)));
    return std::clamp(fits, minSize, maxSize);
}

}  // namespace game
