#pragma once
// The scene walk's fonts: our stb_truetype font library (FontLibrary.h),
// the same natively and in the browser, so a screen looks the same on both.
#include "platform/raster/SceneFonts.h"

namespace platform::raster {

// The one set of fonts over FontLibrary::Get(); null in a build without
// text (no stb_truetype: DYEWORKS_HAVE_RASTER_TEXT unset), where texts are
// then left out.
SceneFonts* LibraryFonts();

}  // namespace platform::raster
