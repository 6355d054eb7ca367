/*
 * Draws a frame of flat, image and quad pieces into plain pixels, repainting just what differs
 * from the frame before. Begin empties the lists, then AddClip, Fill, Image, NineSlice and Quad
 * queue pieces from back to front, and Finish does the drawing. Finish asks FindDamage for the
 * changed rects by comparing hashed sums per tile, gathers opaque occluders, and cuts the rects at
 * band edges into units. Lanes, the calling thread being lane 0, take units from a shared counter,
 * draw them with Draw and Spans into a band buffer of their own, and copy the rows to the target.
 */
#include "platform/raster/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <system_error>

#include "platform/raster/Hash.h"
#include "platform/raster/RasterPixels.h"

namespace platform::raster {

using namespace ops;

namespace {

// Occluders smaller than this save less than they cost to test.
constexpr int MIN_OCCLUDER_PIXELS = 256;
// Larger textured rects are sampled per pixel instead of cached.
constexpr long long MAX_SPRITE_PIXELS = 4ll << 20;
constexpr int MAX_SPRITE_SIDE = 16384;  // runs keep 16-bit columns

// The product is taken in 64 bits, so large sides cannot overflow it. The limit itself still
// passes: 4096 x 1024 is exactly MAX_SPRITE_PIXELS and is kept, 4097 x 1024 is not.
bool TooBigToKeep(int w, int h) {
    return static_cast<long long>(w) * h > MAX_SPRITE_PIXELS || w > MAX_SPRITE_SIDE || h > MAX_SPRITE_SIDE;
}

// The pixels of row y whose centres lie inside a convex polygon.
std::pair<int, int> PolygonSpan(const SoftwareRaster::Point* p, std::size_t n, int y) {
    const float yc = y + 0.5f;
    float lo = 1e30f, hi = -1e30f;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % n];
        // Skips edges with both ends on the same side of the row's centre line. A horizontal edge
        // falls under this too, so the division below cannot be by zero, and a corner exactly on
        // the line counts as above it for both of its edges.
        if ((a.y <= yc) == (b.y <= yc)) continue;
        float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    // No edge crossed the row, so lo and hi still hold their start values, which must not reach
    // the casts below.
    if (lo > hi) return {0, 0};
    // Half-open, from the first centre at or right of lo to the first at or right of hi. With lo =
    // 2.5 and hi = 5.5 this gives {2, 5}: pixels 2, 3 and 4. Two polygons sharing an edge
    // therefore neither overlap nor leave a gap along it.
    return {static_cast<int>(std::ceil(lo - 0.5f)), static_cast<int>(std::ceil(hi - 0.5f))};
}

// Pieces with a NaN or an infinity in them (a broken transform) draw nothing.
bool Finite(const SoftwareRaster::Point* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    return true;
}

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The smallest box of whole pixels around the points, with a margin; n must be at least 1. For x
// from 2.3 to 5.1 the box starts at 1 and is 6 wide.
Rect Bounds(const SoftwareRaster::Point* p, std::size_t n) {
    float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
    }
    // Generous by a pixel: spans decide exactly.
    const float big = 1e8f;
    // Casting a float outside int's range is undefined, so far-off points are pulled in first.
    // Widths between the clamped ends still fit in an int.
    x0 = std::clamp(x0, -big, big), x1 = std::clamp(x1, -big, big);
    y0 = std::clamp(y0, -big, big), y1 = std::clamp(y1, -big, big);
    int ix = static_cast<int>(std::floor(x0)) - 1, iy = static_cast<int>(std::floor(y0)) - 1;
    return {ix, iy, static_cast<int>(std::ceil(x1)) + 1 - ix, static_cast<int>(std::ceil(y1)) + 1 - iy};
}

// A premultiplied texel, clamped to `r`.
inline std::uint32_t Texel(const PixelBuffer* s, const Rect& r, int x, int y) {
    // Staying inside `r` keeps neighbours in the same source from bleeding into the edges of the
    // sampled part. `r` must not be empty, or the clamp's limits would cross.
    x = std::clamp(x, r.x, r.x + r.w - 1);
    y = std::clamp(y, r.y, r.y + r.h - 1);
    return s->At(x, y);
}

// Bilinear sample at a continuous point (texel i covers [i, i + 1)).
inline std::uint32_t Sample(const PixelBuffer* s, const Rect& r, float u, float v) {
    // Moves from texel edges to texel centres, so that the whole part names the left texel of the
    // pair. A u of 3.5 becomes 3.0, texel 3 alone; a u of 4.0 becomes 3.5, half of texel 3 and
    // half of texel 4.
    u -= 0.5f, v -= 0.5f;
    const float fu = std::floor(u), fv = std::floor(v);
    const int x = static_cast<int>(fu), y = static_cast<int>(fv);
    // Weights run from 0 to 256 inclusive: a fraction just under 1 rounds up to 256, which stands
    // for the right or lower texel alone.
    const auto wx = static_cast<std::uint32_t>((u - fu) * 256 + 0.5f);
    const auto wy = static_cast<std::uint32_t>((v - fv) * 256 + 0.5f);
    std::uint32_t top = Lerp(Texel(s, r, x, y), Texel(s, r, x + 1, y), wx);
    std::uint32_t bottom = Lerp(Texel(s, r, x, y + 1), Texel(s, r, x + 1, y + 1), wx);
    return Lerp(top, bottom, wy);
}

}  // namespace

// hardware_concurrency may return 0 when it does not know, hence the lower limit of 1. No thread
// starts here; Finish starts the workers with the first frame big enough to share.
SoftwareRaster::SoftwareRaster() {
    // Beyond four, the memory bus is what limits a frame.
    threads_ = HAS_WORKERS ? static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
}

// The workers use this object's members and a joinable std::thread may not be destroyed, so they
// are joined before the members go.
SoftwareRaster::~SoftwareRaster() {
    StopWorkers();
}

// Starts a frame. Clip numbers from AddClip and the items' indices into quads_ and clips_ hold
// until the next call, which empties those lists.
void SoftwareRaster::Begin(Rect area, Color background) {
    ++frame_;
    Evict();
    nextRecent_ = 0;
    area_ = area;
    background_ = background;
    // The backdrop is drawn as an opaque fill and serves as the colour of the bars, so a
    // see-through background is made solid here.
    background_.a = 255;
    items_.clear();
    quads_.clear();
    clips_.clear();
    rearCover_ = -1;
}

// Stores a convex polygon and returns the number that the drawing calls take as `clip`. Fewer than
// three points give -1, the value those calls read as no clip at all. A polygon with a broken
// point still gets a number, but its empty bounds make Spans return before drawing.
int SoftwareRaster::AddClip(const Point* points, std::size_t count) {
    if (count < 3) return -1;
    Clip clip;
    if (Finite(points, count)) {
        clip.points.assign(points, points + count);
        clip.bounds = Bounds(points, count);
    } else {
        clip.bounds = {0, 0, 0, 0};  // shows nothing
    }
    clips_.push_back(std::move(clip));
    return static_cast<int>(clips_.size()) - 1;
}

void SoftwareRaster::Fill(Rect r, Color color, int clip) {
    if (Empty(r) || color.a == 0) return;
    // Say a full cover B sits at index 1, and C and another full cover D follow. D cuts the list
    // back to two entries, dropping C, and is then added at index 2. A later full cover drops D in
    // the same way, so repeated full-screen fills do not pile up.
    if (clip < 0 && color.a == 255 && Intersect(r, area_) == area_) {
        // Opaque over all of the area: nothing since the rearmost such piece
        // can show any more. That one stays, as the bars take its colour.
        if (rearCover_ >= 0)
            items_.resize(static_cast<std::size_t>(rearCover_) + 1);
        else
            rearCover_ = static_cast<std::ptrdiff_t>(items_.size());
    }
    items_.push_back({Kind::Fill, clip, r, r, Premultiplied(color), color.a, nullptr, -1});
}

void SoftwareRaster::Image(Rect r, const Source& source, float uLeft, float vTop, float uRight, float vBottom,
                           Color tint, int clip) {
    // The key takes the tint's colour but not its alpha. The alpha travels in the item and is
    // applied while drawing, so an image that fades in or out keeps the same key from frame to
    // frame.
    const std::uint32_t rgb = Rgb(tint);
    AddImage({source.id, uLeft, vTop, uRight, vBottom, 0, 0, 0, 0, r.w, r.h, rgb}, r, r, source, tint, clip);
}

void SoftwareRaster::NineSlice(Rect r, Rect crop, const Source& source, float uLeft, float vTop,
                               float uRight, float vBottom, float borderU, float borderV, int borderW, int borderH,
                               Color tint, int clip, const Shadow* shadow) {
    // Opposite borders may not overlap: at a width of 50, a border of 30 becomes 25 on both sides.
    // The middle column is then 0 wide and, where the parts are drawn singly, is skipped as empty.
    borderW = std::clamp(borderW, 0, r.w / 2), borderH = std::clamp(borderH, 0, r.h / 2);
    const std::uint32_t rgb = Rgb(tint);
    Key key{source.id, uLeft, vTop, uRight, vBottom, borderU, borderV, borderW, borderH, r.w, r.h, rgb};
    const Rect shown = Intersect(crop, r);
    // The shadow's offset counts towards the size, because image and shadow may share one sprite
    // that spans both rects.
    if (TooBigToKeep(r.w + (shadow ? std::abs(shadow->dx) : 0), r.h + (shadow ? std::abs(shadow->dy) : 0))) {
        // In its nine parts, each a sprite of its own (or sampled, the middle of a huge one).
        auto parts = [&](Rect at, Rect show, Color c) {
            // Borders are measured inwards from both ends, so a mirrored image needs the sign
            // turned. With uLeft = 100, uRight = 60 and borderU = 8 the cuts are 100, 92, 68 and
            // 60.
            const float du = uRight >= uLeft ? 1.0f : -1.0f, dv = vBottom >= vTop ? 1.0f : -1.0f;
            const int xs[4] = {at.x, at.x + borderW, at.x + at.w - borderW, at.x + at.w};
            const int ys[4] = {at.y, at.y + borderH, at.y + at.h - borderH, at.y + at.h};
            const float us[4] = {uLeft, uLeft + du * borderU, uRight - du * borderU, uRight};
            const float vs[4] = {vTop, vTop + dv * borderV, vBottom - dv * borderV, vBottom};
            const std::uint32_t partRgb = Rgb(c);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                    if (Empty(part)) continue;
                    // The key's borders are zero, as a part is a plain stretched piece. That is
                    // what lets AddImage sample a part that is still too big instead of keeping
                    // it.
                    AddImage({source.id, us[i], vs[j], us[i + 1], vs[j + 1], 0, 0, 0, 0, part.w, part.h, partRgb},
                             part, Intersect(show, part), source, c, clip);
                }
        };
        // The shadow's nine parts go in before the image's, since later items cover earlier ones.
        if (shadow && shadow->color.a > 0)
            parts({r.x + shadow->dx, r.y + shadow->dy, r.w, r.h},
                  {shown.x + shadow->dx, shown.y + shadow->dy, shown.w, shown.h}, shadow->color);
        parts(r, shown, tint);
        return;
    }
    // A shared sprite has one alpha and one crop for the whole of it, so it serves just when the
    // image is opaque and uncropped. Otherwise the shadow is queued by a call without a shadow of
    // its own, which ends the recursion, and the image follows at the end of this method.
    if (shadow && shadow->color.a > 0 && (tint.a != 255 || shown != r)) {
        // Not one sprite with its image: the shadow first, on its own.
        NineSlice({r.x + shadow->dx, r.y + shadow->dy, r.w, r.h},
                  {shown.x + shadow->dx, shown.y + shadow->dy, shown.w, shown.h}, source, uLeft, vTop, uRight,
                  vBottom, borderU, borderV, borderW, borderH, shadow->color, clip);
    } else if (shadow && shadow->color.a > 0 && !Empty(r)) {
        // One sprite over both rects: the image's own part is the whole of it.
        const Rect both = Union(r, {r.x + shadow->dx, r.y + shadow->dy, r.w, r.h});
        // The item covers both rects: an image of 100 x 40 with its shadow at (3, 4) makes one of
        // 103 x 44. The key takes the shadow's offset and colour, since these decide what the
        // sprite looks like.
        key.w = both.w, key.h = both.h;
        key.shadowDx = shadow->dx, key.shadowDy = shadow->dy;
        const Color c = shadow->color;
        // The shadow's alpha belongs in the key, unlike the image's. It is above 0 here, so even a
        // black shadow gives a value other than 0, which AddImage reads as having no shadow.
        key.shadowColor = std::uint32_t(c.a) << 24 | Rgb(c);
        AddImage(key, both, both, source, tint, clip);
        return;
    }
    AddImage(key, r, shown, source, tint, clip);
}

void SoftwareRaster::AddImage(const Key& key, Rect r, Rect crop, const Source& source, Color tint,
                              int clip) {
    // Pieces that would show nothing leave before a sprite is looked up or made for them.
    if (Empty(r) || Empty(crop) || tint.a == 0 || !source.pixels) return;
    if (!Finite({key.u0, key.v0, key.u1, key.v1, key.borderU, key.borderV})) return;
    if (TooBigToKeep(r.w, r.h) && key.borderW == 0 && key.borderH == 0 && key.shadowColor == 0) {
        // Too big to keep: sampled per pixel, and only where it shows.
        const Point corners[4] = {{float(r.x), float(r.y)},
                                  {float(r.x), float(r.y + r.h)},
                                  {float(r.x + r.w), float(r.y + r.h)},
                                  {float(r.x + r.w), float(r.y)}};
        // In the same order as the corners: top left, bottom left, bottom right, top right. Quad
        // takes entries 1 and 3 as the neighbours of entry 0, so both arrays must go round alike.
        const Point texture[4] = {{key.u0, key.v0}, {key.u0, key.v1}, {key.u1, key.v1}, {key.u1, key.v0}};
        Quad(corners, texture, source, tint, clip);
        return;
    }
    Sprite* sprite = SpriteFor(key, source);
    // A sprite without runs has no pixel to show. The item keeps a plain pointer to the sprite,
    // which must therefore stay in place until Finish has drawn the frame.
    if (sprite->runs.empty()) return;
    items_.push_back({Kind::Image, clip, r, crop, 0, tint.a, sprite, -1});
}

// Queues a four-sided piece, flat when the source has no pixels. The corners go round the shape,
// with 1 and 3 next to 0. The mapping is solved from corners 0, 1 and 3, so a textured shape has
// to be a parallelogram for corner 2 to meet its texture point.
void SoftwareRaster::Quad(const Point corners[4], const Point texture[4], const Source& source, Color tint,
                          int clip) {
    if (tint.a == 0 || !Finite(corners, 4) || (source.pixels && !Finite(texture, 4))) return;
    // Zeroed because ItemHash reads the map and the texel rect of flat quads too, and leftover
    // values there would look like a change.
    QuadData q{};
    std::copy(corners, corners + 4, q.corners);
    q.source = source.pixels;
    q.sourceId = source.pixels ? source.id : 0;
    if (q.source) {
        // The texture point is affine in the target point: solve it from three corners.
        const float ax = corners[1].x - corners[0].x, ay = corners[1].y - corners[0].y;
        const float bx = corners[3].x - corners[0].x, by = corners[3].y - corners[0].y;
        const float det = ax * by - ay * bx;
        // The two sides are almost in line, so the shape has next to no area and the division by
        // det would blow up.
        if (std::abs(det) < 1e-6f) return;
        // p - c0 = s * a + t * b
        const float sx = by / det, sy = -bx / det, tx = -ay / det, ty = ax / det;
        const float du1 = texture[1].x - texture[0].x, du3 = texture[3].x - texture[0].x;
        const float dv1 = texture[1].y - texture[0].y, dv3 = texture[3].y - texture[0].y;
        Affine& m = q.map;
        // Take corners c0 (10, 20), c1 (10, 40) and c3 (50, 20), with u at 0, 0 and 80. Then det
        // is -800, sy is 0.05 and tx is 0.025, so ux = 80 * 0.025 = 2, uy = 0 and u0 = -20. At x =
        // 30, halfway across, u is 2 * 30 - 20 = 40, half of 80.
        m.ux = du1 * sx + du3 * tx;
        m.uy = du1 * sy + du3 * ty;
        m.u0 = texture[0].x - m.ux * corners[0].x - m.uy * corners[0].y;
        m.vx = dv1 * sx + dv3 * tx;
        m.vy = dv1 * sy + dv3 * ty;
        m.v0 = texture[0].y - m.vx * corners[0].x - m.vy * corners[0].y;
        float u0 = texture[0].x, u1 = u0, v0 = texture[0].y, v1 = v0;
        for (int i = 1; i < 4; ++i) {
            u0 = std::min(u0, texture[i].x), u1 = std::max(u1, texture[i].x);
            v0 = std::min(v0, texture[i].y), v1 = std::max(v1, texture[i].y);
        }
        // Sampling is clamped to these texels, so rounding in the map cannot reach beyond the part
        // that was asked for.
        q.texels = TexelRect(*q.source, u0, v0, u1, v1);
    }
    // A textured quad keeps the bare tint, multiplied into the texels one by one, and its alpha is
    // applied after that. A flat one has its alpha in the colour already.
    const std::uint32_t color = q.source ? Rgb(tint) : Premultiplied(tint);
    quads_.push_back(q);
    // The crop is just the box around the shape; Draw narrows each row to the exact span.
    const Rect bounds = Bounds(corners, 4);
    items_.push_back({Kind::Quad, clip, bounds, bounds, color, tint.a, nullptr, static_cast<int>(quads_.size()) - 1});
}

// --- drawing ------------------------------------------------------------------------

template <class RowFn>
void SoftwareRaster::Spans(Lane& lane, const Item& item, std::size_t index, Rect b, RowFn&& row) {
    // Calls row(y, x0, x1) for the stretches of `b` that lie inside the item's clip and under no
    // later opaque piece. Hidden pixels are thus not drawn at all. The scratch lists belong to the
    // lane, so several threads can run this at once.
    const std::pair<int, int>* clipRows = nullptr;
    int clipTop = 0;
    if (item.clip >= 0) {
        b = Intersect(b, clips_[item.clip].bounds);
        if (Empty(b)) return;
        clipRows = clips_[item.clip].rows.data();
        clipTop = clips_[item.clip].bounds.y;
    }
    auto emit = [&](int y, int x0, int x1) {
        if (clipRows) {
            // The clip's rows count from the top of its bounds: with bounds starting at y = 40,
            // row 43 is entry 3. Finish fills the table before any lane starts.
            const auto& s = clipRows[y - clipTop];
            x0 = std::max(x0, s.first), x1 = std::min(x1, s.second);
        }
        if (x1 > x0) row(y, x0, x1);
    };
    // Later opaque pieces over this one.
    std::vector<Rect>& over = lane.over;
    over.clear();
    if (!occluders_.empty()) {
        // An occluder is listed in every tile it touches. The stamp, new for this call, marks
        // those already looked at, so each is taken once without clearing `seen` between calls.
        const std::uint32_t stamp = ++lane.stamp;
        const int tx0 = std::max(0, (b.x - view_.x) / TILE), ty0 = std::max(0, (b.y - view_.y) / TILE);
        const int tx1 = std::min(tilesX_ - 1, (b.x + b.w - 1 - view_.x) / TILE);
        const int ty1 = std::min(tilesY_ - 1, (b.y + b.h - 1 - view_.y) / TILE);
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx)
                for (std::uint32_t id : tiles_[static_cast<std::size_t>(ty) * tilesX_ + tx]) {
                    const Occluder& o = occluders_[id];
                    // Just pieces later in the order may hide this one. An item's own occluder
                    // carries the same index as the item, so a piece does not hide itself.
                    if (o.index <= index || lane.seen[id] == stamp) continue;
                    lane.seen[id] = stamp;
                    const Rect& r = o.rect;
                    if (r.x >= b.x + b.w || r.x + r.w <= b.x || r.y >= b.y + b.h || r.y + r.h <= b.y) continue;
                    over.push_back(Intersect(r, b));
                }
    }
    if (over.empty()) {
        for (int y = b.y; y < b.y + b.h; ++y) emit(y, b.x, b.x + b.w);
        return;
    }
    // Bands of rows with the same cover.
    std::vector<int>& breaks = lane.breaks;
    // For rows 0 to 32 with one occluder on rows 8 to 20 the breaks are 0, 8, 20 and 32. Inside
    // each of the three bands the cover is constant, so the free columns are worked out once per
    // band and not once per row.
    breaks.clear();
    breaks.push_back(b.y);
    breaks.push_back(b.y + b.h);
    for (const Rect& o : over) {
        breaks.push_back(o.y);
        breaks.push_back(o.y + o.h);
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    auto& cover = lane.cover;
    auto& free = lane.free;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const int ya = breaks[k], yb = breaks[k + 1];
        cover.clear();
        for (const Rect& o : over)
            if (o.y <= ya && o.y + o.h >= yb) cover.push_back({o.x, o.x + o.w});
        // Sorted by left edge, the covers can be swept once. Over columns 0 to 100 with covers
        // 10-40, 20-30 and 35-60, x moves from 0 to 40, stays at 40, then goes to 60, leaving 0-10
        // and 60-100 free. Taking the larger end is what handles a cover nested in another.
        std::sort(cover.begin(), cover.end());
        free.clear();
        int x = b.x;
        for (const auto& [c0, c1] : cover) {
            if (c0 > x) free.push_back({x, c0});
            x = std::max(x, c1);
        }
        if (x < b.x + b.w) free.push_back({x, b.x + b.w});
        for (int y = ya; y < yb; ++y)
            for (const auto& [x0, x1] : free) emit(y, x0, x1);
    }
}

void SoftwareRaster::Draw(Lane& lane, const Item& item, std::size_t index, const Rect& band,
                          std::uint32_t* pixels, int pitch) {
    // An item may reach over many bands; this call draws its share of one unit.
    Rect b = Intersect(item.crop, band);
    if (Empty(b)) return;
    // `pixels` holds the band's rows, the first being band.y.
    auto rowAt = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(y - band.y) * pitch; };
    switch (item.kind) {
        case Kind::Fill: {
            const std::uint32_t c = item.color;
            if (item.alpha == 255)
                Spans(lane, item, index, b, [&](int y, int x0, int x1) { FillRow(rowAt(y) + x0, x1 - x0, c); });
            else
                Spans(lane, item, index, b, [&](int y, int x0, int x1) { BlendSolid(rowAt(y) + x0, x1 - x0, c); });
            break;
        }
        case Kind::Image: {
            const Sprite& s = *item.sprite;
            const std::uint32_t alpha = item.alpha;
            Spans(lane, item, index, b, [&](int y, int x0, int x1) {
                // Runs are kept in the sprite's own coordinates. `dst` is moved by the item's left
                // edge, so a sprite column can index it directly.
                const int sy = y - item.rect.y, sx0 = x0 - item.rect.x, sx1 = x1 - item.rect.x;
                std::uint32_t* dst = rowAt(y) + item.rect.x;
                // rowRuns holds where each row's runs begin, and the next entry is where they end,
                // so the last row needs one entry more than there are rows.
                for (std::uint32_t i = s.rowRuns[sy]; i < s.rowRuns[sy + 1]; ++i) {
                    const Run& r = s.runs[i];
                    const int a = std::max<int>(r.x0, sx0), e = std::min<int>(r.x1, sx1);
                    if (a >= e) {
                        // Runs go from left to right, so once one starts past the stretch the rest
                        // of the row does too. A run that ends before the stretch is merely
                        // skipped.
                        if (r.x0 >= sx1) break;
                        continue;
                    }
                    if (r.kind == RunKind::Solid) {
                        if (alpha == 255)
                            FillRow(dst + a, e - a, r.data);
                        else
                            BlendSolid(dst + a, e - a, Scale(r.data, alpha));
                        continue;
                    }
                    // For a solid run `data` was the colour; for the other kinds it is where the
                    // run's pixels begin in px, and the part cut off at its left is skipped.
                    const std::uint32_t* src = s.px.data() + r.data + (a - r.x0);
                    std::uint32_t* out = dst + a;
                    const int n = e - a;
                    // A run may be copied as it stands just while the item is opaque. Under a
                    // lower alpha the same run has to be blended.
                    if (alpha == 255 && r.kind == RunKind::Copy)
                        std::memcpy(out, src, static_cast<std::size_t>(n) * 4);
                    else
                        BlendRowPadded(out, src, n, alpha);
                }
            });
            break;
        }
        case Kind::Quad: {
            const QuadData& q = quads_[item.quad];
            Spans(lane, item, index, b, [&](int y, int x0, int x1) {
                // The stretch comes from the box around the shape, so it is cut to the shape here.
                // The result may be empty or reversed, and the loops below then do nothing.
                const auto span = PolygonSpan(q.corners, 4, y);
                x0 = std::max(x0, span.first), x1 = std::min(x1, span.second);
                std::uint32_t* row = rowAt(y);
                if (!q.source) {
                    for (int x = x0; x < x1; ++x) row[x] = item.alpha == 255 ? item.color : Over(item.color, row[x]);
                    return;
                }
                const float yc = y + 0.5f;
                for (int x = x0; x < x1; ++x) {
                    const float xc = x + 0.5f;
                    const float u = q.map.ux * xc + q.map.uy * yc + q.map.u0;
                    const float v = q.map.vx * xc + q.map.vy * yc + q.map.v0;
                    // Texels are premultiplied, so the tint and then the item's alpha are
                    // multiplied in before the result goes over what is there.
                    std::uint32_t p = Tint(Sample(q.source, q.texels, u, v), item.color);
                    if (item.alpha != 255) p = Scale(p, item.alpha);
                    row[x] = Over(p, row[x]);
                }
            });
            break;
        }
    }
}

// Run by all active lanes at once. The atomic counter hands a unit to one lane, and a lane that
// finishes early simply takes the next, so uneven units even out. Units do not overlap, so writing
// to the target needs no lock.
void SoftwareRaster::DrawUnits(Lane& lane) {
    for (;;) {
        const int k = nextUnit_.fetch_add(1);
        if (k >= static_cast<int>(units_.size())) return;
        const Unit& unit = units_[k];
        const Rect& r = unit.rect;
        // Rows of the band buffer are indexed by target x; its first row is the unit's first.
        std::uint32_t* rows = lane.band.data();
        // The backdrop has index 0 and items count from 1, the numbering the occluders use.
        // Together, backdrop, items and occluders write every pixel of the unit, so nothing left
        // in the buffer by an earlier unit gets through.
        Draw(lane, backdrop_, 0, r, rows, canvasWidth_);
        for (std::uint32_t i : bandItems_[unit.band]) Draw(lane, items_[i], i + 1, r, rows, canvasWidth_);
        // Just the unit's own columns are copied; the rest of the buffer may hold another unit's
        // pixels.
        for (int y = 0; y < r.h; ++y) {
            std::uint32_t* to = canvasPixels_ + static_cast<std::ptrdiff_t>(r.y + y) * canvasPitch_ + r.x;
            const std::uint32_t* from = rows + static_cast<std::size_t>(y) * canvasWidth_ + r.x;
            if (canvasSwapped_)
                CopyRowSwapped(to, from, r.w);
            else
                StreamRow(to, from, r.w);
        }
    }
}

void SoftwareRaster::Work(std::size_t lane, std::uint64_t seen) {
    // `seen`: the frame before the first this thread draws in.
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Comparing generations makes a wake-up without a new frame harmless, and a frame
            // announced before this thread began to wait is still noticed.
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        // Threads beyond what this frame needs just say they are done.
        if (static_cast<int>(lane) < activeLanes_) {
            // activeLanes_ can be read without the lock: it was set before the generation moved
            // on, and Finish does not return, let alone change it, until busy_ is 0. FinishStores
            // must come before the count goes down, as Finish goes on once it reaches 0.
            DrawUnits(lanes_[lane]);
            FinishStores();
        }
        // Idle workers count down as well, because Finish set busy_ to the number of workers and
        // not of active lanes.
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

void SoftwareRaster::StopWorkers() {
    {
        // Set under the lock, so that a worker between testing the condition and falling asleep
        // cannot miss it.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    // Workers started later would otherwise quit at once. No thread is left at this point, so the
    // lock is not needed.
    stop_ = false;
}

// The count includes the calling thread: 4 means three workers. The old ones are joined here and
// new ones start when a frame next needs them, so this must not run while Finish is drawing.
void SoftwareRaster::SetThreads(int threads) {
    StopWorkers();
    threads_ = HAS_WORKERS ? std::max(1, threads) : 1;
}

// The part of the view an item can touch. A clip is taken by its bounds, not its exact shape,
// which may mark a little too much as changed but not too little.
Rect SoftwareRaster::Reach(const Item& item) const {
    Rect r = item.kind == Kind::Image ? Intersect(item.crop, item.rect) : item.crop;
    if (item.clip >= 0) r = Intersect(r, clips_[item.clip].bounds);
    return Intersect(r, view_);
}

namespace {
using hash::Mix;
using hash::MixBytes;
constexpr std::uint64_t SUM_SEED = hash::SEED;
constexpr std::uint64_t FLAT_SEED = hash::SEED + 2;  // a tile of one colour starts its sum again from it

// The casts to 32 bits keep a negative y from spreading its sign bits over x: (-1, 2) packs as
// FFFFFFFF in the upper half and 2 in the lower.
std::uint64_t MixRect(std::uint64_t h, const Rect& r) {
    return Mix(Mix(h, std::uint64_t(std::uint32_t(r.x)) << 32 | std::uint32_t(r.y)),
               std::uint64_t(std::uint32_t(r.w)) << 32 | std::uint32_t(r.h));
}
}  // namespace

std::uint64_t SoftwareRaster::ItemHash(const Item& item, const std::vector<std::uint64_t>& clipHashes) const {
    // Everything that decides the item's pixels; not its index or its
    // clip's number, which shift when something else comes or goes.
    std::uint64_t h = Mix(SUM_SEED, std::uint64_t(item.kind) << 40 | std::uint64_t(item.alpha) << 32 | item.color);
    h = MixRect(MixRect(h, item.rect), item.crop);
    // Clips go in by what they contain. Without a clip 0 is mixed in, so the number of steps stays
    // the same.
    h = Mix(h, item.clip >= 0 ? clipHashes[item.clip] : 0);
    if (item.kind == Kind::Image) h = Mix(Mix(h, item.sprite->keyHash), std::uint64_t(item.sprite->w) << 32 | item.sprite->h);
    if (item.kind == Kind::Quad) {
        const QuadData& q = quads_[item.quad];
        // Compared as bytes, so 0.0 and -0.0 count as different; the cost is a needless redraw,
        // not a missed one. The source goes in by its id alone, so a quad whose source pixels
        // change needs a new id to be drawn again.
        h = MixBytes(h, q.corners, sizeof q.corners);
        h = MixBytes(h, &q.map, sizeof q.map);
        h = MixRect(Mix(h, q.sourceId), q.texels);
    }
    return h;
}

namespace {

// Rects of changed cells: row by row, `runsOf(row, runs)` gives the row's
// runs of changed cells as half-open column ranges, left to right; a run
// joins the one just above it when they span the same columns. `emit` gets
// each rect in cells (x0, x1, y0, y1).
template <class RunsOf, class Emit>
void MergeRuns(int rows, RunsOf&& runsOf, Emit&& emit) {
    struct Open {
        int x0, x1, y0;
        bool continued;
    };
    std::vector<Open> open, next;
    std::vector<std::pair<int, int>> runs;
    // The extra pass after the last row has no runs and so closes what is still open. With runs
    // 2-5, 2-5 and 2-6 on three rows, the third row emits (2, 5, 0, 2), and the extra pass emits
    // (2, 6, 2, 3).
    for (int y = 0; y <= rows; ++y) {
        next.clear();
        runs.clear();
        if (y < rows) runsOf(y, runs);
        for (Open& o : open) o.continued = false;
        for (auto [x0, x1] : runs) {
            Open run{x0, x1, y, false};
            for (Open& o : open)
                if (o.x0 == x0 && o.x1 == x1) {
                    o.continued = true;
                    run.y0 = o.y0;
                }
            next.push_back(run);
        }
        for (const Open& o : open)
            if (!o.continued) emit(o.x0, o.x1, o.y0, y);
        open.swap(next);
    }
}

}  // namespace

SoftwareRaster::CellRange SoftwareRaster::CellsInside(const Rect& r, const Rect& view, int cell, int cellsX, int cellsY) {
    if (Empty(r)) return {0, 0, 0, 0};
    const int right = r.x + r.w, top = r.y + r.h;
    // Starts round up and ends round down, so a cell counts just when `r` covers it whole. The
    // last cell may stick out of the view, so reaching the view's edge is enough for it. With
    // cells of 16 and a view 100 wide, columns 10 to 100 give cells 1 to 7, where plain division
    // would stop at 6. A rect inside one cell gives a start past its end, which holds nothing.
    return {(r.x - view.x + cell - 1) / cell, right >= view.x + view.w ? cellsX : (right - view.x) / cell,
            (r.y - view.y + cell - 1) / cell, top >= view.y + view.h ? cellsY : (top - view.y) / cell};
}

// Returns true when redrawing the rects in drawn_ is enough, which may be none, and false when the
// frame has to be drawn whole. In both cases it stores this frame's target and sums for the next
// call to compare with.
bool SoftwareRaster::FindDamage(const PixelView& target, std::uint32_t bars) {
    const int tilesX = (view_.w + DAMAGE_TILE - 1) / DAMAGE_TILE, tilesY = (view_.h + DAMAGE_TILE - 1) / DAMAGE_TILE;
    const int cellsX = (view_.w + DAMAGE_CELL - 1) / DAMAGE_CELL, cellsY = (view_.h + DAMAGE_CELL - 1) / DAMAGE_CELL;
    tileSums_.assign(static_cast<std::size_t>(tilesX) * tilesY, SUM_SEED);
    std::vector<std::uint64_t> clipHashes(clips_.size());
    for (std::size_t c = 0; c < clips_.size(); ++c)
        clipHashes[c] = MixBytes(SUM_SEED + 1, clips_[c].points.data(), clips_[c].points.size() * sizeof(Point));
    // A tile that an opaque piece covers with one colour shows that colour
    // whatever lay under it: its sum starts again there, from the colour
    // alone. So the middle of a growing panel or button stays as it was, and
    // only its edge is drawn again.
    sumPieces_.clear();
    for (const Item& item : items_) {
        const Rect r = Reach(item);
        if (Empty(r)) continue;
        SumPiece piece{r, ItemHash(item, clipHashes), 0, 0, {}, {}};
        Rect flats[2];
        std::uint32_t flatColor = 0;
        // A clip or a lower alpha lets what lies under the piece show, so such a piece has no flat
        // part that could restart a sum.
        if (item.clip < 0 && item.alpha == 255) {
            if (item.kind == Kind::Fill) {
                flats[piece.flatCount++] = r;
                flatColor = item.color;
            } else if (item.kind == Kind::Image) {
                for (int f = 0; f < item.sprite->flatCount; ++f) {
                    const Rect& local = item.sprite->flats[f];
                    // From the sprite's coordinates to the target's, then cut to what is in view,
                    // as CellsInside expects.
                    flats[piece.flatCount++] = Intersect({local.x + item.rect.x, local.y + item.rect.y, local.w, local.h}, r);
                }
                flatColor = item.sprite->flatColor;
            }
        }
        piece.restart = Mix(FLAT_SEED, flatColor);
        for (int f = 0; f < piece.flatCount; ++f) {
            piece.tilesInside[f] = CellsInside(flats[f], view_, DAMAGE_TILE, tilesX, tilesY);
            piece.cellsInside[f] = CellsInside(flats[f], view_, DAMAGE_CELL, cellsX, cellsY);
        }
        const int tx0 = (r.x - view_.x) / DAMAGE_TILE, tx1 = (r.x + r.w - 1 - view_.x) / DAMAGE_TILE;
        const int ty0 = (r.y - view_.y) / DAMAGE_TILE, ty1 = (r.y + r.h - 1 - view_.y) / DAMAGE_TILE;
        for (int ty = ty0; ty <= ty1; ++ty) {
            std::uint64_t* row = tileSums_.data() + static_cast<std::size_t>(ty) * tilesX;
            int a0 = 0, a1 = 0, b0 = 0, b1 = 0;  // this row's covered columns
            const CellRange* inside = piece.tilesInside;
            if (piece.flatCount > 0 && ty >= inside[0].y0 && ty < inside[0].y1) a0 = inside[0].x0, a1 = inside[0].x1;
            if (piece.flatCount > 1 && ty >= inside[1].y0 && ty < inside[1].y1) b0 = inside[1].x0, b1 = inside[1].x1;
            // The sums are chained in drawing order. If A, a flat B over the whole tile and then C
            // touch it, the sum is C mixed into B's restart value, and a change in A leaves it
            // alone. Ranges left at 0, 0 cover no column.
            for (int tx = tx0; tx <= tx1; ++tx)
                row[tx] = (tx >= a0 && tx < a1) || (tx >= b0 && tx < b1) ? piece.restart : Mix(row[tx], piece.hash);
        }
        sumPieces_.push_back(piece);
    }
    // The rects left out keep the pixels they have, so a partial frame needs the very memory the
    // last one was drawn into, with its contents untouched since. A changed size, pitch, channel
    // order, area, background or bar colour also forces a whole frame.
    const bool same = partial_ && last_.valid && last_.pixels == target.pixels && last_.w == target.w &&
                      last_.h == target.h && last_.pitch == target.pitch && last_.channels == target.channels &&
                      last_.area == area_ &&
                      last_.background == Premultiplied(background_) && last_.bars == bars &&
                      last_.tiles.size() == tileSums_.size();
    last_.valid = true;
    last_.pixels = target.pixels;
    last_.w = target.w, last_.h = target.h, last_.pitch = target.pitch;
    last_.channels = target.channels;
    last_.area = area_;
    last_.background = Premultiplied(background_);
    last_.bars = bars;
    drawn_.clear();
    if (!same) {
        // Drawn whole: every tile keeps its cells' sums, for the partial frames to come.
        ++cellGeneration_;
        // The new generation makes cells kept earlier count as unknown, and listing every tile
        // then stores fresh ones. Without partial frames nothing would read them, so the work is
        // left out.
        if (partial_) {
            changedTiles_.resize(tileSums_.size());
            for (std::size_t i = 0; i < changedTiles_.size(); ++i) changedTiles_[i] = static_cast<std::uint32_t>(i);
            SumCells(tilesX, tilesY, false);
        }
        // After SumCells, which still reads this frame's sums from tileSums_.
        last_.tiles.swap(tileSums_);
        return false;
    }
    if (!FindCellDamage(tilesX, tilesY)) {
        // Too many rects of cells: the changed tiles, in runs per row.
        drawn_.clear();
        MergeRuns(
            tilesY,
            [&](int ty, std::vector<std::pair<int, int>>& runs) {
                const std::size_t rowStart = static_cast<std::size_t>(ty) * tilesX;
                for (int tx = 0; tx < tilesX;) {
                    if (tileSums_[rowStart + tx] == last_.tiles[rowStart + tx]) {
                        ++tx;
                        continue;
                    }
                    int end = tx + 1;
                    while (end < tilesX && tileSums_[rowStart + end] != last_.tiles[rowStart + end]) ++end;
                    runs.push_back({tx, end});
                    tx = end;
                }
            },
            [&](int x0, int x1, int y0, int y1) {
                // The last tile of a row or column may reach past the view, hence the cut.
                drawn_.push_back(Intersect({view_.x + x0 * DAMAGE_TILE, view_.y + y0 * DAMAGE_TILE,
                                            (x1 - x0) * DAMAGE_TILE, (y1 - y0) * DAMAGE_TILE},
                                           view_));
            });
        // Still too many, so a single rect around all of them is redrawn, unchanged parts
        // included.
        if (drawn_.size() > MAX_DAMAGE_RECTS) {
            Rect all = drawn_[0];
            for (const Rect& r : drawn_) all = Union(all, r);
            drawn_.assign(1, all);
        }
    }
    // Last, because the comparisons above need both frames' sums.
    last_.tiles.swap(tileSums_);
    return true;
}

// Works out the sums of the cells in the tiles named by changedTiles_, which has to be in
// ascending order, and stores them for later frames. With `compare` it also sets a bit in
// cellMasks_ for each changed cell; without it the masks stay 0.
void SoftwareRaster::SumCells(int tilesX, int tilesY, bool compare) {
    constexpr int SIDE = DAMAGE_TILE / DAMAGE_CELL;
    cellMasks_.assign(changedTiles_.size(), 0);
    if (changedTiles_.empty()) return;  // an empty view
    const std::size_t tiles = static_cast<std::size_t>(tilesX) * tilesY;
    // Maps a tile to its place in changedTiles_, or -1. It is not refilled every frame: the loop
    // at the end puts back the entries that were used.
    if (cellSlot_.size() != tiles) cellSlot_.assign(tiles, -1);
    // The view has another number of tiles, so the kept cells no longer belong to the places they
    // are stored at.
    if (tileCells_.size() != tiles) {
        tileCells_.assign(tiles, TileCells{});
        ++cellGeneration_;
    }
    int bx0 = tilesX, bx1 = -1;
    for (std::size_t k = 0; k < changedTiles_.size(); ++k) {
        const int tx = static_cast<int>(changedTiles_[k] % tilesX);
        bx0 = std::min(bx0, tx), bx1 = std::max(bx1, tx);
        cellSlot_[changedTiles_[k]] = static_cast<std::int32_t>(k);
    }
    // Ascending order means the first and last entries give the range of rows. Columns have no
    // such order, so their range was searched for above.
    const int by0 = static_cast<int>(changedTiles_.front() / tilesX), by1 = static_cast<int>(changedTiles_.back() / tilesX);
    // The same sums as the tiles', over the cells of the given tiles.
    cellSums_.assign(changedTiles_.size() * CELLS_PER_TILE, SUM_SEED);
    for (const SumPiece& piece : sumPieces_) {
        const Rect& r = piece.reach;
        const int cx0 = (r.x - view_.x) / DAMAGE_CELL, cx1 = (r.x + r.w - 1 - view_.x) / DAMAGE_CELL;
        const int cy0 = (r.y - view_.y) / DAMAGE_CELL, cy1 = (r.y + r.h - 1 - view_.y) / DAMAGE_CELL;
        // Just tiles inside the box around the changed ones are visited, so a large piece costs
        // little when the change is small.
        const int tx0 = std::max(bx0, cx0 / SIDE), tx1 = std::min(bx1, cx1 / SIDE);
        const int ty0 = std::max(by0, cy0 / SIDE), ty1 = std::min(by1, cy1 / SIDE);
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const std::int32_t slot = cellSlot_[static_cast<std::size_t>(ty) * tilesX + tx];
                if (slot < 0) continue;
                std::uint64_t* sums = cellSums_.data() + static_cast<std::size_t>(slot) * CELLS_PER_TILE;
                // The cells of this tile that the piece touches. Were SIDE 4, cell column 9 would
                // fall in tile 2, as column 9 - 8 = 1 of it.
                for (int cy = std::max(cy0, ty * SIDE); cy <= std::min(cy1, ty * SIDE + SIDE - 1); ++cy)
                    for (int cx = std::max(cx0, tx * SIDE); cx <= std::min(cx1, tx * SIDE + SIDE - 1); ++cx) {
                        std::uint64_t& sum = sums[(cy - ty * SIDE) * SIDE + (cx - tx * SIDE)];
                        const bool flat = (piece.flatCount > 0 && piece.cellsInside[0].Has(cx, cy)) ||
                                          (piece.flatCount > 1 && piece.cellsInside[1].Has(cx, cy));
                        sum = flat ? piece.restart : Mix(sum, piece.hash);
                    }
            }
    }
    // With `compare`, a tile's cells changed where their sums differ from
    // those it kept when its sum was the last frame's (every cell, when it
    // kept none). Either way it keeps the new ones.
    for (std::size_t k = 0; k < changedTiles_.size(); ++k) {
        const std::uint32_t i = changedTiles_[k];
        TileCells& kept = tileCells_[i];
        const std::uint64_t* now = cellSums_.data() + k * CELLS_PER_TILE;
        if (compare) {
            // Kept cells describe the last frame just if they are of the current generation and
            // were stored with that frame's tile sum. Otherwise every bit is set, which redraws
            // the tile whole.
            const bool known = kept.generation == cellGeneration_ && kept.tileSum == last_.tiles[i];
            std::uint16_t mask = 0;
            for (int c = 0; c < CELLS_PER_TILE; ++c)
                if (!known || kept.sums[c] != now[c]) mask |= static_cast<std::uint16_t>(1u << c);
            cellMasks_[k] = mask;
        }
        kept.tileSum = tileSums_[i];
        kept.generation = cellGeneration_;
        std::copy(now, now + CELLS_PER_TILE, kept.sums);
        cellSlot_[i] = -1;
    }
}

// Adds the changed cells to drawn_ as rects. False means there were more than MAX_CELL_RECTS;
// drawn_ is then incomplete and the caller has to empty it.
bool SoftwareRaster::FindCellDamage(int tilesX, int tilesY) {
    constexpr int SIDE = DAMAGE_TILE / DAMAGE_CELL;
    const int cellsX = (view_.w + DAMAGE_CELL - 1) / DAMAGE_CELL, cellsY = (view_.h + DAMAGE_CELL - 1) / DAMAGE_CELL;
    // The tiles whose sums changed, in rows.
    changedTiles_.clear();
    for (std::size_t i = 0; i < tileSums_.size(); ++i)
        if (tileSums_[i] != last_.tiles[i]) changedTiles_.push_back(static_cast<std::uint32_t>(i));
    // Nothing changed: true with an empty drawn_, on which Finish returns without drawing.
    if (changedTiles_.empty()) return true;
    SumCells(tilesX, tilesY, true);
    const int by1 = static_cast<int>(changedTiles_.back() / tilesX);
    // Runs of changed cells, row by row of cells, through the changed tiles of each row of tiles.
    std::size_t first = 0;  // the first changed tile of the current row of tiles
    bool fits = true;
    MergeRuns(
        std::min(cellsY, (by1 + 1) * SIDE),
        [&](int cy, std::vector<std::pair<int, int>>& runs) {
            // MergeRuns asks for the rows in order, so `first` just moves forward and the list of
            // changed tiles is not searched again from its start for every row.
            const int ty = cy / SIDE, row = cy % SIDE;
            while (first < changedTiles_.size() && static_cast<int>(changedTiles_[first] / tilesX) < ty) ++first;
            for (std::size_t k = first; k < changedTiles_.size() && static_cast<int>(changedTiles_[k] / tilesX) == ty; ++k) {
                const int tx = static_cast<int>(changedTiles_[k] % tilesX);
                for (int c = 0; c < SIDE; ++c) {
                    if (!(cellMasks_[k] >> (row * SIDE + c) & 1u)) continue;
                    const int cx = tx * SIDE + c;
                    // In the last column a tile may have cells beyond the view. They can be marked
                    // too, when the tile had no known cells, and must not become rects.
                    if (cx >= cellsX) break;
                    // Joins runs across tiles as well: a change spanning two neighbouring tiles
                    // becomes one run.
                    if (!runs.empty() && runs.back().second == cx)
                        runs.back().second = cx + 1;
                    else
                        runs.push_back({cx, cx + 1});
                }
            }
        },
        [&](int x0, int x1, int y0, int y1) {
            // Once over the limit the remaining rects are dropped, since the caller falls back to
            // tiles anyway.
            fits = fits && drawn_.size() < MAX_CELL_RECTS;
            if (!fits) return;
            drawn_.push_back(Intersect({view_.x + x0 * DAMAGE_CELL, view_.y + y0 * DAMAGE_CELL,
                                        (x1 - x0) * DAMAGE_CELL, (y1 - y0) * DAMAGE_CELL},
                                       view_));
        });
    return fits;
}

// Draws the queued frame and leaves in damage_ the rects of the target that were written. The
// order matters: view_ and the bar colour feed FindDamage, its rects decide which occluders and
// items are sorted into tiles and bands, and all of these tables must be complete before a worker
// is woken.
void SoftwareRaster::Finish(const PixelView& target) {
    damage_.clear();
    if (target.empty()) return;
    std::uint32_t* pixels = target.pixels;
    const int pitch = target.pitch;
    const Rect whole{0, 0, target.w, target.h};
    view_ = Intersect(area_, whole);

    // The bars around the area continue the screen's own background: the
    // rearmost opaque flat piece over all of it that is in sight (none, when
    // none of it is).
    std::uint32_t bars = Premultiplied(background_);
    for (const Item& it : items_) {
        const Rect covered = Intersect(it.rect, view_);
        if (it.kind == Kind::Fill && it.clip < 0 && it.alpha == 255 && !Empty(view_) && covered == view_) {
            bars = it.color;
            break;
        }
    }
    drewWhole_ = !FindDamage(target, bars);
    const bool swapped = target.channels == Channels::ABGR;
    // The bars are written straight to the target, so they need its channel order. Everything else
    // is swapped when a band is copied out.
    const std::uint32_t barsPixel = swapped ? SwapRedBlue(bars) : bars;
    if (drewWhole_) {
        auto fillRect = [&](Rect r) {
            r = Intersect(r, whole);
            for (int y = r.y; y < r.y + r.h; ++y) StreamRow(pixels + y * pitch + r.x, nullptr, r.w, barsPixel);
        };
        // Above and below over the full width, then left and right beside the view. For a target
        // 100 wide with the view at 20 and 60 wide, the side bars are 20 each; bars without a size
        // draw nothing.
        fillRect({0, 0, target.w, view_.y});
        fillRect({0, view_.y + view_.h, target.w, target.h - view_.y - view_.h});
        fillRect({0, view_.y, view_.x, view_.h});
        fillRect({view_.x + view_.w, view_.y, target.w - view_.x - view_.w, view_.h});
        // The bars are done already, so just the view is left to draw, while the damage reported
        // is the whole target.
        if (!Empty(view_)) drawn_.assign(1, view_);
        damage_.assign(1, whole);
    } else {
        damage_ = drawn_;
    }
    if (drawn_.empty()) {
        FinishStores();
        return;
    }

    // Only what is drawn again needs its occluders and pieces sorted out:
    // everything below looks inside the rect around the changed ones.
    Rect dirty = drawn_[0];
    for (const Rect& r : drawn_) dirty = Union(dirty, r);
    occluders_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        // Through a clip or a lower alpha the pieces below still show, so such items hide nothing.
        if (it.clip >= 0 || it.alpha != 255) continue;
        auto add = [&](Rect r) {
            r = Intersect(Intersect(r, it.crop), view_);
            if (r.w * r.h >= MIN_OCCLUDER_PIXELS && !Empty(Intersect(r, dirty))) occluders_.push_back({r, i + 1});
        };
        if (it.kind == Kind::Fill) add(it.rect);
        if (it.kind == Kind::Image)
            for (int c = 0; c < it.sprite->coreCount; ++c) {
                Rect r = it.sprite->cores[c];
                add({r.x + it.rect.x, r.y + it.rect.y, r.w, r.h});
            }
    }
    tilesX_ = (view_.w + TILE - 1) / TILE;
    tilesY_ = (view_.h + TILE - 1) / TILE;
    tiles_.resize(static_cast<std::size_t>(tilesX_) * tilesY_);
    // Tiles outside the dirty rect keep stale lists, which nothing reads.
    for (int ty = (dirty.y - view_.y) / TILE; ty <= (dirty.y + dirty.h - 1 - view_.y) / TILE; ++ty)
        for (int tx = (dirty.x - view_.x) / TILE; tx <= (dirty.x + dirty.w - 1 - view_.x) / TILE; ++tx)
            tiles_[static_cast<std::size_t>(ty) * tilesX_ + tx].clear();
    // Both the lists and the clearing above keep to the tiles that `dirty` touches, so an
    // occluder's id does not gather in lists that are not emptied.
    for (std::size_t id = 0; id < occluders_.size(); ++id) {
        const Rect r = Intersect(occluders_[id].rect, dirty);
        for (int ty = (r.y - view_.y) / TILE; ty <= (r.y + r.h - 1 - view_.y) / TILE; ++ty)
            for (int tx = (r.x - view_.x) / TILE; tx <= (r.x + r.w - 1 - view_.x) / TILE; ++tx)
                tiles_[static_cast<std::size_t>(ty) * tilesX_ + tx].push_back(static_cast<std::uint32_t>(id));
    }
    for (Clip& clip : clips_) {
        // The spans are worked out once, before drawing starts, and the lanes then just read them.
        // A clip with empty bounds gets no rows.
        clip.rows.resize(std::max(0, clip.bounds.h));
        for (int i = 0; i < clip.bounds.h; ++i)
            clip.rows[i] = PolygonSpan(clip.points.data(), clip.points.size(), clip.bounds.y + i);
    }
    // Band by band, into a buffer that stays in the cache while every piece
    // over the band is drawn, then streamed to the target. Indices count the
    // background as 0, the items from 1.
    backdrop_ = {Kind::Fill, -1, area_, area_, Premultiplied(background_), 255, nullptr, -1};
    bandCount_ = (view_.h + BAND - 1) / BAND;
    bandItems_.resize(bandCount_);
    for (int k = (dirty.y - view_.y) / BAND; k <= (dirty.y + dirty.h - 1 - view_.y) / BAND; ++k)
        bandItems_[k].clear();
    // Going through the items in order keeps every band's list in drawing order, which DrawUnits
    // relies on.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Rect r = Intersect(items_[i].crop, dirty);
        if (Empty(r)) continue;
        for (int k = (r.y - view_.y) / BAND; k <= (r.y + r.h - 1 - view_.y) / BAND; ++k)
            bandItems_[k].push_back(static_cast<std::uint32_t>(i));
    }
    // The changed rects cut at the bands' edges.
    units_.clear();
    long long area = 0;
    for (const Rect& r : drawn_) {
        // Were BAND 32, a rect on rows 10 to 60 of the view would become two units, rows 10 to 32
        // and 32 to 60. The area decides below how many lanes are worth using.
        area += static_cast<long long>(r.w) * r.h;
        for (int k = (r.y - view_.y) / BAND; k <= (r.y + r.h - 1 - view_.y) / BAND; ++k)
            units_.push_back({Intersect(r, {view_.x, view_.y + k * BAND, view_.w, BAND}), k});
    }
    canvasPixels_ = pixels;
    canvasPitch_ = pitch;
    canvasWidth_ = target.w;
    canvasSwapped_ = swapped;
    nextUnit_ = 0;
    // Large frames share their units out between threads, a thread for
    // about every half a million pixels drawn: a small change is cheap on
    // one, and waking others would cost more CPU than it saves time.
    constexpr long long LANE_PIXELS = 512 * 1024;
    // Rounded to the nearest: 1920 x 1080 is 2073600 pixels, about 3.96 shares, so 4 lanes if
    // there are as many threads and units. A second lane comes in from 786432 pixels. There is at
    // least one unit and one thread here, so the upper limit is not below 1.
    const int lanes = static_cast<int>(std::clamp<long long>(
        (area + LANE_PIXELS / 2) / LANE_PIXELS, 1, std::min<long long>(threads_, static_cast<long long>(units_.size()))));
    const bool parallel = lanes > 1;
    // Must be done before the workers are woken, since they hold references into lanes_ while
    // drawing.
    if (static_cast<int>(lanes_.size()) < lanes) lanes_.resize(lanes);
    for (int i = 0; i < lanes; ++i) {
        lanes_[i].band.resize(static_cast<std::size_t>(target.w) * BAND + PAD);
        // Occluder ids belong to this frame, so old marks are wiped. Spans raises the stamp before
        // using it, so 0 means not seen.
        lanes_[i].seen.assign(occluders_.size(), 0);
        lanes_[i].stamp = 0;
    }
    if (parallel) {
        // Workers are started once and kept for later frames. Each gets its lane number, 0 being
        // the calling thread, and the generation before this frame's, so that it takes the one
        // announced below as new.
        try {
            while (static_cast<int>(workers_.size()) < threads_ - 1)
                workers_.emplace_back(&SoftwareRaster::Work, this, workers_.size() + 1, generation_);
        } catch (const std::system_error&) {
            threads_ = static_cast<int>(workers_.size()) + 1;  // no more threads to be had: fewer lanes
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // If threads could not be started there are fewer lanes than planned. No work is lost,
            // as units are not tied to a lane. The fields are set under the lock along with the
            // new generation, so a worker that sees it sees them and the tables built above.
            activeLanes_ = std::min(lanes, static_cast<int>(workers_.size()) + 1);
            busy_ = static_cast<int>(workers_.size());
            ++generation_;
        }
        wake_.notify_all();
    }
    DrawUnits(lanes_[0]);
    FinishStores();
    if (parallel) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Workers are still reading the items and writing to the target until then, so returning
        // earlier would let the caller use unfinished pixels or empty the lists under them. With
        // no workers at all busy_ is 0 and this does not wait.
        done_.wait(lock, [&] { return busy_ == 0; });
    }
}

}  // namespace platform::raster
