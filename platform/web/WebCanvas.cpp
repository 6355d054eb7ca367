#include "platform/web/WebCanvas.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The ImageData over the buffer is made once and kept while the buffer stays
// where it is: the heap's memory object changes when it grows, and the
// buffer moves when it is made again at another size.
EM_JS(void, PutPixels, (const char* selector, const void* pixels, int w, int h, int x, int y, int cw, int ch), {
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    var cache = Module["dyeworksCanvas"];
    if (!cache || cache.canvas !== canvas) {
        cache = {canvas: canvas, context: canvas.getContext("2d", {alpha: false}), image: null, pixels: 0};
        Module["dyeworksCanvas"] = cache;
    }
    var image = cache.image;
    if (!image || cache.pixels !== pixels || image.width !== w || image.height !== h ||
        image.data.buffer !== HEAPU8.buffer) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
        cache.image = image;
        cache.pixels = pixels;
    }
    cache.context.putImageData(image, 0, 0, x, y, cw, ch);
});

}  // namespace

WebCanvas::WebCanvas(std::string canvas) : canvas_(std::move(canvas)) {}

raster::Rect WebCanvas::Bounds(const std::vector<raster::Rect>& rects, int w, int h) {
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (const raster::Rect& r : rects) {
        if (r.w <= 0 || r.h <= 0) continue;
        x0 = std::min(x0, std::max(0, r.x));
        y0 = std::min(y0, std::max(0, r.y));
        x1 = std::max(x1, std::min(w, r.x + r.w));
        y1 = std::max(y1, std::min(h, r.y + r.h));
    }
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void WebCanvas::Present(const raster::PixelBuffer& pixels, const std::vector<raster::Rect>& damage, bool whole) {
    if (pixels.empty()) return;
    const raster::Rect r = whole ? raster::Rect{0, 0, pixels.w(), pixels.h()} : Bounds(damage, pixels.w(), pixels.h());
    last_ = r;
    if (r.w <= 0 || r.h <= 0) return;
    PutPixels(canvas_.c_str(), pixels.pixels(), pixels.w(), pixels.h(), r.x, r.y, r.w, r.h);
}

}  // namespace platform
