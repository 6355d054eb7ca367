#pragma once
// What the page shows: the world drawn by our rasteriser into a buffer of
// canvas-ready pixels the size of the canvas, and the part each frame changed
// copied to the canvas (WebCanvas). A frame that draws what the last one drew
// touches neither.
#include <cstdint>
#include <string>

#include "platform/raster/Pixels.h"
#include "platform/raster/RasterScene.h"
#include "platform/web/WebCanvas.h"

namespace platform {

class WebScreen {
public:
    // Texts are drawn with `fonts`; without them (null) they are left out.
    explicit WebScreen(raster::SceneFonts* fonts, std::string canvas = "#canvas");

    // Draws the world at the engine screen's size; false when the picture is
    // as it was. `force` draws and copies it whole (the canvas was cleared).
    bool Draw(bool force);

    const raster::RasterScene& scene() const { return scene_; }

private:
    raster::PixelBuffer pixels_;
    raster::RasterScene scene_;
    WebCanvas canvas_;
    std::uint64_t lastSignature_ = 0;
};

}  // namespace platform
