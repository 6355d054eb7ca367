#pragma once
// The scene walk's fonts in the browser: our stb_truetype font library over
// the font files the page packs into its own file system.
#include <string>
#include <string_view>

#include "platform/raster/SceneFonts.h"

namespace platform {

class WebFonts final : public raster::SceneFonts {
public:
    // The folder holding the font files under their usual names.
    explicit WebFonts(const std::string& folder);

    bool Available() override;
    Font Find(int pixelSize, bool bold) override;
    Font Find(int pixelSize, bool bold, std::string_view text) override;
    int Ascent(Font font) override;
    int LineSkip(Font font) override;
    Extent Size(Font font, std::string_view text) override;
    raster::PixelBuffer Render(Font font, std::string_view text) override;
};

}  // namespace platform
