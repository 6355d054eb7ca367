#pragma once
// The few pixel types our drawing code speaks, so that the rasteriser, the
// sprite atlas and the text pictures build without a window library: the
// window hands us its surface as a PixelView, the browser copies a
// PixelBuffer to its canvas.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::raster {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

struct Color {
    std::uint8_t r, g, b, a;
    bool operator==(const Color&) const = default;
};

// Target pixels: x right, y down.
struct Point {
    float x, y;
};

// How a 32-bit pixel holds its channels.
//   ARGB: the word 0xAARRGGBB (a window surface's ARGB8888 or RGB888, whose
//         top byte is ignored).
//   ABGR: bytes R, G, B, A in memory, which is what a browser canvas's
//         ImageData takes as it is (the word 0xAABBGGRR on a little-endian
//         machine).
enum class Channels { ARGB, ABGR };

// Someone else's pixels (a window surface, a locked texture): not owned,
// `pitch` counted in pixels, not bytes.
struct PixelView {
    std::uint32_t* pixels = nullptr;
    int w = 0, h = 0;
    int pitch = 0;
    Channels channels = Channels::ARGB;

    bool empty() const { return !pixels || w <= 0 || h <= 0; }
    std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// Pixels of our own, rows packed (pitch == w), all zero when made.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int w, int h, Channels channels = Channels::ARGB)
        : w_(w > 0 && h > 0 ? w : 0), h_(w > 0 && h > 0 ? h : 0), channels_(channels),
          pixels_(static_cast<std::size_t>(w_) * h_, 0u) {}

    int w() const { return w_; }
    int h() const { return h_; }
    int pitch() const { return w_; }
    Channels channels() const { return channels_; }
    bool empty() const { return pixels_.empty(); }

    std::uint32_t* pixels() { return pixels_.data(); }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * w_; }
    const std::uint32_t* Row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * w_; }
    std::uint32_t& At(int x, int y) { return Row(y)[x]; }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }

    PixelView view() { return {pixels_.data(), w_, h_, w_, channels_}; }

private:
    int w_ = 0, h_ = 0;
    Channels channels_ = Channels::ARGB;
    std::vector<std::uint32_t> pixels_;
};

// The pixel word in `channels` order for a colour (straight, as given).
constexpr std::uint32_t Pack(Color c, Channels channels) {
    return channels == Channels::ARGB
               ? std::uint32_t(c.a) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b
               : std::uint32_t(c.a) << 24 | std::uint32_t(c.b) << 16 | std::uint32_t(c.g) << 8 | c.r;
}

// Swaps the first and third channels: ARGB words to ABGR ones and back.
constexpr std::uint32_t SwapRedBlue(std::uint32_t p) {
    return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
}

}  // namespace platform::raster
