#include "platform/raster/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::raster {
namespace {

// Atlas layout, in texels: a white block, the circle, the rounded rect, and
// the card faces in a row below them.
constexpr int PLAIN_X = 0, PLAIN_SIZE = 8;
// Sized so that cards at the reference resolution sample them about 1:1.
constexpr int CIRCLE_X = 16, CIRCLE_SIZE = 256;
constexpr int ROUNDED_X = 288, ROUNDED_SIZE = 128, ROUNDED_R = 48;
constexpr int CARD_Y = 264, CARD_SIZE = 224, CARD_STEP = 232;

// Coverage of a disc of radius r at a texel centre `d` away from its middle,
// with a one-texel soft edge.
float DiscCoverage(float d, float r) { return std::clamp(r - d + 0.5f, 0.0f, 1.0f); }

// White with alpha coverage, which is the same word in either channel order.
void Put(PixelBuffer& s, int x, int y, float coverage) {
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255));
    s.At(x, y) = alpha << 24 | 0x00FFFFFFu;
}

// --- card faces -------------------------------------------------------------------
// Each face is a coverage function of a point in card units (0..1 across,
// y down), tinted by the card's colour when drawn. Faces differ by outline
// and by what is cut out of them, so they tell apart without colour: the
// see-through parts show the background, which is how the obstacle and the
// stripes can carry their number in their own colour.

constexpr float EDGE = 1.0f / CARD_SIZE;  // one texel, for soft edges

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy).
float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// 1 inside a shape of signed distance d, 0 outside, soft over one texel.
float Inside(float d) { return std::clamp(0.5f - d / EDGE, 0.0f, 1.0f); }

float Band(float v, float lo, float hi) { return Inside(std::max(lo - v, v - hi)); }

// The card's outline: the rounded sprite's corner radius.
float Outline(float x, float y, float radius = SpriteAtlas::ROUNDED_RADIUS) {
    return Inside(RoundBox(x, y, 0.5f, 0.5f, 0.5f - EDGE, 0.5f - EDGE, radius));
}

// A frame `width` wide inside the outline, the rest at `inner` opacity.
float Framed(float x, float y, float width, float inner) {
    float outer = Outline(x, y);
    float hole = Inside(RoundBox(x, y, 0.5f, 0.5f, 0.5f - width, 0.5f - width,
                                 std::max(0.02f, SpriteAtlas::ROUNDED_RADIUS - width)));
    return outer * (1 - hole) + hole * inner;
}

constexpr float SEE_THROUGH = 0.28f;

// Linked: the plain face with a thin see-through line around its middle.
float ActiveFace(float x, float y) {
    float ring = Inside(std::abs(RoundBox(x, y, 0.5f, 0.5f, 0.37f, 0.37f, 0.1f)) - 0.018f);
    return Outline(x, y) * (1 - 0.6f * ring);
}

// Half filled: a frame, see-through above, solid in its lower part.
float ObstacleFace(float x, float y) {
    float face = Framed(x, y, 0.085f, SEE_THROUGH);
    return std::max(face, Outline(x, y) * Band(y, 0.75f, 1.0f));
}

// A square-cornered plate with a bolt hole in each corner.
float HeavyFace(float x, float y) {
    float plate = Outline(x, y, 0.07f);
    float bolts = 0;
    for (float cx : {0.17f, 0.83f})
        for (float cy : {0.17f, 0.83f}) bolts = std::max(bolts, Inside(std::hypot(x - cx, y - cy) - 0.055f));
    return plate * (1 - 0.75f * bolts);
}

// A round bomb with a short fuse and its spark, up and to the right.
float BombFace(float x, float y) {
    float body = Inside(std::hypot(x - 0.46f, y - 0.54f) - 0.4f);
    // The fuse: a thick segment from the body's shoulder towards the corner.
    float ax = 0.7f, ay = 0.3f, bx = 0.83f, by = 0.17f;
    float t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)),
                         0.0f, 1.0f);
    float fuse = Inside(std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) - 0.045f);
    float spark = Inside(std::hypot(x - 0.88f, y - 0.12f) - 0.07f);
    return std::max({body, fuse, spark});
}

// Two solid bars along the stripe's axis, see-through between them.
float StripeFace(float across, float x, float y) {
    float face = Framed(x, y, 0.07f, SEE_THROUGH);
    float bars = std::max(Band(across, 0.15f, 0.25f), Band(across, 0.75f, 0.85f));
    return std::max(face, Outline(x, y) * bars);
}

float CardFace(SpriteKind kind, float x, float y) {
    switch (kind) {
        case SpriteKind::CardActive: return ActiveFace(x, y);
        case SpriteKind::CardObstacle: return ObstacleFace(x, y);
        case SpriteKind::CardHeavy: return HeavyFace(x, y);
        case SpriteKind::CardBomb: return BombFace(x, y);
        case SpriteKind::CardStripeH: return StripeFace(y, x, y);
        case SpriteKind::CardStripeV: return StripeFace(x, x, y);
        default: return 0;
    }
}

constexpr SpriteKind CARD_FACES[] = {SpriteKind::CardActive, SpriteKind::CardObstacle, SpriteKind::CardHeavy,
                                     SpriteKind::CardBomb,   SpriteKind::CardStripeH,  SpriteKind::CardStripeV};

int CardIndex(SpriteKind kind) { return static_cast<int>(kind) - static_cast<int>(SpriteKind::CardActive); }

}  // namespace

SpriteKind SpriteKindOf(const std::string& id) {
    if (id == "rounded" || id == "card_passive") return SpriteKind::Rounded;
    if (id == "circle") return SpriteKind::Circle;
    if (id.rfind("card_", 0) == 0) {
        if (id == "card_active") return SpriteKind::CardActive;
        if (id == "card_obstacle") return SpriteKind::CardObstacle;
        if (id == "card_heavy") return SpriteKind::CardHeavy;
        if (id == "card_bomb") return SpriteKind::CardBomb;
        if (id == "card_stripe_h") return SpriteKind::CardStripeH;
        if (id == "card_stripe_v") return SpriteKind::CardStripeV;
    }
    return SpriteKind::Plain;
}

bool IsCardFace(SpriteKind kind) { return kind >= SpriteKind::CardActive; }

SpriteUV SpriteAtlas::Region(SpriteKind kind) {
    auto uv = [](float x0, float y0, float x1, float y1) {
        return SpriteUV{x0 / WIDTH, y0 / HEIGHT, x1 / WIDTH, y1 / HEIGHT};
    };
    if (IsCardFace(kind)) {
        float x = static_cast<float>(CardIndex(kind) * CARD_STEP);
        return uv(x, CARD_Y, x + CARD_SIZE, CARD_Y + CARD_SIZE);
    }
    switch (kind) {
        case SpriteKind::Circle: return uv(CIRCLE_X, 0, CIRCLE_X + CIRCLE_SIZE, CIRCLE_SIZE);
        case SpriteKind::Rounded: return uv(ROUNDED_X, 0, ROUNDED_X + ROUNDED_SIZE, ROUNDED_SIZE);
        default: break;
    }
    // The inner texels of the white block, so filtering never reaches an edge.
    return uv(PLAIN_X + 2, 2, PLAIN_X + PLAIN_SIZE - 2, PLAIN_SIZE - 2);
}

PixelBuffer SpriteAtlas::CreatePixels() {
    PixelBuffer s(WIDTH, HEIGHT, Channels::ABGR);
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
    for (SpriteKind kind : CARD_FACES) {
        const int x0 = CardIndex(kind) * CARD_STEP;
        for (int y = 0; y < CARD_SIZE; ++y)
            for (int x = 0; x < CARD_SIZE; ++x)
                Put(s, x0 + x, CARD_Y + y, CardFace(kind, (x + 0.5f) / CARD_SIZE, (y + 0.5f) / CARD_SIZE));
    }
    return s;
}

}  // namespace platform::raster
