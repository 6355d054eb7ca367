/*
 * Turns polygons into vertices, indices and batches, then plays the batches back through SDL's
 * renderer. Begin empties the lists, Piece clips, snaps and appends polygons in drawing order, and
 * Render walks the batches without changing them. MakeTextPicture copies a text into shelves below
 * the sprites, with PackText finding the place, or falls back to a texture of its own. When the
 * shelves run out, TakeRepack reports it once and ClearTextArea empties them for a new start. A
 * textTop_ of 0 turns packing off.
 */
#include "platform/sdl/GpuScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "platform/raster/Sprites.h"

namespace platform::sdl {

using raster::Polygon;
using raster::SpriteAtlas;
using raster::SpriteKind;
using raster::SpriteUV;

namespace {

// The GPU atlas: the sprite sheet on top, text pieces packed below it with a
// transparent gutter, so linear filtering never picks up a neighbour.
constexpr int GPU_ATLAS_HEIGHT = 2048;
constexpr int TEXT_GUTTER = 2;

// Our pixels as a surface, sharing them: the caller keeps `pixels` alive.
SDL_Surface* Wrap(raster::PixelBuffer& pixels) {
    // RGBA32 names a byte order (R, G, B, A in memory), while ARGB8888 names the order within a
    // 32-bit word.
    const Uint32 format =
        pixels.channels() == raster::Channels::ARGB ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
    // SDL counts the pitch in bytes, our buffers in pixels of four bytes.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels(), pixels.w(), pixels.h(), 32, pixels.pitch() * 4,
                                              format);
}

SDL_Vertex ToSdl(const raster::Vertex& v) {
    return {{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.texCoord.x, v.texCoord.y}};
}

}  // namespace

// The renderer is borrowed and must outlive this object, whose destructor still destroys a texture
// made with it.
GpuBackEnd::GpuBackEnd(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // Without renderer info the size limits read 0, so the tall atlas is not tried and texts get
    // their own textures.
    if (SDL_GetRendererInfo(renderer_, &info) != 0) info = {};
    raster::PixelBuffer sheet = SpriteAtlas::CreatePixels();
    SDL_Surface* surface = Wrap(sheet);
    const bool tall = info.max_texture_width >= SpriteAtlas::WIDTH &&
                      info.max_texture_height >= GPU_ATLAS_HEIGHT;
    if (surface && tall) {
        SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, SpriteAtlas::WIDTH, GPU_ATLAS_HEIGHT, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
        if (big) {
            // White, see-through: what text pictures hold around their glyphs.
            SDL_FillRect(big, nullptr, SDL_MapRGBA(big->format, 255, 255, 255, 0));
            // Copies the sprites' alpha as it is; blending would mix them into the white
            // see-through fill.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(surface, nullptr, big, nullptr);
            SDL_FreeSurface(surface);
            surface = big;
            // Set only once the tall surface exists, since this is what turns packing on.
            textTop_ = SpriteAtlas::HEIGHT;
        }
    }
    if (surface) {
        atlasHeight_ = surface->h;
        // A sheet of 512 rows in an atlas of 2048 would give 0.25; without the tall atlas the
        // factor is 1.
        spriteV_ = float(SpriteAtlas::HEIGHT) / float(atlasHeight_);
        atlas_ = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
    }
    if (!atlas_) {
        engine::Log::Error(std::string("The sprite atlas can't be made: ") + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    // Packed texts must be converted to the texture's own format, so packing stops if that is
    // unknown.
    if (SDL_QueryTexture(atlas_, &atlasFormat_, nullptr, nullptr, nullptr) != 0) textTop_ = 0;
    // The number tells textures apart even when a freed one's address is used again.
    atlasPicture_ = {atlas_, nextId_++};
}

GpuBackEnd::~GpuBackEnd() {
    if (atlas_) SDL_DestroyTexture(atlas_);
}

void GpuBackEnd::Begin(raster::Rect area, raster::Color background) {
    area_ = {area.x, area.y, area.w, area.h};
    background_ = {background.r, background.g, background.b, background.a};
    verts_.clear();
    indices_.clear();
    batches_.clear();
    clips_.clear();
}

// Changes the caller's polygon in place: clipping, rounding and the atlas coordinates are all
// written back to it.
void GpuBackEnd::Piece(Polygon& poly, const raster::Picture& picture) {
    const raster::Box box = raster::BoundsOf(poly);
    float minX = box.x0, maxX = box.x1, minY = box.y0, maxY = box.y1;
    auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(picture.handle));
    if (!clips_.empty()) {
        const Polygon& clip = clips_.back();
        bool inside = true;
        for (auto& v : poly) inside = inside && raster::InsideConvex(clip, v.position);
        // Runs only when some corner lies outside, so pieces wholly inside the clip keep their
        // corners as they came.
        if (!inside) raster::ClipPolygon(poly, clip, scratch_);
        if (poly.empty()) return;
    }
    const bool rect = poly.size() == 4 && raster::AxisAligned(poly);
    if (rect) {
        // Whole pixels: neighbouring slices then share their edges exactly,
        // with no seam between them.
        for (auto& v : poly) v.position = {std::round(v.position.x), std::round(v.position.y)};
        minX = std::round(minX), maxX = std::round(maxX), minY = std::round(minY), maxY = std::round(maxY);
        // A strip from 10.2 to 10.4 rounds to 10 on both sides and is dropped; one from 10.4 to
        // 10.6 becomes a full pixel, 10 to 11.
        if (maxX <= minX || maxY <= minY) return;
    }
    // The first piece is left out, so that an opaque background can stay a plain rect and Render
    // can turn it into a clear.
    if (!texture && !batches_.empty()) {
        // A GPU pays per draw call, not per blended pixel: flat parts sample the
        // atlas's white block, so they join the textured parts around them.
        const SpriteUV plain = SpriteAtlas::Region(SpriteKind::Plain);
        // The middle of the block keeps linear filtering away from its edges, and spriteV_ turns
        // the sheet's v into the atlas's.
        for (auto& v : poly) v.texCoord = {(plain.u0 + plain.u1) / 2, (plain.v0 + plain.v1) / 2 * spriteV_};
        texture = atlas_;
    }
    if (!texture && rect && raster::OneOpaqueColour(poly)) {
        const raster::Color c = poly[0].color;
        batches_.push_back({nullptr, 0, 0, true, {minX, minY, maxX - minX, maxY - minY}, {c.r, c.g, c.b, c.a}});
        return;
    }
    // Only the last batch may grow. Joining an earlier one with the same texture would draw this
    // piece beneath those between them.
    if (batches_.empty() || batches_.back().opaqueRect || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<int>(indices_.size()), 0});
    int base = static_cast<int>(verts_.size());
    for (const raster::Vertex& v : poly) verts_.push_back(ToSdl(v));
    if (poly.size() == 4) {
        // Two triangles sharing their diagonal: (a b c) (b c d).
        for (int k : {0, 1, 3, 1, 3, 2}) indices_.push_back(base + k);
    } else {
        // A fan around the first corner, which needs a convex outline with its corners in order:
        // five corners give (0 1 2) (0 2 3) (0 3 4).
        for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
            indices_.push_back(base);
            indices_.push_back(base + i);
            indices_.push_back(base + i + 1);
        }
    }
    // Counted from the batch's start, so it holds for a new batch and a grown one: with first at
    // 12, one quad gives 18 - 12 = 6, a second 12.
    batches_.back().count = static_cast<int>(indices_.size()) - batches_.back().first;
}

SDL_Rect GpuBackEnd::Render() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Skip clearing what the first opaque rect paints over anyway.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // The first rect must reach all four sides of the area: for an area at x 100 and 540 wide, it
    // starts at 100 or less and ends at 640 or more.
    bool covered = !batches_.empty() && batches_[0].opaqueRect && batches_[0].rect.x <= area_.x &&
                   batches_[0].rect.y <= area_.y && batches_[0].rect.x + batches_[0].rect.w >= area_.x + area_.w &&
                   batches_[0].rect.y + batches_[0].rect.h >= area_.y + area_.h;
    if (!covered || area_.x > 0 || area_.y > 0 || area_.w < outW || area_.h < outH) {
        // The bars continue the screen's own background.
        const SDL_Color bars = covered ? batches_[0].color : background_;
        SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
        SDL_RenderClear(renderer_);
    }
    if (!covered) {
        SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, background_.a);
        SDL_RenderFillRect(renderer_, &area_);
    }
    // Keeps pieces that reach past the area from painting over the bars.
    SDL_RenderSetClipRect(renderer_, &area_);
    // A first rect that fills the whole target is a clear, which costs a GPU far less than a fill.
    std::size_t first = 0;
    // Here nothing has been cleared yet, because the test above skipped it; this clear stands in
    // for batch 0, and the loop starts at 1.
    if (covered && area_.x == 0 && area_.y == 0 && area_.w == outW && area_.h == outH) {
        SDL_SetRenderDrawColor(renderer_, batches_[0].color.r, batches_[0].color.g, batches_[0].color.b, 255);
        SDL_RenderClear(renderer_);
        first = 1;
    }
    for (std::size_t i = first; i < batches_.size(); ++i) {
        const Batch& b = batches_[i];
        if (b.opaqueRect) {
            // Set again for each rect, as an untextured batch before it may have left blending on.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, b.color.r, b.color.g, b.color.b, 255);
            SDL_RenderFillRectF(renderer_, &b.rect);
        } else {
            // Untextured triangles take the draw blend mode: see-through flat parts must blend.
            if (!b.texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            // Indices count from the start of verts_, not of the batch, so every call passes the
            // whole vertex list and only the index range moves.
            SDL_RenderGeometry(renderer_, b.texture, verts_.data(), static_cast<int>(verts_.size()),
                               indices_.data() + b.first, b.count);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    return {0, 0, outW, outH};
}

// Holds `white` by value, so the pixels the surface shares stay alive until the return.
bool GpuBackEnd::MakeTextPicture(raster::PixelBuffer white, raster::TextPicture& out) {
    SDL_Surface* s = Wrap(white);
    if (!s) return false;
    out = {};
    SDL_Rect region{0, 0, s->w, s->h};
    if (textTop_ > 0 && PackText(s->w, s->h, region)) {
        // SDL_UpdateTexture copies raw pixels without converting them, so they must be in the
        // atlas's format first.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, atlasFormat_, 0);
        if (converted && SDL_UpdateTexture(atlas_, &region, converted->pixels, converted->pitch) == 0) {
            // Sharing the atlas's picture is what lets Piece put this text in the same batch as
            // the sprites.
            out.picture = atlasPicture_;
            out.region = {region.x, region.y, region.w, region.h};
            out.packed = true;
        }
        SDL_FreeSurface(converted);
    }
    if (!out.packed) {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, s);
        out.region = {0, 0, s->w, s->h};
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            out.picture = {texture, nextId_++};
        }
    }
    SDL_FreeSurface(s);
    return true;
}

// A packed text only refers to the shared atlas, which must not be destroyed here; its place on
// the shelf stays taken until ClearTextArea.
void GpuBackEnd::FreeTextPicture(raster::TextPicture& picture) {
    if (!picture.packed && picture.picture.handle)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(const_cast<void*>(picture.picture.handle)));
    picture = {};
}

bool GpuBackEnd::TakeRepack() {
    const bool wanted = repack_;
    repack_ = false;
    return wanted;
}

// Takes the first shelf that suits, or opens a new one below the last.
bool GpuBackEnd::PackText(int w, int h, SDL_Rect& out) {
    if (w <= 0 || h <= 0) return false;
    // A shelf takes pieces up to its height, and not much shorter, so little height goes to waste.
    for (Shelf& shelf : shelves_) {
        // A shelf 20 high takes heights 15 to 20: 15 * 4 = 60 is not below 20 * 3, but 14 * 4 = 56
        // is.
        if (h > shelf.height || h * 4 < shelf.height * 3 || shelf.x + w > SpriteAtlas::WIDTH) continue;
        out = {shelf.x, shelf.y, w, h};
        shelf.x += w + TEXT_GUTTER;
        return true;
    }
    // After a shelf at y 100 with height 20 the next starts at 122; the first one keeps the same
    // gap from the sprites.
    int y = shelves_.empty() ? textTop_ + TEXT_GUTTER : shelves_.back().y + shelves_.back().height + TEXT_GUTTER;
    if (w > SpriteAtlas::WIDTH || y + h > atlasHeight_) {
        // Full: this piece gets its own texture, and the next picture packs afresh.
        repack_ = true;
        return false;
    }
    shelves_.push_back({y, h, w + TEXT_GUTTER});
    out = {0, y, w, h};
    return true;
}

// Regions handed out before this call no longer hold their glyphs, so packed texts have to be made
// again. It belongs after a TakeRepack that returned true, which takes a failed pack and so a
// textTop_ above 0.
void GpuBackEnd::ClearTextArea() {
    shelves_.clear();
    const int rows = atlasHeight_ - textTop_;
    SDL_Surface* blank = SDL_CreateRGBSurfaceWithFormat(0, SpriteAtlas::WIDTH, rows, 32, atlasFormat_);
    if (!blank) {
        textTop_ = 0;  // stale glyphs would bleed into new neighbours: stop packing
        return;
    }
    // The same fill as at the start, so the gutters between new pieces are see-through again.
    SDL_FillRect(blank, nullptr, SDL_MapRGBA(blank->format, 255, 255, 255, 0));
    const SDL_Rect area{0, textTop_, SpriteAtlas::WIDTH, rows};
    SDL_UpdateTexture(atlas_, &area, blank->pixels, blank->pitch);
    SDL_FreeSurface(blank);
}

}  // namespace platform::sdl
