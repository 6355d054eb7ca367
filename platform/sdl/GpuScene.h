#pragma once
// The scene walk's pieces as triangles for an SDL renderer (a GPU): one
// list of vertices, batched by texture, with the sprite sheet and the texts
// in one atlas so that most of a frame is a single draw call.
#include <SDL.h>

#include <vector>

#include "platform/raster/SceneWalk.h"

namespace platform::sdl {

class GpuBackEnd final : public raster::SceneBackEnd {
public:
    explicit GpuBackEnd(SDL_Renderer* renderer);
    ~GpuBackEnd() override;
    GpuBackEnd(const GpuBackEnd&) = delete;
    GpuBackEnd& operator=(const GpuBackEnd&) = delete;

    void Begin(raster::Rect area, raster::Color background) override;
    void Piece(raster::Polygon& poly, const raster::Picture& picture) override;
    void PushClip(const raster::Polygon& shape) override { clips_.push_back(shape); }
    void PopClip() override {
        if (!clips_.empty()) clips_.pop_back();
    }
    const raster::Picture& Atlas() const override { return atlasPicture_; }
    int AtlasHeight() const override { return atlasHeight_; }
    bool MakeTextPicture(raster::PixelBuffer white, raster::TextPicture& out) override;
    void FreeTextPicture(raster::TextPicture& picture) override;
    bool TakeRepack() override;
    void ClearTextArea() override;

    // Draws the pieces since Begin over the background colour, with bars
    // around the area in the colour of the screen's rearmost opaque flat
    // piece that covers all of it (its own background), else the background.
    // Returns the whole output, which it drew.
    SDL_Rect Render();

    std::size_t vertexCount() const { return verts_.size(); }
    std::size_t batchCount() const { return batches_.size(); }

private:
    // Triangles of one texture, or one opaque flat rect (a first one that
    // covers the area becomes the clear).
    struct Batch {
        SDL_Texture* texture;
        int first, count;
        bool opaqueRect = false;
        SDL_FRect rect{};
        SDL_Color color{};
    };
    // A row of the atlas's text area, filled left to right.
    struct Shelf {
        int y, height, x;
    };
    bool PackText(int w, int h, SDL_Rect& out);

    SDL_Renderer* renderer_;
    SDL_Texture* atlas_ = nullptr;
    raster::Picture atlasPicture_;
    // The atlas is taller than the sprite sheet and texts are packed below
    // the sprites, so they join the sprites' draw calls.
    int atlasHeight_ = 0;
    int textTop_ = 0;  // 0: every text piece has its own texture
    float spriteV_ = 1;  // sprite sheet v to atlas v
    Uint32 atlasFormat_ = 0;
    std::vector<Shelf> shelves_;
    bool repack_ = false;
    std::uint64_t nextId_ = 1;
    SDL_Rect area_{0, 0, 0, 0};
    SDL_Color background_{0, 0, 0, 255};
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
    std::vector<raster::Polygon> clips_;  // the innermost last
    raster::Polygon scratch_;
};

}  // namespace platform::sdl
