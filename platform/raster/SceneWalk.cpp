/*
 * Turns the world's scene objects into draw pieces in target pixels for a SceneBackEnd. Build
 * resets the frame's state and visits the roots in draw order; an object's shadow, image and text
 * go out first, then its children, clipped by its mask if it has one. Images go as one piece where
 * the back end and the transform allow it, otherwise as quads through Quad and Emit. Texts pass
 * through cached layouts and white pictures to the same quads. What is sent is hashed into
 * signature_, and build_ stamps cached entries so the closing eviction knows what was used.
 */
#include "platform/raster/SceneWalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/raster/Hash.h"
#include "platform/raster/RichText.h"
#include "platform/raster/Sprites.h"

namespace platform::raster {

using engine::SceneObject;
using engine::Vector2;

namespace {

// An upright quad with sane corners, which our rasteriser draws as the rect
// its corners round to.
bool DrawnInWholePixels(const Polygon& q) {
    // A polygon that was clipped may have another number of corners, and the tests below index
    // exactly four.
    if (q.size() != 4) return false;
    for (const Vertex& v : q)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || std::abs(v.position.x) > 1e8f ||
            std::abs(v.position.y) > 1e8f)
            return false;
    // The corners come in Quad's order: bottom left, top left, top right, bottom right. So 0 and 1
    // share x, and 1 and 2 share y; a quad turned by 90 degrees fails this, unlike in AxisAligned.
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    return same(q[0].position.x, q[1].position.x) && same(q[2].position.x, q[3].position.x) &&
           same(q[1].position.y, q[2].position.y) && same(q[0].position.y, q[3].position.y);
}

Color ToPixel(engine::Color c) {
    // Clamped before scaling, so that the rounded value fits a byte: 0.5 gives 127.5 and so 128,
    // while 1.2 gives 255.
    auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Mixes position, colour and texture coordinates alike, so a corner made by clipping looks as the
// edge did at that point. The byte difference is taken as an int and may be negative: from 200 to
// 100 at t 0.25 gives 175.
Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixc = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
            {mixc(a.color.r, b.color.r), mixc(a.color.g, b.color.g), mixc(a.color.b, b.color.b),
             mixc(a.color.a, b.color.a)},
            {mix(a.texCoord.x, b.texCoord.x), mix(a.texCoord.y, b.texCoord.y)}};
}

// The sign tells on which side of the line from a to b the point p lies; zero means on the line.
// Its size grows with the distance from the line, which ClipPolygon uses to find crossings.
float Cross(Point a, Point b, Point p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Orientation of a convex polygon: +1 or -1, so inside tests need no fixed winding.
float Winding(const Polygon& clip) {
    // The shoelace sum, twice the signed area. An area of zero counts as +1.
    float area = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const auto& a = clip[i].position;
        const auto& b = clip[(i + 1) % clip.size()].position;
        area += a.x * b.y - b.x * a.y;
    }
    return area >= 0 ? 1.0f : -1.0f;
}

}  // namespace

// Cuts poly by one edge of clip after another, keeping what lies on the inner side
// (Sutherland-Hodgman). This holds for a convex clip only. The result ends up in poly, and tmp is
// scratch space that must be a different polygon from the other two.
void ClipPolygon(Polygon& poly, const Polygon& clip, Polygon& tmp) {
    const float w = Winding(clip);
    for (std::size_t e = 0; e < clip.size() && !poly.empty(); ++e) {
        Point a = clip[e].position, b = clip[(e + 1) % clip.size()].position;
        tmp.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            // Both references point into poly, which stays unchanged during the inner loop because
            // new corners go to tmp.
            const Vertex& p = poly[i];
            const Vertex& q = poly[(i + 1) % poly.size()];
            float dp = w * Cross(a, b, p.position), dq = w * Cross(a, b, q.position);
            if (dp >= 0) tmp.push_back(p);
            // One end is inside and the other outside, so dp - dq can't be zero. With dp 3 and dq
            // -1 the new corner lies at 0.75 of the way from p to q.
            if ((dp >= 0) != (dq >= 0)) tmp.push_back(Lerp(p, q, dp / (dp - dq)));
        }
        poly.swap(tmp);
    }
    // Fewer than three corners cover no area; callers test for an empty polygon.
    if (poly.size() < 3) poly.clear();
}

// Needs at least four corners, in order round the quad. It accepts quarter turns as well, where
// the first edge runs along x instead of y.
bool AxisAligned(const Polygon& q) {
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    bool upright = same(q[0].position.x, q[1].position.x) && same(q[2].position.x, q[3].position.x) &&
                   same(q[1].position.y, q[2].position.y) && same(q[0].position.y, q[3].position.y);
    bool turned = same(q[0].position.y, q[1].position.y) && same(q[2].position.y, q[3].position.y) &&
                  same(q[1].position.x, q[2].position.x) && same(q[0].position.x, q[3].position.x);
    return upright || turned;
}

// Needs at least one corner. The alpha is compared with 255 and not with the first corner's, so a
// quad that is evenly translucent fails too.
bool OneOpaqueColour(const Polygon& q) {
    const Color c = q[0].color;
    for (auto& v : q)
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != 255) return false;
    return true;
}

// Needs at least one corner: the box starts from the first one and grows to take in the rest.
Box BoundsOf(const Polygon& poly) {
    Box b{poly[0].position.x, poly[0].position.y, poly[0].position.x, poly[0].position.y};
    for (const Vertex& v : poly) {
        b.x0 = std::min(b.x0, v.position.x);
        b.x1 = std::max(b.x1, v.position.x);
        b.y0 = std::min(b.y0, v.position.y);
        b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
}

// Points on an edge count as inside, as a cross product of zero is not rejected. The clip must be
// convex but may wind either way.
bool InsideConvex(const Polygon& clip, Point p) {
    const float w = Winding(clip);
    for (std::size_t e = 0; e < clip.size(); ++e)
        if (w * Cross(clip[e].position, clip[(e + 1) % clip.size()].position, p) < 0) return false;
    return true;
}

namespace {

// The filled part of a rect for a fill amount; radial fills are drawn whole.
bool FillRect(const engine::Image& image, engine::Rect r, engine::Rect& out) {
    // Set before any test, so that unfilled images and fill methods not handled below keep the
    // whole rect. A false result means there is nothing to draw.
    out = r;
    if (image.type != engine::ImageType::Filled) return true;
    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return false;
    if (image.fillMethod == engine::FillMethod::Horizontal) {
        // A rect at x 10 and 200 wide, filled to 0.25 from the right, becomes 50 wide at x 160, so
        // its right edge stays at 210.
        out.width = r.width * amount;
        if (image.fillOrigin == engine::OriginRight) out.x = r.xMax() - out.width;
    } else if (image.fillMethod == engine::FillMethod::Vertical) {
        out.height = r.height * amount;
        // Local y runs upwards, so keeping the top edge in place means raising y.
        if (image.fillOrigin == engine::OriginTop) out.y = r.yMax() - out.height;
    }
    return true;
}

// A float's bits (std::bit_cast is missing from the browser build's library).
std::uint32_t Bits(float f) {
    // Comparing bits treats a NaN as equal to itself and 0 as different from -0. For the layout
    // caches, the latter costs no more than another layout.
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::string LayoutKey(const engine::Text& t, engine::Rect r, float scale) {
    // The box and the scale to the bit, as the layout is placed for them.
    std::string key = t.text;
    // Marks where the text ends: without it, "A1" at size 2 and "A" at size 12 would start their
    // keys alike.
    key += '\x1f';
    // The text's own colour is left out because DrawText applies it as a tint, so recolouring a
    // label keeps its layout. Colours from tags are part of the text itself.
    key += std::to_string(t.fontSize) + ',' + std::to_string(int(t.alignment)) + ',' + (t.bold ? 'b' : 'r') +
           (t.richText ? 'x' : 'p');
    for (float f : {r.width, r.height, scale}) key += ',' + std::to_string(Bits(f));
    return key;
}

}  // namespace

// World coordinates start at the area's bottom left with y up, while the target's y runs down.
// With the area at y 20 and 100 high, a world y of 30 lands at 90.
Point SceneWalk::ToTarget(Vector2 w) const {
    return {area_.x + w.x, area_.y + area_.h - w.y};
}

// The back end and the fonts are borrowed and must outlive the walk. The fonts may be null, which
// DrawText checks before using them.
SceneWalk::SceneWalk(SceneBackEnd& backEnd, SceneFonts* fonts)
    : back_(backEnd), fonts_(fonts), wholeImages_(backEnd.TakesWholeImages()) {}

// Hands the pictures back, so the back end must still be alive here. RasterScene declares back_
// before walk_ and so destroys it after.
SceneWalk::~SceneWalk() {
    for (auto& [key, entry] : textEntries_) Free(entry);
}

void SceneWalk::Free(TextEntry& entry) {
    // Must come before the picture is cleared, as the byte count is stored in it. The entry stays
    // in the map; callers remove it and raise entryGeneration_.
    textBytes_ -= entry.picture.bytes;
    back_.FreeTextPicture(entry.picture);
    entry.picture = {};
}

void SceneWalk::DropTextPictures() {
    for (auto& [key, entry] : textEntries_) Free(entry);
    textEntries_.clear();
    // Text pieces in kept layouts remember raw pointers to entries. A new generation makes them
    // look their entry up by key again instead of following a pointer to an erased one.
    ++entryGeneration_;
}

void SceneWalk::Build(Rect area, Color background) {
    // Raised before anything is stamped, so lastUsed equal to build_ means this picture and
    // lastUsed + 1 equal to build_ means the one before.
    ++build_;
    if (back_.TakeRepack()) {
        // Packing afresh only pays when the area holds pieces the last picture did not show;
        // when it is full of live ones, the overflow keeps its own pictures.
        bool stale = false;
        // In build 10, a packed entry last used in build 9 is live, while one last used in build 8
        // is stale and makes repacking worthwhile.
        for (auto& [key, entry] : textEntries_) stale = stale || (entry.picture.packed && entry.lastUsed + 1 < build_);
        if (stale) {
            // The pictures go before the area they were packed in is cleared. The layouts stay,
            // and their pieces are rendered again as they are drawn.
            DropTextPictures();
            back_.ClearTextArea();
        }
    }
    area_ = area;
    atlasHeight_ = back_.AtlasHeight();
    // Sprite regions give v as a share of SpriteAtlas::HEIGHT, but the back end's atlas may be
    // taller. This factor brings them to its full height.
    spriteV_ = atlasHeight_ > 0 ? float(SpriteAtlas::HEIGHT) / float(atlasHeight_) : 1.0f;
    clips_.clear();
    back_.Begin(area_, background);
    // Starts from the area and the background, so that a resize or a new backdrop changes the
    // signature even when the pieces don't.
    signature_ = hash::MixBytes(hash::SEED, &area_, sizeof area_);
    signature_ = hash::MixBytes(signature_, &background, sizeof background);
    {
        // The walk only reads: each node's world values are checked once.
        const SceneObject::TransformQuery query;
        for (SceneObject* root : engine::World::Get().RootsInDrawOrder()) Visit(root);
    }
    // Comes after the walk, when everything just drawn carries this build's stamp and so is kept.
    EvictUnused();
}

void SceneWalk::Visit(SceneObject* o) {
    // An inactive object takes its whole subtree with it, as the children are visited from here.
    if (!o->activeSelf()) return;
    const Affine m = o->LocalToWorld();
    // Scaled to nothing (a panel about to pop in): neither it nor anything
    // under it covers a pixel.
    if (m.a == 0 && m.b == 0 && m.c == 0 && m.d == 0) return;
    auto* shadow = o->GetComponent<engine::Shadow>();
    bool hasShadow = shadow && shadow->enabled();
    auto* mask = o->GetComponent<engine::Mask>();
    bool masking = mask && mask->enabled();

    if (auto* image = o->GetComponent<engine::Image>(); image && image->enabled()) {
        // A mask whose graphic is not shown still clips its children below; its image and that
        // image's shadow are left out.
        if (!masking || mask->showMaskGraphic) {
            engine::Color shadowColor = hasShadow ? shadow->effectColor : engine::Color{};
            // The shadow fades with its image: an effect alpha of 0.5 and an image alpha of 0.5
            // give 0.25.
            if (hasShadow && shadow->useGraphicAlpha) shadowColor.a *= image->color.a;
            const ShadowLook look{hasShadow ? shadow->effectDistance : Vector2{}, shadowColor};
            // The back end may draw both as one piece.
            const bool together = wholeImages_ && hasShadow && WholeImage(*o, *image, m, {0, 0}, image->color, &look);
            if (hasShadow && !together) {
                // The image itself will hide most of its shadow: skip that part.
                engine::Rect core;
                bool hides = OpaqueCore(*o, *image, core);
                // DrawImage moves the shadow by the effect distance after cutting out the hidden
                // rect, so the rect is moved the other way first. With a distance of 4 in x, a
                // core at x 10 becomes 6 here and lands on 10 again.
                core.x -= shadow->effectDistance.x;
                core.y -= shadow->effectDistance.y;
                DrawImage(*o, *image, m, shadow->effectDistance, shadowColor, hides ? &core : nullptr);
            }
            if (!together) DrawImage(*o, *image, m, {0, 0}, image->color);
        }
    }
    if (auto* text = o->GetComponent<engine::Text>(); text && text->enabled()) {
        if (hasShadow) {
            engine::Color c = shadow->effectColor;
            if (shadow->useGraphicAlpha) c.a *= text->color.a;
            // The last argument keeps colour tags out of the shadow, which is drawn in the one
            // effect colour.
            DrawText(*o, *text, m, shadow->effectDistance, c, true);
        }
        DrawText(*o, *text, m, {0, 0}, text->color, false);
    }

    // The object's own image and text are already sent, so its mask clips its children and not
    // itself.
    if (masking) {
        Polygon shape = MaskShape(*o, m);
        // The top of the stack is already the overlap of the masks around it, so cutting by that
        // one is enough. The overlap of convex shapes stays convex, as ClipPolygon needs for the
        // next level.
        if (!clips_.empty()) ClipPolygon(shape, clips_.back(), scratchA_);
        // An empty mask hides every child; a degenerate polygon does the same.
        if (shape.empty()) return;
        // Pieces mix just the number of clips into the signature, so the shape itself has to go in
        // here. The return above comes before the push, which keeps PushClip and PopClip in pairs.
        signature_ = hash::MixBytes(signature_, shape.data(), shape.size() * sizeof(Vertex));
        back_.PushClip(shape);
        clips_.push_back(std::move(shape));
    }
    // Children follow their parent and go in list order, so later ones lie on top.
    for (auto& child : o->children()) Visit(child.get());
    if (masking) {
        clips_.pop_back();
        back_.PopClip();
    }
}

// Builds a convex outline in local units, then moves it into target pixels, so that turned and
// scaled masks work too. An object without an image masks with its plain rect.
Polygon SceneWalk::MaskShape(const SceneObject& o, const Affine& m) const {
    engine::Rect r = o.rect();
    std::vector<Vector2> local;
    auto* image = o.GetComponent<engine::Image>();
    SpriteKind kind = image ? SpriteKindOf(image->sprite) : SpriteKind::Plain;
    if (kind == SpriteKind::Circle) {
        // The corners lie on the circle, so the edges run slightly inside it: at a radius of 100
        // pixels by about 0.2 at most.
        constexpr int N = 48;
        for (int i = 0; i < N; ++i) {
            float a = 2 * std::numbers::pi_v<float> * i / N;
            local.push_back({r.center().x + std::cos(a) * r.width / 2, r.center().y + std::sin(a) * r.height / 2});
        }
    } else if (kind == SpriteKind::Rounded || IsCardFace(kind)) {
        float rad = SpriteAtlas::ROUNDED_RADIUS * std::min(std::abs(r.width), std::abs(r.height));
        // The order matches the arcs below: corner c starts at c quarter turns, so top right
        // covers 0 to 90 degrees, top left 90 to 180, and so on. The outline then runs round in
        // one direction without crossing itself.
        const Vector2 centres[4] = {{r.xMax() - rad, r.yMax() - rad}, {r.x + rad, r.yMax() - rad},
                                    {r.x + rad, r.y + rad}, {r.xMax() - rad, r.y + rad}};
        constexpr int SEG = 6;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= SEG; ++i) {
                // Both ends of an arc are included, giving 7 points a corner and 28 in all; the
                // straight sides come from joining one arc's end to the next one's start.
                float a = std::numbers::pi_v<float> / 2 * (c + float(i) / SEG);
                local.push_back({centres[c].x + std::cos(a) * rad, centres[c].y + std::sin(a) * rad});
            }
    } else {
        local = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    }
    Polygon poly;
    // Colour and texture coordinates are constants, so the signature follows the outline alone.
    for (Vector2 p : local) poly.push_back({ToTarget(m.Apply(p)), {255, 255, 255, 255}, {0, 0}});
    return poly;
}

// Finds a local rect that the image is sure to cover with full alpha, so that Visit can leave out
// the shadow beneath it. On false, out must not be used.
bool SceneWalk::OpaqueCore(const SceneObject& o, const engine::Image& image, engine::Rect& out) {
    if (image.color.a < 1 || (image.type == engine::ImageType::Filled && image.fillAmount < 1)) return false;
    engine::Rect r = o.rect();
    switch (SpriteKindOf(image.sprite)) {
        case SpriteKind::Plain: out = r; return true;
        case SpriteKind::Rounded: {
            float rad = SpriteAtlas::ROUNDED_RADIUS * std::min(std::abs(r.width), std::abs(r.height));
            // Moved in by the radius on all four sides, which leaves the see-through corners
            // outside. A rect no wider or higher than two radii has nothing left.
            out = {r.x + rad, r.y + rad, r.width - 2 * rad, r.height - 2 * rad};
            // The middle cross of a nine-slice is opaque too; its centre is enough here.
            return out.width > 0 && out.height > 0;
        }
        default: return false;  // the circle and the card faces, which have see-through parts
    }
}

engine::Rect SceneWalk::ImageRect(const SceneObject& o, const engine::Image& image) {
    engine::Rect r = o.rect();
    if (SpriteKindOf(image.sprite) == SpriteKind::Circle && image.preserveAspect) {
        // A circle keeping its aspect: the largest square, centred.
        float side = std::min(r.width, r.height);
        // A rect 200 wide and 80 high at x 0 gives a square of 80 at x 60. DrawImage and
        // WholeImage both start from this rect, so they agree on the shape.
        r = {r.center().x - side / 2, r.center().y - side / 2, side, side};
    }
    return r;
}

// Draws the image as one piece when WholeImage takes it, otherwise as cropped quads. The hidden
// rect is in local units before the offset; it saves filling and does not change the look, so the
// whole-image path can ignore it.
void SceneWalk::DrawImage(const SceneObject& o, const engine::Image& image, const Affine& m, Vector2 offset,
                              engine::Color color, const engine::Rect* hidden) {
    if (color.a <= 0) return;
    if (wholeImages_ && WholeImage(o, image, m, offset, color, nullptr)) return;
    const SpriteKind kind = SpriteKindOf(image.sprite);
    const engine::Rect r = ImageRect(o, image);
    engine::Rect fill;
    if (!FillRect(image, r, fill)) return;
    const Color c = ToPixel(color);
    SpriteUV uv = SpriteAtlas::Region(kind);
    uv.v0 *= spriteV_;
    uv.v1 *= spriteV_;

    // Texture v runs downwards, local y upwards: a rect's bottom samples v1.
    // Flat areas (plain images, the middle cross of a rounded one) go
    // untextured; Emit has them sample the atlas's white block.
    const Picture flat;
    // Draws the part of a rect that lies within the fill. Texture coordinates come from the
    // position within the part, so a fill of a quarter shows a quarter of the picture instead of
    // squeezing all of it.
    auto drawCropped = [&](engine::Rect part, float u0, float v0, float u1, float v1, const Picture& picture) {
        float x0 = std::max(part.x, fill.x), x1 = std::min(part.xMax(), fill.xMax());
        float y0 = std::max(part.y, fill.y), y1 = std::min(part.yMax(), fill.yMax());
        // Also keeps a part without width or height from reaching the divisions below.
        if (x1 <= x0 || y1 <= y0) return;
        auto u = [&](float x) { return u0 + (u1 - u0) * (x - part.x) / part.width; };
        auto v = [&](float y) { return v0 + (v1 - v0) * (y - part.y) / part.height; };
        auto piece = [&](float px0, float py0, float px1, float py1) {
            if (px1 > px0 && py1 > py0)
                Quad(m, offset, {px0, py0, px1 - px0, py1 - py0}, u(px0), v(py0), u(px1), v(py1), c, picture);
        };
        if (!hidden || hidden->x >= x1 || hidden->xMax() <= x0 || hidden->y >= y1 || hidden->yMax() <= y0) {
            piece(x0, y0, x1, y1);
            return;
        }
        // What the hidden rect leaves: bands below and above, then left and right of it.
        float hy0 = std::max(y0, hidden->y), hy1 = std::min(y1, hidden->yMax());
        // With a part from 0 to 100 and a hidden rect from 20 to 80 both ways, these are
        // full-width bands at 0 to 20 and 80 to 100, then two side pieces 20 wide and 60 high.
        // They don't overlap, as a translucent shadow would otherwise be blended twice there.
        piece(x0, y0, x1, hy0);
        piece(x0, hy1, x1, y1);
        // The clamps here and below handle a hidden rect that reaches past the part: the side
        // piece gets no width, and piece drops it.
        piece(x0, hy0, std::max(x0, hidden->x), hy1);
        piece(std::min(x1, hidden->xMax()), hy0, x1, hy1);
    };

    if (kind == SpriteKind::Plain) {
        drawCropped(fill, uv.u0, uv.v1, uv.u1, uv.v0, flat);
    } else if (kind == SpriteKind::Circle || IsCardFace(kind)) {
        drawCropped(r, uv.u0, uv.v1, uv.u1, uv.v0, back_.Atlas());
    } else {
        float rad = SpriteAtlas::ROUNDED_RADIUS * std::min(std::abs(r.width), std::abs(r.height));
        float bu = (uv.u1 - uv.u0) * SpriteAtlas::ROUNDED_BORDER, bv = (uv.v1 - uv.v0) * SpriteAtlas::ROUNDED_BORDER;
        // Cuts the rect into a nine-slice: the corners keep the radius as their size and the
        // middle strips take the rest. The v values run from v1 to v0 because the y values rise.
        const float xs[4] = {r.x, r.x + rad, r.xMax() - rad, r.xMax()};
        const float ys[4] = {r.y, r.y + rad, r.yMax() - rad, r.yMax()};
        const float us[4] = {uv.u0, uv.u0 + bu, uv.u1 - bu, uv.u1};
        const float vs[4] = {uv.v1, uv.v1 - bv, uv.v0 + bv, uv.v0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // When the radius takes up half a side, the middle strip has no extent and is
                // skipped.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                drawCropped({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j], us[i + 1],
                            vs[j + 1], i == 1 || j == 1 ? flat : back_.Atlas());
            }
    }
}

// True means the image is dealt with, also when nothing of it can be seen; false asks the caller
// to draw it some other way. With a shadow given, the image and its shadow go out as one piece.
bool SceneWalk::WholeImage(const SceneObject& o, const engine::Image& image, const Affine& m, Vector2 offset,
                           engine::Color color, const ShadowLook* shadow) {
    // An upright image other than a flat one is one piece (for the
    // rasteriser, one cached sprite); a rounded one as a nine-slice.
    const SpriteKind kind = SpriteKindOf(image.sprite);
    if (kind == SpriteKind::Plain || m.b != 0 || m.c != 0) return false;
    const engine::Rect r = ImageRect(o, image);
    engine::Rect fill;
    // An empty fill is done with when there is no shadow. With one, the caller falls back to
    // DrawImage, which finds the same empty fill and draws neither.
    if (!FillRect(image, r, fill)) return !shadow;
    const bool whole = fill.x == r.x && fill.y == r.y && fill.width == r.width && fill.height == r.height;
    // The rasteriser's combined sprite tints the image at full alpha over its shadow, so a
    // translucent image can't use it. A partly filled one also goes the separate way.
    if (shadow && (color.a < 1 || !whole)) return false;
    auto pixelRect = [&](engine::Rect local) {
        Point a = ToTarget(m.Apply({local.x + offset.x, local.y + offset.y}));
        Point b = ToTarget(m.Apply({local.xMax() + offset.x, local.yMax() + offset.y}));
        // The edges are rounded, not the width, so images that share an edge meet without a gap:
        // 10.4 to 20.6 becomes 10 to 21, 11 wide. Taking min and max copes with mirrored scales.
        const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
        const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
        const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
        const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
        return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    // Tested before pixelRect turns the corners into ints, as NaN and huge values have no useful
    // int. The limit of 1e8 fits one with room to spare.
    for (Vector2 p : {Vector2{r.x, r.y}, Vector2{r.xMax(), r.yMax()}, Vector2{fill.x, fill.y},
                      Vector2{fill.xMax(), fill.yMax()}}) {
        const Point t = ToTarget(m.Apply({p.x + offset.x, p.y + offset.y}));
        if (!std::isfinite(t.x) || !std::isfinite(t.y) || std::abs(t.x) > 1e8f || std::abs(t.y) > 1e8f)
            return true;  // a broken or runaway transform: nothing to show
    }
    const Rect rect = pixelRect(r), crop = pixelRect(fill);
    if (rect.w <= 0 || rect.h <= 0 || crop.w <= 0 || crop.h <= 0 || color.a <= 0) return true;
    SpriteUV uv = SpriteAtlas::Region(kind);
    const float tw = float(SpriteAtlas::WIDTH), th = float(atlasHeight_);
    // Local x runs right and y up; a negative scale mirrors.
    const float uLeft = (m.a >= 0 ? uv.u0 : uv.u1) * tw, uRight = (m.a >= 0 ? uv.u1 : uv.u0) * tw;
    const float vTop = (m.d >= 0 ? uv.v0 : uv.v1) * th, vBottom = (m.d >= 0 ? uv.v1 : uv.v0) * th;
    int borderW = 0, borderH = 0;
    float borderU = 0, borderV = 0;
    if (kind == SpriteKind::Rounded) {
        const float rad = SpriteAtlas::ROUNDED_RADIUS * std::min(std::abs(r.width), std::abs(r.height));
        // The border is measured twice: here in target pixels and below in texels. A radius of 12
        // at scale 1.5 covers 18 pixels whatever the texels number, which keeps the corners from
        // stretching with the panel.
        borderW = static_cast<int>(std::lround(rad * std::abs(m.a)));
        borderH = static_cast<int>(std::lround(rad * std::abs(m.d)));
        borderU = (uv.u1 - uv.u0) * SpriteAtlas::ROUNDED_BORDER * tw;
        borderV = (uv.v1 - uv.v0) * SpriteAtlas::ROUNDED_BORDER * th;
    }
    const Color c = ToPixel(color);
    ImagePiece piece{rect, crop, uLeft, vTop, uRight, vBottom, borderU, borderV, borderW, borderH, c,
                     shadow != nullptr, 0, 0, {0, 0, 0, 0}};
    if (shadow) {
        // The offset in target pixels: y runs down there.
        piece.shadowDx = static_cast<int>(std::lround(m.a * shadow->distance.x));
        // A distance of -4 in y at scale 1 means 4 local units down, which is +4 in the target.
        piece.shadowDy = static_cast<int>(std::lround(-m.d * shadow->distance.y));
        piece.shadowColor = ToPixel(shadow->color);
    }
    const Color& sc = piece.shadowColor;
    // Plain ints leave no padding bytes that could differ between equal frames. The two sign tests
    // stand for mirroring, which swaps the texture coordinates but leaves the rect as it is.
    const std::int32_t record[] = {rect.x, rect.y, rect.w, rect.h, crop.x, crop.y, crop.w, crop.h,
                                   static_cast<std::int32_t>(kind), static_cast<std::int32_t>(clips_.size()),
                                   c.r | c.g << 8 | c.b << 16 | c.a << 24, m.a < 0, m.d < 0, piece.shadowDx,
                                   piece.shadowDy, sc.r | sc.g << 8 | sc.b << 16 | sc.a << 24};
    signature_ = hash::MixBytes(signature_, record, sizeof record);
    back_.WholeImage(piece);
    return true;
}

// Sends one local rect through the transform as a four-cornered polygon. It is built in scratchB_
// to spare an allocation, so nothing may reuse that polygon until Emit returns.
void SceneWalk::Quad(const Affine& m, Vector2 offset, engine::Rect r, float u0, float v0, float u1, float v1,
                     Color color, const Picture& picture) {
    auto at = [&](float x, float y, float u, float v) {
        return Vertex{ToTarget(m.Apply({x + offset.x, y + offset.y})), color, {u, v}};
    };
    Polygon& poly = scratchB_;
    poly.clear();
    // The corners run bottom left, top left, top right, bottom right, the order that
    // DrawnInWholePixels and AxisAligned compare them in.
    poly.push_back(at(r.x, r.y, u0, v0));
    poly.push_back(at(r.x, r.yMax(), u0, v1));
    poly.push_back(at(r.xMax(), r.yMax(), u1, v1));
    poly.push_back(at(r.xMax(), r.y, u1, v0));
    Emit(poly, picture);
}

void SceneWalk::Emit(Polygon& poly, const Picture& picture) {
    const Box b = BoundsOf(poly);
    // Pieces wholly outside the area, or just touching its edge, are dropped before they are
    // hashed, so movement out there leaves the signature alone.
    if (b.x1 <= area_.x || b.x0 >= area_.x + area_.w || b.y1 <= area_.y || b.y0 >= area_.y + area_.h) return;
    // The clip depth tells a piece inside a mask from the same piece outside it; Visit hashes the
    // mask's shape.
    const std::uint64_t clip = clips_.size();
    if (wholeImages_ && DrawnInWholePixels(poly)) {
        // Our rasteriser puts an upright rect on whole pixels: the corners
        // it rounds to are what it draws, so a piece that moves by less than
        // a pixel (a label on a pulsing button) leaves the picture as it was.
        Vertex drawn[4];
        // Left edges at 10.3 and 10.4 both give 10 and so the same signature, while 10.6 gives 11
        // and a new one.
        for (int i = 0; i < 4; ++i)
            drawn[i] = {{std::round(poly[i].position.x), std::round(poly[i].position.y)}, poly[i].color,
                        poly[i].texCoord};
        signature_ = hash::MixBytes(signature_, drawn, sizeof drawn);
    } else {
        signature_ = hash::MixBytes(signature_, poly.data(), poly.size() * sizeof(Vertex));
    }
    signature_ = hash::MixBytes(signature_, &picture.id, sizeof picture.id);
    signature_ = hash::MixBytes(signature_, &clip, sizeof clip);
    // Comes after the hashing, as the back end gets the polygon by a non-const reference and may
    // change it.
    back_.Piece(poly, picture);
}

// --- text ---------------------------------------------------------------------------

void SceneWalk::DrawText(const SceneObject& o, const engine::Text& text, const Affine& m, Vector2 offset,
                         engine::Color color, bool shadow) {
    // Checked before anything is laid out, so LayoutText and TextEntryFor can use fonts_ without
    // testing it.
    if (color.a <= 0 || text.text.empty() || !fonts_ || !fonts_->Available()) return;
    // Pixels per local unit: glyphs are rasterised at the size they appear on screen.
    float scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    // The scale is the root of the area factor: stretched by 2 and squeezed by 0.5 gives 1. Near
    // zero there is nothing to see, and PlaceText divides by it.
    if (scale <= 1e-4f) return;
    const TextLayout& layout = LayoutText(o, text, scale);
    for (const TextPiece& piece : layout.pieces) {
        const TextEntry* entry = TextEntryFor(piece);
        // A piece that could not be rendered gives null the first time. Later its entry is found
        // in the cache with a flat picture, which the second test skips.
        if (!entry || entry->picture.picture.flat()) continue;
        const TextPicture& tex = entry->picture;
        engine::Color c = color;
        // A colour from a tag replaces the text's colour but still fades with it: alphas of 0.5
        // and 0.5 give 0.25.
        if (piece.hasColor && !shadow) c = {piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a};
        signature_ = hash::MixBytes(signature_, piece.text.data(), piece.text.size());
        engine::Rect local = piece.local;
        if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
            // Unrotated: put the glyphs on whole pixels at their raster size,
            // which keeps them sharp.
            const int tw = tex.region.w, th = tex.region.h;
            Point p = ToTarget(m.Apply({local.x + offset.x, local.yMax() + offset.y}));
            // The top left corner is what gets rounded; the picture's height is then added to find
            // the bottom, as world y counts from there. A corner at 10.4, 20.7 becomes 10, 21, and
            // a picture 30 high ends at 51.
            Point snapped{std::round(p.x), std::round(p.y)};
            Vector2 worldMin{snapped.x - area_.x, area_.y + area_.h - (snapped.y + th)};
            Affine inv;
            if (m.Invert(inv)) {
                Vector2 l = inv.Apply(worldMin);
                // Undoes the transform and the offset that Quad will apply again. A picture 30
                // pixels wide at scale 1.5 becomes 20 local units, which Quad brings back to 30.
                local = {l.x - offset.x, l.y - offset.y, tw / m.a, th / m.d};
            }
        }
        // The local min corner samples the region's bottom left.
        float u0 = 0, v0 = 1, u1 = 1, v1 = 0;
        // A packed text is a region of the atlas, so its pixels are divided by the atlas's size; a
        // picture of its own is used from edge to edge.
        if (tex.packed) {
            const Rect& g = tex.region;
            u0 = float(g.x) / SpriteAtlas::WIDTH, u1 = float(g.x + g.w) / SpriteAtlas::WIDTH;
            v0 = float(g.y + g.h) / atlasHeight_, v1 = float(g.y) / atlasHeight_;
        }
        Quad(m, offset, local, u0, v0, u1, v1, ToPixel(c), tex.picture);
    }
}

// Tries the cheapest way first: the memo's layout if nothing changed, then its pixel layout placed
// anew, then a layout shared through layouts_, and last a fresh one.
const SceneWalk::TextLayout& SceneWalk::LayoutText(const SceneObject& o, const engine::Text& t, float scale) {
    const engine::Rect r = o.rect();
    // The box and the scale exactly: a layout placed for a scale a little
    // off puts the glyphs a pixel off now and then once they are snapped.
    const std::uint32_t boxWidth = Bits(r.width), boxHeight = Bits(r.height), scaled = Bits(scale);
    // Memos are found by the text's address, which another text may take over later. That is why
    // the contents and the style are compared too before a memo is used.
    TextMemo& memo = textMemos_[&t];
    if (memo.layout && memo.text == t.text && memo.fontSize == t.fontSize && memo.alignment == int(t.alignment) &&
        memo.bold == t.bold && memo.rich == t.richText && memo.width == boxWidth && memo.height == boxHeight &&
        memo.scale == scaled) {
        memo.layout->lastUsed = build_;
        return *memo.layout;
    }
    // The same text and style as the memo's pixel layout, at a scale and in
    // a box where that layout still holds: placing it again gives what
    // laying it out afresh would.
    bool holds = memo.placeable && memo.text == t.text && memo.fontSize == t.fontSize &&
                 memo.alignment == int(t.alignment) && memo.bold == t.bold && memo.rich == t.richText &&
                 std::max(1, static_cast<int>(std::lround(t.fontSize * scale))) == memo.basePixels;
    // Rounded pixel sizes decide the glyphs: a run of size 20 is 20 pixels at scale 1.02 but 21 at
    // 1.03, where the layout no longer holds.
    for (std::size_t i = 0; holds && i < memo.runSizes.size(); ++i)
        holds = std::max(1, static_cast<int>(std::lround(memo.runSizes[i] * scale))) == memo.runPixels[i];
    // The line breaks stay the same from fitsFrom up to, but not including, breaksBelow. With 180
    // and 230, a box of 200 pixels keeps them, while at 230 the next word would fit on the line
    // above.
    holds = holds && !(memo.fitsFrom > r.width * scale) && memo.breaksBelow > r.width * scale;
    memo.width = boxWidth, memo.height = boxHeight, memo.scale = scaled;
    if (holds) {
        // The same text and style: only the box or the scale moved.
        if (memo.placedFrom != memo.source) {
            // The pieces are copied once per source; after that PlaceText rewrites just their
            // rects, and the picture entries they remember stay in use.
            memo.placed.pieces = memo.source->pieces;
            memo.placedFrom = memo.source;
        }
        memo.source->lastUsed = build_;  // kept while placed from
        memo.layout = &memo.placed;
        PlaceText(memo, r, scale, int(t.alignment), memo.placed);
        return memo.placed;
    }
    std::string key = LayoutKey(t, r, scale);
    memo.text = t.text;
    memo.fontSize = t.fontSize, memo.alignment = int(t.alignment), memo.bold = t.bold, memo.rich = t.richText;
    memo.layout = nullptr;
    memo.placeable = holds;
    auto found = layouts_.find(key);
    if (found != layouts_.end()) {
        // Texts alike in words, style, box and scale share this layout. The memo gets no pixel
        // positions of its own here, so a later change of box or scale goes through the key again.
        found->second.lastUsed = build_;
        memo.layout = &found->second;
        return found->second;
    }
    // The memo keeps a pointer to this entry, so whoever erases layouts must clear the memos as
    // well.
    TextLayout& layout = layouts_[key];
    layout.lastUsed = build_;
    memo.layout = &layout;
    if (holds) {
        layout.pieces = memo.source->pieces;
        PlaceText(memo, r, scale, int(t.alignment), layout);
        return layout;
    }
    SceneFonts& fonts = *fonts_;

    struct Token {
        std::string text;  // a word with its trailing spaces
        std::size_t run;
        bool newline;      // a hard break before this token
    };
    std::vector<TextRun> runs = ParseRichText(t.text, t.fontSize, t.bold, t.richText);
    auto pixelSize = [&](const TextRun& run) { return std::max(1, static_cast<int>(std::lround(run.size * scale))); };
    std::vector<Token> tokens;
    // A line break is held back and given to the next token. "a\n\nb" gives "a", an empty token
    // with a break and "b" with a break, so three lines.
    bool pendingBreak = false;
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
        const std::string& s = runs[ri].text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                if (pendingBreak) tokens.push_back({"", ri, true});  // an empty line
                pendingBreak = true;
                ++i;
                continue;
            }
            // Takes the word first and then its spaces. A run that starts with spaces gives a
            // token of spaces alone, so the loop still moves on.
            std::size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\n') ++end;
            while (end < s.size() && s[end] == ' ') ++end;
            tokens.push_back({s.substr(i, end - i), ri, pendingBreak});
            pendingBreak = false;
            i = end;
        }
    }
    // A break at the very end still opens an empty line, which counts towards the block's height.
    if (pendingBreak) tokens.push_back({"", runs.empty() ? 0 : runs.size() - 1, true});

    auto width = [&](const std::string& s, std::size_t run) {
        SceneFonts::Font f = fonts.Find(pixelSize(runs[run]), runs[run].bold, s);
        return f && !s.empty() ? TextSize(f, s).w : 0;
    };
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };

    // Lines of pieces (runs of one style), wrapped at the rect's width.
    struct Line {
        std::vector<std::pair<std::string, std::size_t>> pieces;
        int width = 0;
    };
    std::vector<Line> lines(1);
    const float maxWidth = r.width * scale;
    // These note the range of box widths that would give the same breaks, so that later frames can
    // reuse the layout. If no break ever depended on the width, they stay infinite.
    float fitsFrom = -INFINITY, breaksBelow = INFINITY;
    for (const Token& tok : tokens) {
        if (tok.newline) lines.emplace_back();
        if (tok.text.empty()) continue;
        Line& line = lines.back();
        // Spaces after a word may hang over the edge: with a limit of 100 and a line at 60, a word
        // of 40 still fits whatever spaces follow it.
        int tokWidth = width(trimmed(tok.text), tok.run);
        if (!line.pieces.empty()) {
            const float needs = static_cast<float>(line.width + tokWidth);
            if (needs > maxWidth)
                breaksBelow = std::min(breaksBelow, needs);
            else
                fitsFrom = std::max(fitsFrom, needs);
        }
        // A first word always stays on its line, so one wider than the box sticks out instead of
        // leaving an empty line above it.
        if (!line.pieces.empty() && line.width + tokWidth > maxWidth) lines.emplace_back();
        Line& cur = lines.back();
        // Neighbouring words of one run are joined, so they are rendered and drawn as one picture.
        if (!cur.pieces.empty() && cur.pieces.back().second == tok.run)
            cur.pieces.back().first += tok.text;
        else
            cur.pieces.push_back({tok.text, tok.run});
        cur.width += width(tok.text, tok.run);
    }

    SceneFonts::Font baseFont = fonts.Find(std::max(1, static_cast<int>(std::lround(t.fontSize * scale))), t.bold);
    // Without a base font the layout stays empty, and it is kept like that under its key.
    if (!baseFont) return layout;
    struct Placed {
        TextPiece piece;
        float x, top, w, h;  // pixels from the block's top-left
    };
    std::vector<Placed> placed;
    float blockTop = 0, blockWidth = 0;
    std::vector<std::pair<std::size_t, float>> lineSpans;  // first placed index, line width
    for (Line& line : lines) {
        // Spaces at a line's end would push centred and right-aligned text to the left.
        if (!line.pieces.empty()) line.pieces.back().first = trimmed(line.pieces.back().first);
        int ascent = 0, skip = 0;
        for (auto& [s, run] : line.pieces) {
            SceneFonts::Font f = fonts.Find(pixelSize(runs[run]), runs[run].bold, s);
            if (!f) continue;
            ascent = std::max(ascent, fonts.Ascent(f));
            skip = std::max(skip, fonts.LineSkip(f));
        }
        // An empty line takes its height from the text's own font, so blank lines keep their
        // space.
        if (line.pieces.empty()) {
            ascent = fonts.Ascent(baseFont);
            skip = fonts.LineSkip(baseFont);
        }
        std::size_t first = placed.size();
        float x = 0;
        for (auto& [s, run] : line.pieces) {
            SceneFonts::Font f = fonts.Find(pixelSize(runs[run]), runs[run].bold, s);
            if (!f || s.empty()) continue;
            const SceneFonts::Extent size = TextSize(f, s);
            const int w = size.w, h = size.h;
            TextPiece piece{s, pixelSize(runs[run]), runs[run].bold, runs[run].hasColor, runs[run].color, {}};
            // Pieces on a line share a baseline: beside an ascent of 20, one of 12 starts 8 pixels
            // lower.
            placed.push_back({piece, x, blockTop + float(ascent - fonts.Ascent(f)), float(w), float(h)});
            x += w;
        }
        // Recorded for empty lines too; their first index is the same as the next line's, so
        // PlaceText finds no pieces for them.
        lineSpans.push_back({first, x});
        blockWidth = std::max(blockWidth, x);
        blockTop += skip;
    }

    memo.spots.clear();
    for (Placed& p : placed) {
        // The spots and the layout's pieces run in step, and PlaceText pairs them by index.
        memo.spots.push_back({p.x, p.top, p.w, p.h});
        layout.pieces.push_back(std::move(p.piece));
    }
    memo.lineSpans = std::move(lineSpans);
    memo.blockTop = blockTop;
    memo.runSizes.clear();
    memo.runPixels.clear();
    for (const TextRun& run : runs) {
        memo.runSizes.push_back(run.size);
        // Kept beside the sizes so that a later scale can be tested by rounding again, without
        // parsing the text.
        memo.runPixels.push_back(pixelSize(run));
    }
    memo.basePixels = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
    memo.fitsFrom = fitsFrom, memo.breaksBelow = breaksBelow;
    memo.source = &layout;
    memo.placeable = true;
    PlaceText(memo, r, scale, int(t.alignment), layout);
    return layout;
}

// Turns the memo's pixel positions into local rects for this box and scale, touching nothing else
// in the pieces. An alignment of 5 is column 2 in row 1: right, halfway up.
void SceneWalk::PlaceText(const TextMemo& memo, engine::Rect r, float scale, int alignment, TextLayout& layout) {
    // Alignment in local units.
    const int column = alignment % 3, row = alignment / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const auto& lineSpans = memo.lineSpans;
    float blockHeight = memo.blockTop / scale;
    // Local y runs upwards, so this is the block's upper edge. In a box from 0 to 100, a block 40
    // high starts at 100, 70 or 40.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight / 2 : r.y + blockHeight;
    for (std::size_t li = 0; li < lineSpans.size(); ++li) {
        std::size_t end = li + 1 < lineSpans.size() ? lineSpans[li + 1].first : memo.spots.size();
        float lineWidth = lineSpans[li].second / scale;
        float left = column == 0 ? r.x : column == 1 ? r.center().x - lineWidth / 2 : r.xMax() - lineWidth;
        for (std::size_t i = lineSpans[li].first; i < end; ++i) {
            const TextMemo::Spot& p = memo.spots[i];
            layout.pieces[i].local = {left + p.x / scale, top - (p.top + p.h) / scale, p.w / scale, p.h / scale};
        }
    }
}

SceneFonts::Extent SceneWalk::TextSize(SceneFonts::Font font, const std::string& text) {
    // A label that scales is laid out afresh every frame; its words' sizes
    // at each pixel size are the same every time.
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    // The font's address takes a fixed number of bytes, so the text can follow it without a
    // separator.
    key += text;
    auto [it, added] = textSizes_.try_emplace(std::move(key));
    if (added) it->second = fonts_->Size(font, text);
    return it->second;
}

const SceneWalk::TextEntry* SceneWalk::TextEntryFor(const TextPiece& piece) {
    // The generation is compared before the pointer is followed, as the entry may have been erased
    // since.
    if (piece.entry && piece.entryGeneration == entryGeneration_) {
        piece.entry->lastUsed = build_;
        return piece.entry;
    }
    // Bold "Hello" at 24 pixels has the key "24b:Hello". No colour is in it, because the picture
    // is white and tinted when drawn.
    std::string key = std::to_string(piece.pixelSize) + (piece.bold ? "b:" : "r:") + piece.text;
    auto it = textEntries_.find(key);
    if (it != textEntries_.end()) {
        it->second.lastUsed = build_;
        piece.entry = &it->second;
        piece.entryGeneration = entryGeneration_;
        return &it->second;
    }
    // Made before rendering, so a failure leaves an entry behind and is not tried again each frame
    // while that entry lasts.
    TextEntry& entry = textEntries_[key];
    entry.lastUsed = build_;
    // The same face the layout measured the piece in.
    SceneFonts::Font font = fonts_->Find(piece.pixelSize, piece.bold, piece.text);
    if (!font) return nullptr;
    // White glyphs, tinted per piece, so one picture serves every colour.
    PixelBuffer white = fonts_->Render(font, piece.text);
    if (white.empty() || !back_.MakeTextPicture(std::move(white), entry.picture)) return nullptr;
    // Counted on success alone; Free takes the same number off again.
    textBytes_ += entry.picture.bytes;
    piece.entry = &entry;
    piece.entryGeneration = entryGeneration_;
    return &entry;
}

void SceneWalk::EvictUnused() {
    // Whatever the last few pictures did not use goes; idle frames keep
    // everything they show. Rendered pieces stay longer: a pulsing label's
    // sizes come round again every few seconds, while a layout made at one
    // scale seldom does.
    constexpr std::uint64_t KEEP_LAYOUTS = 120, KEEP_TEXTURES = 600;
    // A label that scales in makes a piece at every size it passes: beyond
    // the budget, what this picture did not use goes at once.
    if (textBytes_ > TEXT_BUDGET) {
        for (auto it = textEntries_.begin(); it != textEntries_.end();) {
            // Entries this picture shows are kept even when they alone exceed the budget.
            if (it->second.lastUsed != build_) {
                Free(it->second);
                it = textEntries_.erase(it);
                ++entryGeneration_;
            } else {
                ++it;
            }
        }
    }
    // The sweep runs in one build out of 60, so entries outlive their limit a little: a layout
    // last used in build 100 is 80 old in build 180 and stays, then 140 old in build 240 and goes.
    if (build_ % 60 != 0) return;
    bool erased = false;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        const bool old = build_ - it->second.lastUsed > KEEP_LAYOUTS;
        erased = erased || old;
        it = old ? layouts_.erase(it) : std::next(it);
    }
    // The memos may point at what went, and at texts long gone.
    if (erased || textMemos_.size() > layouts_.size() * 2 + 64) textMemos_.clear();
    // The sizes carry no stamp to tell old from new, so all go at once and are measured again as
    // needed.
    if (textSizes_.size() > MAX_TEXT_SIZES) textSizes_.clear();
    for (auto it = textEntries_.begin(); it != textEntries_.end();) {
        if (build_ - it->second.lastUsed > KEEP_TEXTURES) {
            Free(it->second);
            it = textEntries_.erase(it);
            // Layouts that outlived this entry may still point at it; the new generation sends
            // them back to the lookup by key.
            ++entryGeneration_;
        } else {
            ++it;
        }
    }
}

}  // namespace platform::raster
