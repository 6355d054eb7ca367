#include "platform/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/Log.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/raster/RichText.h"
#include "platform/raster/Sprites.h"
#include "platform/sdl/Fonts.h"

namespace platform::sdl {

using engine::Color;
using engine::Rect;
using engine::SceneObject;
using engine::Vector2;
using raster::IsCardFace;
using raster::ParseRichText;
using raster::SpriteAtlas;
using raster::SpriteKind;
using raster::SpriteKindOf;
using raster::SpriteUV;
using raster::TextRun;

namespace {

// The GPU atlas: the sprite sheet on top, text pieces packed below it with a
// transparent gutter, so linear filtering never picks up a neighbour.
constexpr int GPU_ATLAS_HEIGHT = 2048;
constexpr int TEXT_GUTTER = 2;

constexpr std::uint64_t FNV_OFFSET = 1469598103934665603ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * FNV_PRIME;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * FNV_PRIME;
    return h;
}

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

raster::Color ToRaster(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }
raster::Rect ToRaster(SDL_Rect r) { return {r.x, r.y, r.w, r.h}; }

// Pixels our rasteriser draws into as they are, or none.
bool DirectChannels(Uint32 format, raster::Channels& out) {
    switch (format) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_RGB888: out = raster::Channels::ARGB; return true;
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGR888: out = raster::Channels::ABGR; return true;
        default: return false;
    }
}

// A surface's pixels copied as ARGB words.
raster::PixelBuffer FromSurface(SDL_Surface* s) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return {};
    raster::PixelBuffer out(argb->w, argb->h, raster::Channels::ARGB);
    for (int y = 0; y < out.h(); ++y)
        std::memcpy(out.Row(y), static_cast<const Uint8*>(argb->pixels) + y * argb->pitch,
                    static_cast<std::size_t>(out.w()) * 4);
    SDL_FreeSurface(argb);
    return out;
}

SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixc = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
            {mixc(a.color.r, b.color.r), mixc(a.color.g, b.color.g), mixc(a.color.b, b.color.b),
             mixc(a.color.a, b.color.a)},
            {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

float Cross(SDL_FPoint a, SDL_FPoint b, SDL_FPoint p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Orientation of a convex polygon: +1 or -1, so inside tests need no fixed winding.
float Winding(const std::vector<SDL_Vertex>& clip) {
    float area = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const auto& a = clip[i].position;
        const auto& b = clip[(i + 1) % clip.size()].position;
        area += a.x * b.y - b.x * a.y;
    }
    return area >= 0 ? 1.0f : -1.0f;
}

// Sutherland-Hodgman: `poly` clipped to the convex `clip`, attributes interpolated.
void ClipPolygon(std::vector<SDL_Vertex>& poly, const std::vector<SDL_Vertex>& clip, std::vector<SDL_Vertex>& tmp) {
    const float w = Winding(clip);
    for (std::size_t e = 0; e < clip.size() && !poly.empty(); ++e) {
        SDL_FPoint a = clip[e].position, b = clip[(e + 1) % clip.size()].position;
        tmp.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const SDL_Vertex& p = poly[i];
            const SDL_Vertex& q = poly[(i + 1) % poly.size()];
            float dp = w * Cross(a, b, p.position), dq = w * Cross(a, b, q.position);
            if (dp >= 0) tmp.push_back(p);
            if ((dp >= 0) != (dq >= 0)) tmp.push_back(Lerp(p, q, dp / (dp - dq)));
        }
        poly.swap(tmp);
    }
    if (poly.size() < 3) poly.clear();
}

// A quad whose sides lie on the pixel axes.
bool AxisAligned(const std::vector<SDL_Vertex>& q) {
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    bool upright = same(q[0].position.x, q[1].position.x) && same(q[2].position.x, q[3].position.x) &&
                   same(q[1].position.y, q[2].position.y) && same(q[0].position.y, q[3].position.y);
    bool turned = same(q[0].position.y, q[1].position.y) && same(q[2].position.y, q[3].position.y) &&
                  same(q[1].position.x, q[2].position.x) && same(q[0].position.x, q[3].position.x);
    return upright || turned;
}

bool OneOpaqueColour(const std::vector<SDL_Vertex>& q) {
    const SDL_Color c = q[0].color;
    for (auto& v : q)
        if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != 255) return false;
    return true;
}

bool Inside(const std::vector<SDL_Vertex>& clip, SDL_FPoint p) {
    const float w = Winding(clip);
    for (std::size_t e = 0; e < clip.size(); ++e)
        if (w * Cross(clip[e].position, clip[(e + 1) % clip.size()].position, p) < 0) return false;
    return true;
}

// The filled part of a rect for a fill amount; radial fills are drawn whole.
bool FillRect(const engine::Image& image, Rect r, Rect& out) {
    out = r;
    if (image.type != engine::ImageType::Filled) return true;
    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return false;
    if (image.fillMethod == engine::FillMethod::Horizontal) {
        out.width = r.width * amount;
        if (image.fillOrigin == engine::OriginRight) out.x = r.xMax() - out.width;
    } else if (image.fillMethod == engine::FillMethod::Vertical) {
        out.height = r.height * amount;
        if (image.fillOrigin == engine::OriginTop) out.y = r.yMax() - out.height;
    }
    return true;
}

std::string LayoutKey(const engine::Text& t, Rect r, float scale) {
    std::string key = t.text;
    key += '\x1f';
    key += std::to_string(t.fontSize) + ',' + std::to_string(int(t.alignment)) + ',' + (t.bold ? 'b' : 'r') +
           (t.richText ? 'x' : 'p') + ',' + std::to_string(std::lround(r.width * 16)) + ',' +
           std::to_string(std::lround(r.height * 16)) + ',' + std::to_string(std::lround(scale * 1000));
    return key;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) info = {};
    raster::PixelBuffer sheet = SpriteAtlas::CreatePixels();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(sheet.pixels(), sheet.w(), sheet.h(), 32,
                                                              sheet.pitch() * 4, SDL_PIXELFORMAT_RGBA32);
    const bool tall = info.max_texture_width >= SpriteAtlas::WIDTH &&
                      info.max_texture_height >= GPU_ATLAS_HEIGHT;
    if (surface && tall) {
        SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, SpriteAtlas::WIDTH, GPU_ATLAS_HEIGHT, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
        if (big) {
            // White, see-through: what glyph surfaces hold around their glyphs.
            SDL_FillRect(big, nullptr, SDL_MapRGBA(big->format, 255, 255, 255, 0));
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(surface, nullptr, big, nullptr);
            SDL_FreeSurface(surface);
            surface = big;
            textTop_ = SpriteAtlas::HEIGHT;
        }
    }
    if (surface) {
        atlasHeight_ = surface->h;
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
    if (SDL_QueryTexture(atlas_, &atlasFormat_, nullptr, nullptr, nullptr) != 0) textTop_ = 0;
    atlasPicture_.texture = atlas_;
}

SceneRenderer::SceneRenderer(SDL_Surface* target)
    : raster_(std::make_unique<SoftwareRaster>()), target_(target) {
    atlasPixels_ = SoftwareRaster::MakeSource(SpriteAtlas::CreatePixels());
    atlasHeight_ = atlasPixels_.h();
    atlasPicture_ = {nullptr, &atlasPixels_, nextPictureId_++};
}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, t] : textTextures_) FreeText(t);
    if (atlas_) SDL_DestroyTexture(atlas_);
}

void SceneRenderer::FreeText(TextTexture& t) {
    if (t.picture.texture && !t.packed) SDL_DestroyTexture(t.picture.texture);
    textBytes_ -= static_cast<std::size_t>(t.pixels.w()) * t.pixels.h() * 4;
    t.picture = {};
    t.pixels = {};
}

SDL_FPoint SceneRenderer::ToTarget(Vector2 w) const {
    return {area_.x + w.x, area_.y + area_.h - w.y};
}

void SceneRenderer::Draw(SDL_Rect area) {
    Build(area);
    Render();
}

void SceneRenderer::Build(SDL_Rect area) {
    ++build_;
    if (repack_) ClearTextArea();
    area_ = area;
    verts_.clear();
    indices_.clear();
    batches_.clear();
    clips_.clear();
    clipIds_.clear();
    if (raster_) raster_->Begin(ToRaster(area_), ToRaster(background));
    signature_ = Mix(FNV_OFFSET, &area_, sizeof area_);
    signature_ = Mix(signature_, &background, sizeof background);
    for (SceneObject* root : engine::World::Get().RootsInDrawOrder()) Visit(root);
    signature_ = Mix(signature_, verts_.data(), verts_.size() * sizeof(SDL_Vertex));
    EvictUnused();
}

const std::vector<SDL_Rect>& SceneRenderer::damage() const { return raster_ ? damage_ : wholeTarget_; }

void SceneRenderer::Render() {
    if (raster_) {
        RenderRaster();
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Skip clearing what the first opaque rect paints over anyway.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    wholeTarget_.assign(1, {0, 0, outW, outH});
    bool covered = !batches_.empty() && batches_[0].opaqueRect && batches_[0].rect.x <= area_.x &&
                   batches_[0].rect.y <= area_.y && batches_[0].rect.x + batches_[0].rect.w >= area_.x + area_.w &&
                   batches_[0].rect.y + batches_[0].rect.h >= area_.y + area_.h;
    if (!covered || area_.x > 0 || area_.y > 0 || area_.w < outW || area_.h < outH) {
        // The bars continue the screen's own background.
        const SDL_Color bars = covered ? batches_[0].color : background;
        SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
        SDL_RenderClear(renderer_);
    }
    if (!covered) {
        SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
        SDL_RenderFillRect(renderer_, &area_);
    }
    SDL_RenderSetClipRect(renderer_, &area_);
    // A first rect that fills the whole target is a clear, which costs a GPU far less than a fill.
    std::size_t first = 0;
    if (covered && area_.x == 0 && area_.y == 0 && area_.w == outW && area_.h == outH) {
        SDL_SetRenderDrawColor(renderer_, batches_[0].color.r, batches_[0].color.g, batches_[0].color.b, 255);
        SDL_RenderClear(renderer_);
        first = 1;
    }
    for (std::size_t i = first; i < batches_.size(); ++i) {
        const Batch& b = batches_[i];
        if (b.opaqueRect) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, b.color.r, b.color.g, b.color.b, 255);
            SDL_RenderFillRectF(renderer_, &b.rect);
        } else {
            // Untextured triangles take the draw blend mode: see-through flat parts must blend.
            if (!b.texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, b.texture, verts_.data(), static_cast<int>(verts_.size()),
                               indices_.data() + b.first, b.count);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::RenderRaster() {
    damage_.clear();
    if (!target_) return;
    raster::PixelView view;
    const bool direct = DirectChannels(target_->format->format, view.channels);
    if (direct) {
        if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return;
        view.pixels = static_cast<std::uint32_t*>(target_->pixels);
        view.pitch = target_->pitch / 4;
    } else {
        if (scratch_.w() != target_->w || scratch_.h() != target_->h) {
            scratch_ = raster::PixelBuffer(target_->w, target_->h);
            raster_->Invalidate();
        }
        view = scratch_.view();
    }
    view.w = target_->w, view.h = target_->h;
    raster_->Finish(view);
    for (const raster::Rect& r : raster_->damage()) damage_.push_back({r.x, r.y, r.w, r.h});
    if (direct) {
        if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
        return;
    }
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(scratch_.pixels(), scratch_.w(), scratch_.h(), 32,
                                                           scratch_.pitch() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!from) return;
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    for (SDL_Rect r : damage_) SDL_BlitSurface(from, &r, target_, &r);
    SDL_FreeSurface(from);
}

void SceneRenderer::Visit(SceneObject* o) {
    if (!o->activeSelf()) return;
    const Affine m = o->LocalToWorld();
    auto* shadow = o->GetComponent<engine::Shadow>();
    bool hasShadow = shadow && shadow->enabled();
    auto* mask = o->GetComponent<engine::Mask>();
    bool masking = mask && mask->enabled();

    if (auto* image = o->GetComponent<engine::Image>(); image && image->enabled()) {
        if (!masking || mask->showMaskGraphic) {
            Color shadowColor = hasShadow ? shadow->effectColor : Color{};
            if (hasShadow && shadow->useGraphicAlpha) shadowColor.a *= image->color.a;
            const ShadowLook look{hasShadow ? shadow->effectDistance : Vector2{}, shadowColor};
            // The rasteriser may draw both as one sprite.
            const bool together = raster_ && hasShadow && RasterImage(*o, *image, m, {0, 0}, image->color, &look);
            if (hasShadow && !together) {
                // The image itself will hide most of its shadow: skip that part.
                Rect core;
                bool hides = OpaqueCore(*o, *image, core);
                core.x -= shadow->effectDistance.x;
                core.y -= shadow->effectDistance.y;
                DrawImage(*o, *image, m, shadow->effectDistance, shadowColor, hides ? &core : nullptr);
            }
            if (!together) DrawImage(*o, *image, m, {0, 0}, image->color);
        }
    }
    if (auto* text = o->GetComponent<engine::Text>(); text && text->enabled()) {
        if (hasShadow) {
            Color c = shadow->effectColor;
            if (shadow->useGraphicAlpha) c.a *= text->color.a;
            DrawText(*o, *text, m, shadow->effectDistance, c, true);
        }
        DrawText(*o, *text, m, {0, 0}, text->color, false);
    }

    if (masking) {
        Polygon shape = MaskShape(*o, m);
        if (!clips_.empty()) ClipPolygon(shape, clips_.back(), scratchA_);
        // An empty mask hides every child; a degenerate polygon does the same.
        if (shape.empty()) return;
        if (raster_) {
            std::vector<SoftwareRaster::Point> points;
            for (const SDL_Vertex& v : shape) points.push_back({v.position.x, v.position.y});
            clipIds_.push_back(raster_->AddClip(points.data(), points.size()));
            signature_ = Mix(signature_, points.data(), points.size() * sizeof(SoftwareRaster::Point));
        }
        clips_.push_back(std::move(shape));
    }
    for (auto& child : o->children()) Visit(child.get());
    if (masking) {
        clips_.pop_back();
        if (raster_) clipIds_.pop_back();
    }
}

SceneRenderer::Polygon SceneRenderer::MaskShape(const SceneObject& o, const Affine& m) const {
    Rect r = o.rect();
    std::vector<Vector2> local;
    auto* image = o.GetComponent<engine::Image>();
    SpriteKind kind = image ? SpriteKindOf(image->sprite) : SpriteKind::Plain;
    if (kind == SpriteKind::Circle) {
        constexpr int N = 48;
        for (int i = 0; i < N; ++i) {
            float a = 2 * std::numbers::pi_v<float> * i / N;
            local.push_back({r.center().x + std::cos(a) * r.width / 2, r.center().y + std::sin(a) * r.height / 2});
        }
    } else if (kind == SpriteKind::Rounded || IsCardFace(kind)) {
        float rad = SpriteAtlas::ROUNDED_RADIUS * std::min(std::abs(r.width), std::abs(r.height));
        const Vector2 centres[4] = {{r.xMax() - rad, r.yMax() - rad}, {r.x + rad, r.yMax() - rad},
                                    {r.x + rad, r.y + rad}, {r.xMax() - rad, r.y + rad}};
        constexpr int SEG = 6;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= SEG; ++i) {
                float a = std::numbers::pi_v<float> / 2 * (c + float(i) / SEG);
                local.push_back({centres[c].x + std::cos(a) * rad, centres[c].y + std::sin(a) * rad});
            }
    } else {
        local = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    }
    Polygon poly;
    for (Vector2 p : local) poly.push_back({ToTarget(m.Apply(p)), {255, 255, 255, 255}, {0, 0}});
    return poly;
}

bool SceneRenderer::OpaqueCore(const SceneObject& o, const engine::Image& image, Rect& out) {
    if (image.color.a < 1 || (image.type == engine::ImageType::Filled && image.fillAmount < 1)) return false;
    Rect r = o.rect();
    switch (SpriteKindOf(image.sprite)) {
        case SpriteKind::Plain: out = r; return true;
        case SpriteKind::Rounded: {
            float rad = SpriteAtlas::ROUNDED_RADIUS * std::min(std::abs(r.width), std::abs(r.height));
            out = {r.x + rad, r.y + rad, r.width - 2 * rad, r.height - 2 * rad};
            // The middle cross of a nine-slice is opaque too; its centre is enough here.
            return out.width > 0 && out.height > 0;
        }
        default: return false;  // the circle and the card faces, which have see-through parts
    }
}

Rect SceneRenderer::ImageRect(const SceneObject& o, const engine::Image& image) {
    Rect r = o.rect();
    if (SpriteKindOf(image.sprite) == SpriteKind::Circle && image.preserveAspect) {
        // A circle keeping its aspect: the largest square, centred.
        float side = std::min(r.width, r.height);
        r = {r.center().x - side / 2, r.center().y - side / 2, side, side};
    }
    return r;
}

void SceneRenderer::DrawImage(const SceneObject& o, const engine::Image& image, const Affine& m, Vector2 offset,
                              Color color, const Rect* hidden) {
    if (color.a <= 0) return;
    if (raster_ && RasterImage(o, image, m, offset, color, nullptr)) return;
    const SpriteKind kind = SpriteKindOf(image.sprite);
    const Rect r = ImageRect(o, image);
    Rect fill;
    if (!FillRect(image, r, fill)) return;
    const SDL_Color c = ToSdl(color);
    SpriteUV uv = SpriteAtlas::Region(kind);
    uv.v0 *= spriteV_;
    uv.v1 *= spriteV_;

    // Texture v runs downwards, local y upwards: a rect's bottom samples v1.
    // Flat areas (plain images, the middle cross of a rounded one) go
    // untextured; Emit has them sample the atlas's white block.
    const Picture flat;
    auto drawCropped = [&](Rect part, float u0, float v0, float u1, float v1, const Picture& picture) {
        float x0 = std::max(part.x, fill.x), x1 = std::min(part.xMax(), fill.xMax());
        float y0 = std::max(part.y, fill.y), y1 = std::min(part.yMax(), fill.yMax());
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
        piece(x0, y0, x1, hy0);
        piece(x0, hy1, x1, y1);
        piece(x0, hy0, std::max(x0, hidden->x), hy1);
        piece(std::min(x1, hidden->xMax()), hy0, x1, hy1);
    };

    if (kind == SpriteKind::Plain) {
        drawCropped(fill, uv.u0, uv.v1, uv.u1, uv.v0, flat);
    } else if (kind == SpriteKind::Circle || IsCardFace(kind)) {
        drawCropped(r, uv.u0, uv.v1, uv.u1, uv.v0, atlasPicture_);
    } else {
        float rad = SpriteAtlas::ROUNDED_RADIUS * std::min(std::abs(r.width), std::abs(r.height));
        float bu = (uv.u1 - uv.u0) * SpriteAtlas::ROUNDED_BORDER, bv = (uv.v1 - uv.v0) * SpriteAtlas::ROUNDED_BORDER;
        const float xs[4] = {r.x, r.x + rad, r.xMax() - rad, r.xMax()};
        const float ys[4] = {r.y, r.y + rad, r.yMax() - rad, r.yMax()};
        const float us[4] = {uv.u0, uv.u0 + bu, uv.u1 - bu, uv.u1};
        const float vs[4] = {uv.v1, uv.v1 - bv, uv.v0 + bv, uv.v0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                drawCropped({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j], us[i + 1],
                            vs[j + 1], i == 1 || j == 1 ? flat : atlasPicture_);
            }
    }
}

bool SceneRenderer::RasterImage(const SceneObject& o, const engine::Image& image, const Affine& m, Vector2 offset,
                                Color color, const ShadowLook* shadow) {
    // An upright image other than a flat one is one cached sprite for the
    // rasteriser; a rounded one as a nine-slice.
    const SpriteKind kind = SpriteKindOf(image.sprite);
    if (kind == SpriteKind::Plain || m.b != 0 || m.c != 0) return false;
    const Rect r = ImageRect(o, image);
    Rect fill;
    if (!FillRect(image, r, fill)) return !shadow;
    const bool whole = fill.x == r.x && fill.y == r.y && fill.width == r.width && fill.height == r.height;
    if (shadow && (color.a < 1 || !whole)) return false;
    auto pixelRect = [&](Rect local) {
        SDL_FPoint a = ToTarget(m.Apply({local.x + offset.x, local.y + offset.y}));
        SDL_FPoint b = ToTarget(m.Apply({local.xMax() + offset.x, local.yMax() + offset.y}));
        const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
        const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
        const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
        const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
        return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    };
    for (Vector2 p : {Vector2{r.x, r.y}, Vector2{r.xMax(), r.yMax()}, Vector2{fill.x, fill.y},
                      Vector2{fill.xMax(), fill.yMax()}}) {
        const SDL_FPoint t = ToTarget(m.Apply({p.x + offset.x, p.y + offset.y}));
        if (!std::isfinite(t.x) || !std::isfinite(t.y) || std::abs(t.x) > 1e8f || std::abs(t.y) > 1e8f)
            return true;  // a broken or runaway transform: nothing to show
    }
    const SDL_Rect rect = pixelRect(r), crop = pixelRect(fill);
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
        borderW = static_cast<int>(std::lround(rad * std::abs(m.a)));
        borderH = static_cast<int>(std::lround(rad * std::abs(m.d)));
        borderU = (uv.u1 - uv.u0) * SpriteAtlas::ROUNDED_BORDER * tw;
        borderV = (uv.v1 - uv.v0) * SpriteAtlas::ROUNDED_BORDER * th;
    }
    const SDL_Color c = ToSdl(color);
    SoftwareRaster::Shadow under{};
    if (shadow) {
        // The offset in target pixels: y runs down there.
        under = {static_cast<int>(std::lround(m.a * shadow->distance.x)),
                 static_cast<int>(std::lround(-m.d * shadow->distance.y)), ToRaster(ToSdl(shadow->color))};
    }
    const int clip = clipIds_.empty() ? -1 : clipIds_.back();
    const std::int32_t record[] = {rect.x, rect.y, rect.w, rect.h, crop.x, crop.y, crop.w, crop.h,
                                   static_cast<std::int32_t>(kind), clip, c.r | c.g << 8 | c.b << 16 | c.a << 24,
                                   m.a < 0, m.d < 0, under.dx, under.dy,
                                   under.color.r | under.color.g << 8 | under.color.b << 16 | under.color.a << 24};
    signature_ = Mix(signature_, record, sizeof record);
    raster_->NineSlice(ToRaster(rect), ToRaster(crop), {&atlasPixels_, atlasPicture_.id}, uLeft, vTop, uRight, vBottom,
                       borderU, borderV, borderW, borderH, ToRaster(c), clip, shadow ? &under : nullptr);
    return true;
}

void SceneRenderer::Quad(const Affine& m, Vector2 offset, Rect r, float u0, float v0, float u1, float v1,
                         SDL_Color color, const Picture& picture) {
    auto at = [&](float x, float y, float u, float v) {
        return SDL_Vertex{ToTarget(m.Apply({x + offset.x, y + offset.y})), color, {u, v}};
    };
    Polygon& poly = scratchB_;
    poly.clear();
    poly.push_back(at(r.x, r.y, u0, v0));
    poly.push_back(at(r.x, r.yMax(), u0, v1));
    poly.push_back(at(r.xMax(), r.yMax(), u1, v1));
    poly.push_back(at(r.xMax(), r.y, u1, v0));
    Emit(poly, picture);
}

void SceneRenderer::Emit(Polygon& poly, Picture picture) {
    float minX = poly[0].position.x, maxX = minX, minY = poly[0].position.y, maxY = minY;
    for (auto& v : poly) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    if (maxX <= area_.x || minX >= area_.x + area_.w || maxY <= area_.y || minY >= area_.y + area_.h) return;
    if (raster_) {
        EmitRaster(poly, picture);
        return;
    }
    SDL_Texture* texture = picture.texture;
    if (!clips_.empty()) {
        const Polygon& clip = clips_.back();
        bool inside = true;
        for (auto& v : poly) inside = inside && Inside(clip, v.position);
        if (!inside) ClipPolygon(poly, clip, scratchA_);
        if (poly.empty()) return;
    }
    const bool rect = poly.size() == 4 && AxisAligned(poly);
    if (rect) {
        // Whole pixels: neighbouring slices then share their edges exactly,
        // with no seam between them.
        for (auto& v : poly) v.position = {std::round(v.position.x), std::round(v.position.y)};
        minX = std::round(minX), maxX = std::round(maxX), minY = std::round(minY), maxY = std::round(maxY);
        if (maxX <= minX || maxY <= minY) return;
    }
    if (!texture && !batches_.empty()) {
        // A GPU pays per draw call, not per blended pixel: flat parts sample the
        // atlas's white block, so they join the textured parts around them.
        const SpriteUV plain = SpriteAtlas::Region(SpriteKind::Plain);
        for (auto& v : poly) v.tex_coord = {(plain.u0 + plain.u1) / 2, (plain.v0 + plain.v1) / 2 * spriteV_};
        texture = atlas_;
    }
    if (!texture && rect && OneOpaqueColour(poly)) {
        Batch b{nullptr, 0, 0, true, {minX, minY, maxX - minX, maxY - minY}, poly[0].color};
        signature_ = Mix(signature_, &b.rect, sizeof b.rect);
        signature_ = Mix(signature_, &b.color, sizeof b.color);
        batches_.push_back(b);
        return;
    }
    if (batches_.empty() || batches_.back().opaqueRect || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<int>(indices_.size()), 0});
    int base = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), poly.begin(), poly.end());
    if (poly.size() == 4) {
        // Two triangles sharing their diagonal: (a b c) (b c d).
        for (int k : {0, 1, 3, 1, 3, 2}) indices_.push_back(base + k);
    } else {
        for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) {
            indices_.push_back(base);
            indices_.push_back(base + i);
            indices_.push_back(base + i + 1);
        }
    }
    batches_.back().count = static_cast<int>(indices_.size()) - batches_.back().first;
}

void SceneRenderer::EmitRaster(const Polygon& q, const Picture& picture) {
    // A broken or runaway transform: nothing sensible to show.
    for (const SDL_Vertex& v : q)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || std::abs(v.position.x) > 1e8f ||
            std::abs(v.position.y) > 1e8f)
            return;
    const int clip = clipIds_.empty() ? -1 : clipIds_.back();
    const std::uint64_t id = picture.id;
    signature_ = Mix(signature_, q.data(), q.size() * sizeof(SDL_Vertex));
    signature_ = Mix(signature_, &id, sizeof id);
    signature_ = Mix(signature_, &clip, sizeof clip);
    const SDL_Color c = q[0].color;
    const raster::PixelBuffer* s = picture.pixels;
    const float tw = s ? float(s->w()) : 1, th = s ? float(s->h()) : 1;
    // Corners run (min x, max y), (min x, min y), (max x, min y), (max x, max y)
    // for an upright rect: local y runs up, target y down.
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    const bool upright = same(q[0].position.x, q[1].position.x) && same(q[2].position.x, q[3].position.x) &&
                         same(q[1].position.y, q[2].position.y) && same(q[0].position.y, q[3].position.y);
    if (upright) {
        // Whole pixels, as on a GPU: neighbouring slices share their edges exactly.
        const int left = q[0].position.x <= q[2].position.x ? 0 : 2;
        const int top = q[1].position.y <= q[0].position.y ? 1 : 0;
        const int x0 = static_cast<int>(std::lround(q[left].position.x));
        const int x1 = static_cast<int>(std::lround(q[2 - left].position.x));
        const int y0 = static_cast<int>(std::lround(q[top].position.y));
        const int y1 = static_cast<int>(std::lround(q[1 - top].position.y));
        if (x1 <= x0 || y1 <= y0) return;
        const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        if (!s) {
            raster_->Fill(ToRaster(r), ToRaster(c), clip);
            return;
        }
        const int right = 2 - left, bottom = 1 - top;
        raster_->Image(ToRaster(r), {s, id}, q[left].tex_coord.x * tw, q[top].tex_coord.y * th,
                       q[right].tex_coord.x * tw, q[bottom].tex_coord.y * th, ToRaster(c), clip);
        return;
    }
    SoftwareRaster::Point corners[4], texture[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {q[i].position.x, q[i].position.y};
        texture[i] = {q[i].tex_coord.x * tw, q[i].tex_coord.y * th};
    }
    raster_->Quad(corners, texture, {s, id}, ToRaster(c), clip);
}

// --- text ---------------------------------------------------------------------------

void SceneRenderer::DrawText(const SceneObject& o, const engine::Text& text, const Affine& m, Vector2 offset,
                             Color color, bool shadow) {
    if (color.a <= 0 || text.text.empty() || !FontLibrary::Get().Available()) return;
    // Pixels per local unit: glyphs are rasterised at the size they appear on screen.
    float scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    if (scale <= 1e-4f) return;
    const TextLayout& layout = LayoutText(o, text, scale);
    for (const TextPiece& piece : layout.pieces) {
        const TextTexture* tex = TextTextureFor(piece);
        if (!tex || tex->picture.flat()) continue;
        Color c = color;
        if (piece.hasColor && !shadow) c = {piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a};
        signature_ = Mix(signature_, piece.text.data(), piece.text.size());
        Rect local = piece.local;
        if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
            // Unrotated: put the glyphs on whole pixels at their raster size,
            // which keeps them sharp.
            const int tw = tex->region.w, th = tex->region.h;
            SDL_FPoint p = ToTarget(m.Apply({local.x + offset.x, local.yMax() + offset.y}));
            SDL_FPoint snapped{std::round(p.x), std::round(p.y)};
            Vector2 worldMin{snapped.x - area_.x, area_.y + area_.h - (snapped.y + th)};
            Affine inv;
            if (m.Invert(inv)) {
                Vector2 l = inv.Apply(worldMin);
                local = {l.x - offset.x, l.y - offset.y, tw / m.a, th / m.d};
            }
        }
        // The local min corner samples the region's bottom left.
        float u0 = 0, v0 = 1, u1 = 1, v1 = 0;
        if (tex->packed) {
            const SDL_Rect& g = tex->region;
            u0 = float(g.x) / SpriteAtlas::WIDTH, u1 = float(g.x + g.w) / SpriteAtlas::WIDTH;
            v0 = float(g.y + g.h) / atlasHeight_, v1 = float(g.y) / atlasHeight_;
        }
        Quad(m, offset, local, u0, v0, u1, v1, ToSdl(c), tex->picture);
    }
}

const SceneRenderer::TextLayout& SceneRenderer::LayoutText(const SceneObject& o, const engine::Text& t, float scale) {
    const Rect r = o.rect();
    const long boxWidth = std::lround(r.width * 16), boxHeight = std::lround(r.height * 16);
    const long scaled = std::lround(scale * 1000);
    TextMemo& memo = textMemos_[&t];
    if (memo.layout && memo.text == t.text && memo.fontSize == t.fontSize && memo.alignment == int(t.alignment) &&
        memo.bold == t.bold && memo.rich == t.richText && memo.width == boxWidth && memo.height == boxHeight &&
        memo.scale == scaled) {
        memo.layout->lastUsed = build_;
        return *memo.layout;
    }
    std::string key = LayoutKey(t, r, scale);
    memo = {t.text, t.fontSize, int(t.alignment), t.bold, t.richText, boxWidth, boxHeight, scaled, nullptr};
    auto found = layouts_.find(key);
    if (found != layouts_.end()) {
        found->second.lastUsed = build_;
        memo.layout = &found->second;
        return found->second;
    }
    TextLayout& layout = layouts_[key];
    layout.lastUsed = build_;
    memo.layout = &layout;
    FontLibrary& fonts = FontLibrary::Get();

    struct Token {
        std::string text;  // a word with its trailing spaces
        std::size_t run;
        bool newline;      // a hard break before this token
    };
    std::vector<TextRun> runs = ParseRichText(t.text, t.fontSize, t.bold, t.richText);
    auto pixelSize = [&](const TextRun& run) { return std::max(1, static_cast<int>(std::lround(run.size * scale))); };
    std::vector<Token> tokens;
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
            std::size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\n') ++end;
            while (end < s.size() && s[end] == ' ') ++end;
            tokens.push_back({s.substr(i, end - i), ri, pendingBreak});
            pendingBreak = false;
            i = end;
        }
    }
    if (pendingBreak) tokens.push_back({"", runs.empty() ? 0 : runs.size() - 1, true});

    auto width = [&](const std::string& s, std::size_t run) {
        TTF_Font* f = fonts.Font(pixelSize(runs[run]), runs[run].bold, s);
        return f && !s.empty() ? TextSize(f, s).x : 0;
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
    for (const Token& tok : tokens) {
        if (tok.newline) lines.emplace_back();
        if (tok.text.empty()) continue;
        Line& line = lines.back();
        int tokWidth = width(trimmed(tok.text), tok.run);
        if (!line.pieces.empty() && line.width + tokWidth > maxWidth) lines.emplace_back();
        Line& cur = lines.back();
        if (!cur.pieces.empty() && cur.pieces.back().second == tok.run)
            cur.pieces.back().first += tok.text;
        else
            cur.pieces.push_back({tok.text, tok.run});
        cur.width += width(tok.text, tok.run);
    }

    TTF_Font* baseFont = fonts.Font(std::max(1, static_cast<int>(std::lround(t.fontSize * scale))), t.bold);
    if (!baseFont) return layout;
    struct Placed {
        TextPiece piece;
        float x, top, w, h;  // pixels from the block's top-left
    };
    std::vector<Placed> placed;
    float blockTop = 0, blockWidth = 0;
    std::vector<std::pair<std::size_t, float>> lineSpans;  // first placed index, line width
    for (Line& line : lines) {
        if (!line.pieces.empty()) line.pieces.back().first = trimmed(line.pieces.back().first);
        int ascent = 0, skip = 0;
        for (auto& [s, run] : line.pieces) {
            TTF_Font* f = fonts.Font(pixelSize(runs[run]), runs[run].bold, s);
            if (!f) continue;
            ascent = std::max(ascent, TTF_FontAscent(f));
            skip = std::max(skip, TTF_FontLineSkip(f));
        }
        if (line.pieces.empty()) {
            ascent = TTF_FontAscent(baseFont);
            skip = TTF_FontLineSkip(baseFont);
        }
        std::size_t first = placed.size();
        float x = 0;
        for (auto& [s, run] : line.pieces) {
            TTF_Font* f = fonts.Font(pixelSize(runs[run]), runs[run].bold, s);
            if (!f || s.empty()) continue;
            const SDL_Point size = TextSize(f, s);
            const int w = size.x, h = size.y;
            TextPiece piece{s, pixelSize(runs[run]), runs[run].bold, runs[run].hasColor, runs[run].color, {}};
            placed.push_back({piece, x, blockTop + float(ascent - TTF_FontAscent(f)), float(w), float(h)});
            x += w;
        }
        lineSpans.push_back({first, x});
        blockWidth = std::max(blockWidth, x);
        blockTop += skip;
    }

    // Alignment in local units.
    const int a = static_cast<int>(t.alignment);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float blockHeight = blockTop / scale;
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockHeight / 2 : r.y + blockHeight;
    for (std::size_t li = 0; li < lineSpans.size(); ++li) {
        std::size_t end = li + 1 < lineSpans.size() ? lineSpans[li + 1].first : placed.size();
        float lineWidth = lineSpans[li].second / scale;
        float left = column == 0 ? r.x : column == 1 ? r.center().x - lineWidth / 2 : r.xMax() - lineWidth;
        for (std::size_t i = lineSpans[li].first; i < end; ++i) {
            Placed& p = placed[i];
            p.piece.local = {left + p.x / scale, top - (p.top + p.h) / scale, p.w / scale, p.h / scale};
            layout.pieces.push_back(std::move(p.piece));
        }
    }
    return layout;
}

SDL_Point SceneRenderer::TextSize(TTF_Font* font, const std::string& text) {
    // A label that scales is laid out afresh every frame; its words' sizes
    // at each pixel size are the same every time.
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key += text;
    auto [it, added] = textSizes_.try_emplace(std::move(key), SDL_Point{0, 0});
    if (added) TTF_SizeUTF8(font, text.c_str(), &it->second.x, &it->second.y);
    return it->second;
}

const SceneRenderer::TextTexture* SceneRenderer::TextTextureFor(const TextPiece& piece) {
    if (piece.texture && piece.textureGeneration == textureGeneration_) {
        piece.texture->lastUsed = build_;
        return piece.texture;
    }
    std::string key = std::to_string(piece.pixelSize) + (piece.bold ? "b:" : "r:") + piece.text;
    auto it = textTextures_.find(key);
    if (it != textTextures_.end()) {
        it->second.lastUsed = build_;
        piece.texture = &it->second;
        piece.textureGeneration = textureGeneration_;
        return &it->second;
    }
    TextTexture& entry = textTextures_[key];
    entry.lastUsed = build_;
    // The same face the layout measured the piece in.
    TTF_Font* font = FontLibrary::Get().Font(piece.pixelSize, piece.bold, piece.text);
    if (!font) return nullptr;
    // White glyphs, tinted per vertex, so one texture serves every colour.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    if (raster_) {
        entry.pixels = SoftwareRaster::MakeSource(FromSurface(s));
        SDL_FreeSurface(s);
        if (entry.pixels.empty()) return nullptr;
        textBytes_ += static_cast<std::size_t>(entry.pixels.w()) * entry.pixels.h() * 4;
        entry.picture = {nullptr, &entry.pixels, nextPictureId_++};
        entry.region = {0, 0, entry.pixels.w(), entry.pixels.h()};
        piece.texture = &entry;
        piece.textureGeneration = textureGeneration_;
        return &entry;
    }
    SDL_Rect region{0, 0, s->w, s->h};
    if (textTop_ > 0 && PackText(s->w, s->h, region)) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, atlasFormat_, 0);
        if (converted && SDL_UpdateTexture(atlas_, &region, converted->pixels, converted->pitch) == 0) {
            entry.picture.texture = atlas_;
            entry.region = region;
            entry.packed = true;
        }
        SDL_FreeSurface(converted);
    }
    if (!entry.packed) {
        entry.picture.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.region = {0, 0, s->w, s->h};
        if (entry.picture.texture) {
            SDL_SetTextureBlendMode(entry.picture.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.picture.texture, SDL_ScaleModeLinear);
        }
    }
    SDL_FreeSurface(s);
    piece.texture = &entry;
    piece.textureGeneration = textureGeneration_;
    return &entry;
}

bool SceneRenderer::PackText(int w, int h, SDL_Rect& out) {
    if (w <= 0 || h <= 0) return false;
    // A shelf takes pieces up to its height, and not much shorter, so little height goes to waste.
    for (Shelf& shelf : shelves_) {
        if (h > shelf.height || h * 4 < shelf.height * 3 || shelf.x + w > SpriteAtlas::WIDTH) continue;
        out = {shelf.x, shelf.y, w, h};
        shelf.x += w + TEXT_GUTTER;
        return true;
    }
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

void SceneRenderer::ClearTextArea() {
    repack_ = false;
    // Packing afresh only pays when the area holds pieces the last picture did not show;
    // when it is full of live ones, the overflow keeps its own textures.
    bool stale = false;
    for (auto& [key, t] : textTextures_) stale = stale || (t.packed && t.lastUsed + 1 < build_);
    if (!stale) return;
    shelves_.clear();
    for (auto& [key, t] : textTextures_) FreeText(t);
    textTextures_.clear();
    ++textureGeneration_;
    const int rows = atlasHeight_ - textTop_;
    SDL_Surface* blank = SDL_CreateRGBSurfaceWithFormat(0, SpriteAtlas::WIDTH, rows, 32, atlasFormat_);
    if (!blank) {
        textTop_ = 0;  // stale glyphs would bleed into new neighbours: stop packing
        return;
    }
    SDL_FillRect(blank, nullptr, SDL_MapRGBA(blank->format, 255, 255, 255, 0));
    const SDL_Rect area{0, textTop_, SpriteAtlas::WIDTH, rows};
    SDL_UpdateTexture(atlas_, &area, blank->pixels, blank->pitch);
    SDL_FreeSurface(blank);
}

void SceneRenderer::EvictUnused() {
    // Whatever the last few pictures did not use goes; idle frames keep
    // everything they show. Rendered pieces stay longer: a pulsing label's
    // sizes come round again every few seconds, while a layout made at one
    // scale seldom does.
    constexpr std::uint64_t KEEP_LAYOUTS = 120, KEEP_TEXTURES = 600;
    // A label that scales in makes a piece at every size it passes: beyond
    // the budget, what this picture did not use goes at once.
    if (textBytes_ > TEXT_BUDGET) {
        for (auto it = textTextures_.begin(); it != textTextures_.end();) {
            if (it->second.lastUsed != build_) {
                FreeText(it->second);
                it = textTextures_.erase(it);
                ++textureGeneration_;
            } else {
                ++it;
            }
        }
    }
    if (build_ % 60 != 0) return;
    bool erased = false;
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        const bool old = build_ - it->second.lastUsed > KEEP_LAYOUTS;
        erased = erased || old;
        it = old ? layouts_.erase(it) : std::next(it);
    }
    // The memos may point at what went, and at texts long gone.
    if (erased || textMemos_.size() > layouts_.size() * 2 + 64) textMemos_.clear();
    if (textSizes_.size() > MAX_TEXT_SIZES) textSizes_.clear();
    for (auto it = textTextures_.begin(); it != textTextures_.end();) {
        if (build_ - it->second.lastUsed > KEEP_TEXTURES) {
            FreeText(it->second);
            it = textTextures_.erase(it);
            ++textureGeneration_;
        } else {
            ++it;
        }
    }
}

}  // namespace platform::sdl
