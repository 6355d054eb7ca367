/*
 * Renders the world off-screen and can save it as a PNG. SaveScreenshot has RenderWorldToPixels
 * allocate a buffer of the engine's screen size and RenderWorld draw into it through a view, then
 * hands that buffer to WritePng for encoding. Each call of RenderWorld builds a RasterScene of its
 * own.
 */
#include "platform/raster/Screenshot.h"

#if DYEWORKS_HAVE_PNG
#include <png.h>
#endif

#include <vector>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "platform/raster/LibraryFonts.h"
#include "platform/raster/RasterScene.h"

namespace platform::raster {

void RenderWorld(const PixelView& target) {
    RasterScene scene(LibraryFonts());
    scene.Draw({0, 0, target.w, target.h}, target);
}

PixelBuffer RenderWorldToPixels(Channels channels) {
    PixelBuffer pixels(engine::Screen::width(), engine::Screen::height(), channels);
    RenderWorld(pixels.view());
    return pixels;
}

bool WritePng(const PixelBuffer& pixels, const std::string& path) {
#if DYEWORKS_HAVE_PNG
    // libpng takes bytes R, G, B, A: a canvas's order as it is.
    std::vector<std::uint32_t> rgba(pixels.pixels(), pixels.pixels() + static_cast<std::size_t>(pixels.w()) * pixels.h());
    // An ARGB word lies in memory as B, G, R, A on a little-endian machine, so red and blue change
    // places, in the copy, since the caller's pixels are const.
    if (pixels.channels() == Channels::ARGB)
        for (std::uint32_t& p : rgba) p = SwapRedBlue(p);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.w());
    image.height = static_cast<png_uint_32>(pixels.h());
    image.format = PNG_FORMAT_RGBA;
    // The stride counts components, not pixels: a picture 100 wide passes 400.
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), pixels.w() * 4, nullptr) != 0;
    if (!ok) engine::Log::Error("Screenshot: can't write '" + path + "': " + image.message);
    png_image_free(&image);
    return ok;
#else
    (void)pixels;
    engine::Log::Error("Screenshot: this build can't write PNG files ('" + path + "'): it has no libpng");
    return false;
#endif
}

bool SaveScreenshot(const std::string& path) {
    // ABGR is the order WritePng can pass on without swapping.
    const PixelBuffer pixels = RenderWorldToPixels(Channels::ABGR);
    if (pixels.empty()) {
        engine::Log::Error("Screenshot: the screen has no size");
        return false;
    }
    const bool ok = WritePng(pixels, path);
    if (ok) engine::Log::Info("Screenshot written to " + path);
    return ok;
}

}  // namespace platform::raster
