#include "platform/web/WebScreen.h"

#include "engine/Screen.h"

namespace platform {

WebScreen::WebScreen(std::string canvas) : canvas_(std::move(canvas)) {}
WebScreen::~WebScreen() = default;

bool WebScreen::Draw(bool force) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (pixels_.w() != w || pixels_.h() != h) {
        pixels_ = raster::PixelBuffer(w, h, raster::Channels::ABGR);
        force = true;
    }
    if (!force) return false;
    const std::uint32_t bg = raster::Pack({24, 24, 28, 255}, raster::Channels::ABGR);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels_.At(x, y) = bg;
    canvas_.Present(pixels_, {}, true);
    return true;
}

}  // namespace platform
