#pragma once
// Draws the world's scene graph into a window. Given an SDL renderer (a
// GPU), the scene walk's pieces become one list of triangles batched by
// texture; given a surface, our own rasteriser draws them, which serves a
// window on a machine without a graphics device. The walk is the same for
// both (platform/raster/SceneWalk.h); this is the SDL edge around it.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/RasterScene.h"
#include "platform/raster/SceneWalk.h"

namespace platform::sdl {

using raster::SoftwareRaster;
class GpuBackEnd;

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
    std::uint64_t signature() const;
    // Draws the collected list over the background colour, with bars around
    // the area in the colour of the screen's rearmost opaque flat piece that
    // covers all of it (its own background), else the background colour. Our
    // rasteriser draws only what changed since the last frame it drew there.
    void Render();
    // What the last Render changed, in target pixels: empty when nothing; the
    // whole target on a GPU, which draws every frame whole.
    const std::vector<SDL_Rect>& damage() const { return damage_; }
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

    std::size_t vertexCount() const;
    // Draw calls on a GPU; pieces for the rasteriser.
    std::size_t batchCount() const;
    // The rasteriser, for a renderer made with a surface.
    const SoftwareRaster* raster() const { return raster_ ? &raster_->raster() : nullptr; }
    SoftwareRaster* raster() { return raster_ ? &raster_->raster() : nullptr; }

private:
    void RenderRaster();

    // One of the two: a GPU's triangles, or our rasteriser.
    std::unique_ptr<GpuBackEnd> gpu_;
    std::unique_ptr<raster::SceneWalk> gpuWalk_;
    std::unique_ptr<raster::RasterScene> raster_;
    SDL_Surface* target_ = nullptr;
    // For a target our rasteriser can't draw into directly: drawn here, then copied.
    raster::PixelBuffer scratch_;
    std::vector<SDL_Rect> damage_;
};

}  // namespace platform::sdl
