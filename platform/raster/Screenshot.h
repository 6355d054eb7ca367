#pragma once
// Pictures of the world without a display: our rasteriser draws into plain
// pixels, which can be written as a PNG.
#include <string>

#include "platform/raster/Pixels.h"

namespace platform::raster {

// Draws the current world into `target`, the whole of it being the game area.
void RenderWorld(const PixelView& target);
// Pixels of the engine's screen size with the world drawn in them.
PixelBuffer RenderWorldToPixels(Channels channels = Channels::ARGB);
// False (logged) on failure, and always in a build without libpng.
bool WritePng(const PixelBuffer& pixels, const std::string& path);
// Renders the current screen and writes it to `path`; false (logged) on failure.
bool SaveScreenshot(const std::string& path);

}  // namespace platform::raster
