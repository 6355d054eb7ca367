#pragma once
// The pixel arithmetic our rasteriser's files share: premultiplied ARGB8888
// pixels, blended one or four at a time (SSE2) with the same rounding, rows
// filled or streamed, and a few rect helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/raster/Pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::raster::ops {

constexpr std::uint32_t LOW = 0x00FF00FFu;

// All four channels times f / 255, rounded.
inline std::uint32_t Scale(std::uint32_t p, std::uint32_t f) {
    std::uint32_t rb = (p & LOW) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & LOW)) >> 8) & LOW;
    std::uint32_t ag = ((p >> 8) & LOW) * f + 0x00800080u;
    ag = (ag + ((ag >> 8) & LOW)) & ~LOW;
    return rb | ag;
}

// Premultiplied `src` over `dst`.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) { return src + Scale(dst, 255 - (src >> 24)); }

// a + (b - a) * f / 256 on every channel, f in 0..256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    std::uint32_t rb = (((a & LOW) * g + (b & LOW) * f) >> 8) & LOW;
    std::uint32_t ag = (((a >> 8) & LOW) * g + ((b >> 8) & LOW) * f) & ~LOW;
    return rb | ag;
}

#if defined(__SSE2__)
// Four pixels at a time, with the same rounding as Scale and Over.
inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's 8-bit factor in the 32-bit lanes of f, times its channels.
inline __m128i Scale4(__m128i p, __m128i f) {
    const __m128i zero = _mm_setzero_si128();
    f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi32(f, f));
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi32(f, f));
    return _mm_packus_epi16(Div255(lo), Div255(hi));
}
inline __m128i Over4(__m128i src, __m128i dst) {
    const __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
    return _mm_add_epi8(src, Scale4(dst, inverse));
}
inline __m128i Load4(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

// One premultiplied colour over n pixels.
inline void BlendSolid(std::uint32_t* dst, int n, std::uint32_t c) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    for (; i + 4 <= n; i += 4) Store4(dst + i, Over4(v, Load4(dst + i)));
#endif
    for (; i < n; ++i) dst[i] = Over(c, dst[i]);
}

// n premultiplied pixels over n pixels, each first scaled by alpha / 255.
// Both rows must have PAD more pixels after them: the last few pixels go
// four at a time too, reading past the end and writing back what is there.
constexpr int PAD = 3;
inline void BlendRowPadded(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t alpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i f = _mm_set1_epi32(static_cast<int>(alpha));
    auto four = [&](__m128i s) {
        if (alpha != 255) s = Scale4(s, f);
        Store4(dst + i, Over4(s, Load4(dst + i)));
    };
    for (; i + 4 <= n; i += 4) four(Load4(src + i));
    if (i < n) {
        // Lanes past the end see a see-through pixel, which leaves theirs as it was.
        const int left = n - i;
        const __m128i keep = _mm_set_epi32(0, left > 2 ? -1 : 0, left > 1 ? -1 : 0, -1);
        four(_mm_and_si128(Load4(src + i), keep));
    }
#else
    for (; i < n; ++i) dst[i] = Over(alpha == 255 ? src[i] : Scale(src[i], alpha), dst[i]);
#endif
}

inline std::uint32_t Premultiplied(Color c) {
    auto mul = [&](std::uint8_t v) { return (std::uint32_t(v) * c.a + 127) / 255; };
    return std::uint32_t(c.a) << 24 | mul(c.r) << 16 | mul(c.g) << 8 | mul(c.b);
}

// A colour's red, green and blue as 0x00RRGGBB.
inline std::uint32_t Rgb(Color c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b; }

// A premultiplied texel tinted by an opaque colour (r, g, b packed as 0x00RRGGBB).
inline std::uint32_t Tint(std::uint32_t p, std::uint32_t rgb) {
    if (rgb == 0xFFFFFFu) return p;
    auto ch = [&](int shift) {
        return ((p >> shift & 0xFF) * (rgb >> shift & 0xFF) + 127) / 255 << shift;
    };
    return (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

inline void FillRow(std::uint32_t* p, int n, std::uint32_t c) { std::fill(p, p + n, c); }

// Copies n pixels to memory that nothing reads soon (the target), or fills
// it with one colour: streaming stores skip reading the lines first, which
// is most of what writing a whole frame costs.
inline void StreamRow(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t fill = 0) {
#if defined(__SSE2__)
    if (reinterpret_cast<std::uintptr_t>(dst) % 4 == 0) {
        int head = static_cast<int>((16 - reinterpret_cast<std::uintptr_t>(dst) % 16) % 16 / 4);
        head = std::min(head, n);
        for (int i = 0; i < head; ++i) dst[i] = src ? src[i] : fill;
        dst += head, n -= head;
        if (src) src += head;
        const __m128i v = _mm_set1_epi32(static_cast<int>(fill));
        for (; n >= 4; dst += 4, n -= 4) {
            __m128i p = v;
            if (src) {
                p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
                src += 4;
            }
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst), p);
        }
    }
#endif
    for (int i = 0; i < n; ++i) dst[i] = src ? src[i] : fill;
}

// n pixels copied into a target that keeps red and blue the other way round
// (a canvas's bytes): the band's pixels are ARGB words.
inline void CopyRowSwapped(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i p = Load4(src + i);
        const __m128i red = _mm_and_si128(_mm_srli_epi32(p, 16), low);
        const __m128i blue = _mm_slli_epi32(_mm_and_si128(p, low), 16);
        Store4(dst + i, _mm_or_si128(_mm_and_si128(p, greenAlpha), _mm_or_si128(red, blue)));
    }
#endif
    for (; i < n; ++i) dst[i] = SwapRedBlue(src[i]);
}

// Streamed stores must land before anything reads the pixels.
inline void FinishStores() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

inline Rect Intersect(const Rect& a, const Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

inline bool Empty(const Rect& r) { return r.w <= 0 || r.h <= 0; }

// The smallest rect holding both.
inline Rect Union(const Rect& a, const Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// The whole source pixels a texture range touches, inside the source.
inline Rect TexelRect(const PixelBuffer& s, float u0, float v0, float u1, float v1) {
    int x0 = static_cast<int>(std::floor(std::min(u0, u1) + 1e-3f));
    int x1 = static_cast<int>(std::ceil(std::max(u0, u1) - 1e-3f));
    int y0 = static_cast<int>(std::floor(std::min(v0, v1) + 1e-3f));
    int y1 = static_cast<int>(std::ceil(std::max(v0, v1) - 1e-3f));
    x0 = std::clamp(x0, 0, s.w() - 1), y0 = std::clamp(y0, 0, s.h() - 1);
    x1 = std::clamp(x1, x0 + 1, s.w()), y1 = std::clamp(y1, y0 + 1, s.h());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform::raster::ops
