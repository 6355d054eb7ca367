#pragma once
// The sprites our images name, drawn by code into one atlas so that images
// of every kind batch into the same draw call.
#include <SDL.h>

#include <string>

namespace platform::sdl {

enum class SpriteKind { Plain, Rounded, Circle };

// "rounded" and "circle" are drawn shapes; every other id is a plain rect.
SpriteKind SpriteKindOf(const std::string& spriteId);

// A region of the atlas in normalised texture coordinates (v down).
struct SpriteUV {
    float u0, v0, u1, v1;
};

struct SpriteAtlas {
    static constexpr int WIDTH = 512;
    static constexpr int HEIGHT = 256;
    // The rounded sprite is a nine-slice: its corners keep their shape at
    // any size. This is the corner's share of the sprite's side.
    static constexpr float ROUNDED_BORDER = 48.0f / 128.0f;
    // Corner radius of a rounded image, as a share of its shorter side.
    static constexpr float ROUNDED_RADIUS = 0.16f;

    static SpriteUV Region(SpriteKind kind);
    // A new RGBA32 surface holding every sprite, white with alpha coverage.
    static SDL_Surface* CreateSurface();
};

}  // namespace platform::sdl
