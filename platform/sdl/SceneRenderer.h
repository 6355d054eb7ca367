#pragma once
// Draws the world's scene graph: roots in drawing order, children
// depth-first in order, inactive objects skipped. Images, texts, drop
// shadows and masks become textured pieces in target pixels. Given an SDL
// renderer (a GPU), they are one list of triangles batched by texture; given
// a surface, our own rasteriser draws them, which serves screenshots and a
// window on a machine without a graphics device.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "platform/raster/SoftwareRaster.h"

namespace engine {
class Image;
class Text;
}

namespace platform::sdl {

using raster::SoftwareRaster;

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    // Draws into a 32-bit surface with our own rasteriser.
    explicit SceneRenderer(SDL_Surface* target);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Collects what the world draws into `area` of the target: the game area,
    // whose pixels are the engine's screen pixels (origin lower-left, y up).
    void Build(SDL_Rect area);
    // A hash of the collected list: equal signatures draw the same picture.
    std::uint64_t signature() const { return signature_; }
    // Draws the collected list over the background colour, with bars around
    // the area in the colour of the screen's rearmost opaque flat piece that
    // covers all of it (its own background), else the background colour. Our
    // rasteriser draws only what changed since the last frame it drew there.
    void Render();
    // What the last Render changed, in target pixels: empty when nothing; the
    // whole target on a GPU, which draws every frame whole.
    const std::vector<SDL_Rect>& damage() const;
    // The target's pixels are not what the last frame left there: the next
    // frame is drawn whole.
    void Invalidate() {
        if (raster_) raster_->Invalidate();
    }
    // Build and Render in one.
    void Draw(SDL_Rect area);
    // The surface drawn into, for a renderer made with one (a window's
    // surface changes when the window is resized).
    void SetTarget(SDL_Surface* target) {
        target_ = target;
        Invalidate();
    }

    // Drawn behind everything inside the game area.
    SDL_Color background{24, 24, 28, 255};

    std::size_t vertexCount() const { return verts_.size(); }
    // Draw calls on a GPU; pieces for the rasteriser.
    std::size_t batchCount() const { return raster_ ? raster_->pieceCount() : batches_.size(); }
    // The rasteriser, for a renderer made with a surface.
    const SoftwareRaster* raster() const { return raster_.get(); }
    SoftwareRaster* raster() { return raster_.get(); }

private:
    using Affine = engine::SceneObject::Affine;
    using Polygon = std::vector<SDL_Vertex>;
    // What a piece samples: a texture on a GPU, a premultiplied surface for
    // the rasteriser; neither for a flat piece.
    struct Picture {
        SDL_Texture* texture = nullptr;
        const raster::PixelBuffer* pixels = nullptr;
        std::uint64_t id = 0;
        bool flat() const { return !texture && !pixels; }
    };
    // Triangles of one texture, or one opaque flat rect (a first one that
    // covers the area becomes the clear).
    struct Batch {
        SDL_Texture* texture;
        int first, count;
        bool opaqueRect = false;
        SDL_FRect rect{};
        SDL_Color color{};
    };
    struct TextTexture;
    struct TextPiece {
        std::string text;
        int pixelSize;
        bool bold;
        bool hasColor;
        engine::Color color;
        engine::Rect local;  // in the text's local units
        // Its rendered texture, found once: valid while no texture has gone since.
        mutable TextTexture* texture = nullptr;
        mutable std::uint64_t textureGeneration = 0;
    };
    struct TextLayout {
        std::vector<TextPiece> pieces;
        std::uint64_t lastUsed = 0;
    };
    // A rendered text piece: its own texture, or a region packed into the atlas.
    struct TextTexture {
        Picture picture;
        raster::PixelBuffer pixels;  // for the rasteriser
        SDL_Rect region{0, 0, 0, 0};  // in the texture's pixels
        bool packed = false;
        std::uint64_t lastUsed = 0;
    };
    // A row of the atlas's text area, filled left to right.
    struct Shelf {
        int y, height, x;
    };

    void RenderRaster();
    void Visit(engine::SceneObject* object);
    // `hidden`, when given, is a local rect something opaque will cover: parts there are skipped.
    void DrawImage(const engine::SceneObject& o, const engine::Image& image, const Affine& m, engine::Vector2 offset,
                   engine::Color color, const engine::Rect* hidden = nullptr);
    struct ShadowLook {
        engine::Vector2 distance;
        engine::Color color;
    };
    // The rasteriser's way with an upright image that isn't flat: one cached
    // sprite, with its shadow when given. False when that way doesn't apply.
    bool RasterImage(const engine::SceneObject& o, const engine::Image& image, const Affine& m,
                     engine::Vector2 offset, engine::Color color, const ShadowLook* shadow);
    // The local rect an image draws into.
    static engine::Rect ImageRect(const engine::SceneObject& o, const engine::Image& image);
    // The local rect an image covers opaquely, if any.
    static bool OpaqueCore(const engine::SceneObject& o, const engine::Image& image, engine::Rect& out);
    void DrawText(const engine::SceneObject& o, const engine::Text& text, const Affine& m, engine::Vector2 offset,
                  engine::Color color, bool shadow);
    const TextLayout& LayoutText(const engine::SceneObject& o, const engine::Text& text, float scale);
    // TTF_SizeUTF8's answer, remembered.
    SDL_Point TextSize(TTF_Font* font, const std::string& text);
    const TextTexture* TextTextureFor(const TextPiece& piece);
    bool PackText(int w, int h, SDL_Rect& out);
    void ClearTextArea();
    // A local axis-aligned quad with its texture region (u, v at the quad's min and max corners).
    void Quad(const Affine& m, engine::Vector2 offset, engine::Rect r, float u0, float v0, float u1, float v1,
              SDL_Color color, const Picture& picture);
    void Emit(Polygon& poly, Picture picture);
    void EmitRaster(const Polygon& poly, const Picture& picture);
    void FreeText(TextTexture& t);
    Polygon MaskShape(const engine::SceneObject& o, const Affine& m) const;
    SDL_FPoint ToTarget(engine::Vector2 world) const;
    void EvictUnused();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* atlas_ = nullptr;
    Picture atlasPicture_;
    // The rasteriser's target, atlas and clip stack.
    std::unique_ptr<SoftwareRaster> raster_;
    SDL_Surface* target_ = nullptr;
    raster::PixelBuffer atlasPixels_;
    // For a target our rasteriser can't draw into directly: drawn here, then copied.
    raster::PixelBuffer scratch_;
    std::vector<SDL_Rect> damage_;
    std::vector<int> clipIds_;
    std::uint64_t nextPictureId_ = 1;
    // On a GPU the atlas is taller than the sprite sheet and texts are packed
    // below the sprites, so they join the sprites' draw calls.
    int atlasHeight_ = 0;
    int textTop_ = 0;  // 0: every text piece has its own texture
    float spriteV_ = 1;  // sprite sheet v to atlas v
    Uint32 atlasFormat_ = 0;
    std::vector<Shelf> shelves_;
    bool repack_ = false;
    SDL_Rect area_{0, 0, 0, 0};
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
    std::vector<Polygon> clips_;  // convex, in target pixels; the innermost last
    std::vector<SDL_Rect> wholeTarget_;  // a GPU's damage: all of it
    std::uint64_t signature_ = 0;
    std::uint64_t build_ = 0;
    std::unordered_map<std::string, TextLayout> layouts_;
    // Each text's last layout, found again without making its key: a frame
    // lays out every text, most of them as they were.
    struct TextMemo {
        std::string text;
        int fontSize = 0, alignment = 0;
        bool bold = false, rich = false;
        long width = 0, height = 0, scale = 0;
        TextLayout* layout = nullptr;
    };
    std::unordered_map<const engine::Text*, TextMemo> textMemos_;
    // Bumped whenever a text texture goes.
    std::uint64_t textureGeneration_ = 1;
    std::unordered_map<std::string, TextTexture> textTextures_;
    // The rasteriser's text pieces' pixels, and how many bytes of them stay
    // when no longer shown.
    std::size_t textBytes_ = 0;
    static constexpr std::size_t TEXT_BUDGET = 4u << 20;
    std::unordered_map<std::string, SDL_Point> textSizes_;  // by font and text
    static constexpr std::size_t MAX_TEXT_SIZES = 4096;
    Polygon scratchA_, scratchB_;
};

}  // namespace platform::sdl
