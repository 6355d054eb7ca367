#pragma once
// The rich-text subset texts use: <size=N>, <b> and <color=#RRGGBB[AA]>,
// each closed by its end tag. Anything else is shown as written.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace platform::raster {

struct TextRun {
    std::string text;
    int size = 0;
    bool bold = false;
    bool hasColor = false;
    engine::Color color;
};

std::vector<TextRun> ParseRichText(const std::string& text, int baseSize, bool baseBold, bool richText);

}  // namespace platform::raster
