/*
 * Packs text coverage into 32-bit pixels, with the coverage in the top byte and white below it.
 */
#include "platform/raster/TextPixels.h"

namespace platform::raster {

PixelBuffer ToWhitePixels(const TextCoverage& coverage, Channels channels) {
    if (coverage.empty()) return {};
    PixelBuffer out(coverage.w, coverage.h, channels);
    const std::uint8_t* alpha = coverage.alpha.data();
    std::uint32_t* p = out.pixels();
    // Coverage 128 becomes 0x80FFFFFF.
    for (std::size_t i = 0, n = coverage.alpha.size(); i < n; ++i) p[i] = std::uint32_t(alpha[i]) << 24 | 0x00FFFFFFu;
    return out;
}

}  // namespace platform::raster
