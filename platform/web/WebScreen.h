#pragma once
// What the page shows: the world drawn by our rasteriser into a buffer of
// canvas-ready pixels the size of the canvas, and the part each frame changed
// copied to the canvas (WebCanvas).
#include <memory>
#include <string>

#include "platform/raster/Pixels.h"
#include "platform/web/WebCanvas.h"

namespace platform {

class WebScreen {
public:
    explicit WebScreen(std::string canvas = "#canvas");
    ~WebScreen();

    // Draws the world at the engine screen's size; false when the picture is
    // as it was. `force` draws and copies it whole.
    bool Draw(bool force);

private:
    raster::PixelBuffer pixels_;
    WebCanvas canvas_;
};

}  // namespace platform
