#pragma once
// The sprites our images name, drawn by code into one atlas so that images
// of every kind batch into the same draw call.
#include <string>

#include "platform/raster/Pixels.h"

namespace platform::raster {

enum class SpriteKind {
    Plain,
    Rounded,
    Circle,
    // Card faces, drawn whole from the atlas. A plain passive card is the
    // rounded sprite itself ("card_passive"), the cheapest to draw.
    CardActive,
    CardObstacle,
    CardHeavy,
    CardBomb,
    CardStripeH,
    CardStripeV,
};

// "rounded", "circle" and the card faces ("card_passive", "card_active",
// "card_obstacle", "card_heavy", "card_bomb", "card_stripe_h",
// "card_stripe_v") are drawn shapes; every other id is a plain rect.
SpriteKind SpriteKindOf(const std::string& spriteId);
// A card face other than the plain one: one textured quad over the image.
bool IsCardFace(SpriteKind kind);

// A region of the atlas in normalised texture coordinates (v down).
struct SpriteUV {
    float u0, v0, u1, v1;
};

struct SpriteAtlas {
    static constexpr int WIDTH = 2048;
    static constexpr int HEIGHT = 512;
    // The rounded sprite is a nine-slice: its corners keep their shape at
    // any size. This is the corner's share of the sprite's side.
    static constexpr float ROUNDED_BORDER = 48.0f / 128.0f;
    // Corner radius of a rounded image, as a share of its shorter side.
    static constexpr float ROUNDED_RADIUS = 0.16f;

    static SpriteUV Region(SpriteKind kind);
    // Every sprite, white with straight alpha coverage, as RGBA bytes (what
    // a GPU texture takes as it is).
    static PixelBuffer CreatePixels();
};

}  // namespace platform::raster
