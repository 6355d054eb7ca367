/*
 * Turns the pieces of a scene into calls on the software rasteriser. Begin starts a frame, clips
 * are pushed and popped around the pieces they cut, and each piece is drawn under the clip on top
 * of the stack. The atlas and the text pictures take their ids from one counter, so no two
 * pictures share an id.
 */
#include "platform/raster/RasterScene.h"

#include <cmath>

#include "platform/raster/Sprites.h"

namespace platform::raster {

RasterBackEnd::RasterBackEnd() : atlas_(SoftwareRaster::MakeSource(SpriteAtlas::CreatePixels())) {
    // The picture holds the address of a member, so this object must stay where it was built.
    atlasPicture_ = {&atlas_, nextId_++};
}

void RasterBackEnd::Begin(Rect area, Color background) {
    // Ids left over from an unbalanced push in the last frame must not reach the new one.
    clipIds_.clear();
    raster_.Begin(area, background);
}

void RasterBackEnd::WholeImage(const ImagePiece& p) {
    // -1 stands for no clip.
    const int clip = clipIds_.empty() ? -1 : clipIds_.back();
    const SoftwareRaster::Shadow under{p.shadowDx, p.shadowDy, p.shadowColor};
    raster_.NineSlice(p.rect, p.crop, {&atlas_, atlasPicture_.id}, p.uLeft, p.vTop, p.uRight, p.vBottom, p.borderU,
                      p.borderV, p.borderW, p.borderH, p.tint, clip, p.shadowed ? &under : nullptr);
}

void RasterBackEnd::PushClip(const Polygon& shape) {
    points_.clear();
    for (const Vertex& v : shape) points_.push_back(v.position);
    clipIds_.push_back(raster_.AddClip(points_.data(), points_.size()));
}

void RasterBackEnd::PopClip() {
    if (!clipIds_.empty()) clipIds_.pop_back();
}

// Needs at least four corners, and the first one's colour counts for the whole piece. The 1e8
// limit below also keeps the rounded coordinates within an int.
void RasterBackEnd::Piece(Polygon& q, const Picture& picture) {
    // A broken or runaway transform: nothing sensible to show.
    for (const Vertex& v : q)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || std::abs(v.position.x) > 1e8f ||
            std::abs(v.position.y) > 1e8f)
            return;
    const int clip = clipIds_.empty() ? -1 : clipIds_.back();
    const Color c = q[0].color;
    const auto* s = static_cast<const PixelBuffer*>(picture.handle);
    const SoftwareRaster::Source source{s, picture.id};
    // Texture coordinates are fractions of the picture, scaled here to its pixels; without a
    // picture the size of 1 is only a filler.
    const float tw = s ? float(s->w()) : 1, th = s ? float(s->h()) : 1;
    // Corners run (min x, max y), (min x, min y), (max x, min y), (max x, max y)
    // for an upright rect: local y runs up, target y down.
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    const bool upright = same(q[0].position.x, q[1].position.x) && same(q[2].position.x, q[3].position.x) &&
                         same(q[1].position.y, q[2].position.y) && same(q[0].position.y, q[3].position.y);
    if (upright) {
        // Whole pixels, as on a GPU: neighbouring slices share their edges exactly.
        const int left = q[0].position.x <= q[2].position.x ? 0 : 2;
        // The opposite corners are 2 - left and 1 - top. For a mirrored piece with corner 0 at x
        // 50 and corner 2 at x 10, left is 2: the rect runs from 10 to 50 and its texture starts
        // at corner 2, so the picture comes out flipped.
        const int top = q[1].position.y <= q[0].position.y ? 1 : 0;
        // Edges are rounded, not sizes: 10.4 to 20.6 becomes 10 to 21, and a neighbour starting at
        // 20.6 starts at 21 too.
        const int x0 = static_cast<int>(std::lround(q[left].position.x));
        const int x1 = static_cast<int>(std::lround(q[2 - left].position.x));
        const int y0 = static_cast<int>(std::lround(q[top].position.y));
        const int y1 = static_cast<int>(std::lround(q[1 - top].position.y));
        // A piece thinner than a pixel can round to nothing, such as 10.1 to 10.4.
        if (x1 <= x0 || y1 <= y0) return;
        const Rect r{x0, y0, x1 - x0, y1 - y0};
        if (!s) {
            raster_.Fill(r, c, clip);
            return;
        }
        const int right = 2 - left, bottom = 1 - top;
        raster_.Image(r, source, q[left].texCoord.x * tw, q[top].texCoord.y * th, q[right].texCoord.x * tw,
                      q[bottom].texCoord.y * th, c, clip);
        return;
    }
    Point corners[4], texture[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = q[i].position;
        texture[i] = {q[i].texCoord.x * tw, q[i].texCoord.y * th};
    }
    // Turned or skewed pieces keep their fractional corners.
    raster_.Quad(corners, texture, source, c, clip);
}

bool RasterBackEnd::MakeTextPicture(PixelBuffer white, TextPicture& out) {
    auto pixels = std::make_unique<PixelBuffer>(SoftwareRaster::MakeSource(white));
    if (pixels->empty()) return false;
    const std::uint64_t id = nextId_++;
    out.picture = {pixels.get(), id};
    out.region = {0, 0, pixels->w(), pixels->h()};
    out.packed = false;
    out.bytes = static_cast<std::size_t>(pixels->w()) * pixels->h() * 4;
    // The map owns the pixels while the handle in out is a bare pointer; moving the unique_ptr
    // leaves the buffer's address unchanged.
    texts_.emplace(id, std::move(pixels));
    return true;
}

void RasterBackEnd::FreeTextPicture(TextPicture& picture) {
    // Frees the pixels, so the handle is reset with them.
    texts_.erase(picture.picture.id);
    picture = {};
}

RasterScene::RasterScene(SceneFonts* fonts) : walk_(back_, fonts) {}

}  // namespace platform::raster
