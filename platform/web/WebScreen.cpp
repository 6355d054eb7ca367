/*
 * Builds the scene on each call and compares its signature with the last one drawn, to decide
 * whether to render and present.
 */
#include "platform/web/WebScreen.h"

#include <utility>

#include "engine/Screen.h"

namespace platform {

WebScreen::WebScreen(raster::SceneFonts* fonts, std::string canvas) : scene_(fonts), canvas_(std::move(canvas)) {}

bool WebScreen::Draw(bool force) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if (pixels_.w() != w || pixels_.h() != h) {
        pixels_ = raster::PixelBuffer(w, h, raster::Channels::ABGR);
        // A new buffer holds nothing of the last picture, so redrawing only the changes would
        // leave gaps.
        force = true;
    }
    scene_.Build({0, 0, w, h});
    if (!force && scene_.signature() == lastSignature_) return false;
    if (force) scene_.Invalidate();
    scene_.Render(pixels_.view());
    lastSignature_ = scene_.signature();
    canvas_.Present(pixels_, scene_.damage(), force);
    return true;
}

}  // namespace platform
