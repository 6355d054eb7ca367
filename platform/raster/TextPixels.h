#pragma once
// A text's coverage as a picture: white, its alpha the coverage (straight,
// not premultiplied), so one picture serves every colour it is tinted with,
// as SDL_ttf's white blended text did.
#include "platform/raster/Pixels.h"
#include "platform/raster/TextFont.h"

namespace platform::raster {

// Empty for empty coverage. White is the same word in either channel order.
PixelBuffer ToWhitePixels(const TextCoverage& coverage, Channels channels = Channels::ARGB);

}  // namespace platform::raster
