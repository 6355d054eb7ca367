#include "platform/sdl/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::sdl {
namespace {

// Atlas layout, in texels: a white block, the circle, the rounded rect.
constexpr int PLAIN_X = 0, PLAIN_SIZE = 8;
// Sized so that cards at the reference resolution sample them about 1:1.
constexpr int CIRCLE_X = 16, CIRCLE_SIZE = 256;
constexpr int ROUNDED_X = 288, ROUNDED_SIZE = 128, ROUNDED_R = 48;

// Coverage of a disc of radius r at a texel centre `d` away from its middle,
// with a one-texel soft edge.
float DiscCoverage(float d, float r) { return std::clamp(r - d + 0.5f, 0.0f, 1.0f); }

void Put(SDL_Surface* s, int x, int y, float coverage) {
    auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint8_t* p = row + 4 * x;
    p[0] = p[1] = p[2] = 255;
    p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
}

}  // namespace

SpriteKind SpriteKindOf(const std::string& id) {
    if (id == "rounded") return SpriteKind::Rounded;
    if (id == "circle") return SpriteKind::Circle;
    return SpriteKind::Plain;
}

SpriteUV SpriteAtlas::Region(SpriteKind kind) {
    auto uv = [](float x0, float y0, float x1, float y1) {
        return SpriteUV{x0 / WIDTH, y0 / HEIGHT, x1 / WIDTH, y1 / HEIGHT};
    };
    switch (kind) {
        case SpriteKind::Circle: return uv(CIRCLE_X, 0, CIRCLE_X + CIRCLE_SIZE, CIRCLE_SIZE);
        case SpriteKind::Rounded: return uv(ROUNDED_X, 0, ROUNDED_X + ROUNDED_SIZE, ROUNDED_SIZE);
        case SpriteKind::Plain: break;
    }
    // The inner texels of the white block, so filtering never reaches an edge.
    return uv(PLAIN_X + 2, 2, PLAIN_X + PLAIN_SIZE - 2, PLAIN_SIZE - 2);
}

SDL_Surface* SpriteAtlas::CreateSurface() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    for (int y = 0; y < PLAIN_SIZE; ++y)
        for (int x = 0; x < PLAIN_SIZE; ++x) Put(s, PLAIN_X + x, y, 1);
    const float c = CIRCLE_SIZE / 2.0f;
    for (int y = 0; y < CIRCLE_SIZE; ++y)
        for (int x = 0; x < CIRCLE_SIZE; ++x)
            Put(s, CIRCLE_X + x, y, DiscCoverage(std::hypot(x + 0.5f - c, y + 0.5f - c), c - 0.5f));
    for (int y = 0; y < ROUNDED_SIZE; ++y) {
        for (int x = 0; x < ROUNDED_SIZE; ++x) {
            // Distance from the nearest corner centre, zero along the straight edges.
            float px = x + 0.5f, py = y + 0.5f;
            float cx = std::clamp(px, float(ROUNDED_R), float(ROUNDED_SIZE - ROUNDED_R));
            float cy = std::clamp(py, float(ROUNDED_R), float(ROUNDED_SIZE - ROUNDED_R));
            Put(s, ROUNDED_X + x, y, DiscCoverage(std::hypot(px - cx, py - cy), ROUNDED_R - 0.5f));
        }
    }
    return s;
}

}  // namespace platform::sdl
