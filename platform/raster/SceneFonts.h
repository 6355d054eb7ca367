#pragma once
// What the scene walk asks of fonts to lay out and draw its texts, and no
// more: a font for a text (with per-glyph fallback), its ascent and line
// skip, a text's size, and the text drawn white with alpha coverage. One
// picture then serves every colour the text is tinted with.
#include <string_view>

#include "platform/raster/Pixels.h"

namespace platform::raster {

class SceneFonts {
public:
    // A font at one pixel size, owned by whoever answers; null for none.
    using Font = const void*;
    struct Extent {
        int w = 0, h = 0;
    };

    virtual ~SceneFonts() = default;
    // False when there are no fonts: texts are then not drawn.
    virtual bool Available() = 0;
    // The display font at a pixel size.
    virtual Font Find(int pixelSize, bool bold) = 0;
    // The face that has every glyph of `text`.
    virtual Font Find(int pixelSize, bool bold, std::string_view text) = 0;
    virtual int Ascent(Font font) = 0;
    virtual int LineSkip(Font font) = 0;
    virtual Extent Size(Font font, std::string_view text) = 0;
    // White, straight alpha; empty when there is nothing to draw.
    virtual PixelBuffer Render(Font font, std::string_view text) = 0;
};

}  // namespace platform::raster
