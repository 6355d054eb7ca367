#pragma once
// The page's canvas as our picture's last stop: the renderer draws into a
// PixelBuffer of canvas-ready bytes (R, G, B, A) in the wasm heap, and the
// part a frame changed goes to the canvas with one putImageData straight
// from that memory, without a copy or a loop in JavaScript.
#include <string>
#include <vector>

#include "platform/raster/Pixels.h"

namespace platform {

class WebCanvas {
public:
    // `canvas` is the CSS selector of the page's canvas.
    explicit WebCanvas(std::string canvas = "#canvas");

    // Copies the bounding box of `damage` (buffer pixels, y down) to the
    // canvas at the same place; the whole buffer when `damage` is empty and
    // `whole` is true. The buffer's bytes must be in canvas order (ABGR words).
    void Present(const raster::PixelBuffer& pixels, const std::vector<raster::Rect>& damage, bool whole = false);

    // The smallest rect holding all of `rects`, cut to w x h; {0,0,0,0} when none is inside.
    static raster::Rect Bounds(const std::vector<raster::Rect>& rects, int w, int h);

    // What the last Present sent, for the page's checks.
    raster::Rect lastCopied() const { return last_; }

private:
    std::string canvas_;
    raster::Rect last_{0, 0, 0, 0};
};

}  // namespace platform
