/*
 * Sends each call to one of two back ends, chosen for good by the constructor: the GPU walk or our
 * rasteriser. Build collects the scene, signature tells whether it differs from an earlier one,
 * and Render draws it and records in damage_ what it touched. On the raster path the pixels go
 * straight into the target when its format allows, else through scratch_.
 */
#include "platform/sdl/SceneRenderer.h"

#include "platform/raster/LibraryFonts.h"
#include "platform/sdl/GpuScene.h"

namespace platform::sdl {

namespace {

// Pixels our rasteriser draws into as they are, or none.
bool DirectChannels(Uint32 format, raster::Channels& out) {
    // The formats without alpha keep their colours in the same bits as their partners, with the
    // top byte unused.
    switch (format) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_RGB888: out = raster::Channels::ARGB; return true;
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_BGR888: out = raster::Channels::ABGR; return true;
        default: return false;
    }
}

}  // namespace

// The walk keeps using the back end, so gpu_ is declared before gpuWalk_: it is built first and
// destroyed last.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : gpu_(std::make_unique<GpuBackEnd>(renderer)),
      gpuWalk_(std::make_unique<raster::SceneWalk>(*gpu_, raster::LibraryFonts())) {}

SceneRenderer::SceneRenderer(SDL_Surface* target)
    : raster_(std::make_unique<raster::RasterScene>(raster::LibraryFonts())), target_(target) {}

// Defined here because GpuBackEnd is only declared in the header, and unique_ptr needs the full
// type to delete it.
SceneRenderer::~SceneRenderer() = default;

std::uint64_t SceneRenderer::signature() const { return raster_ ? raster_->signature() : gpuWalk_->signature(); }

std::size_t SceneRenderer::vertexCount() const { return gpu_ ? gpu_->vertexCount() : 0; }

std::size_t SceneRenderer::batchCount() const { return raster_ ? raster_->raster().pieceCount() : gpu_->batchCount(); }

void SceneRenderer::Draw(SDL_Rect area) {
    Build(area);
    Render();
}

void SceneRenderer::Build(SDL_Rect area) {
    const raster::Color back{background.r, background.g, background.b, background.a};
    if (raster_) {
        raster_->background = back;
        raster_->Build({area.x, area.y, area.w, area.h});
    } else {
        gpuWalk_->Build({area.x, area.y, area.w, area.h}, back);
    }
}

void SceneRenderer::Render() {
    if (raster_) {
        RenderRaster();
        return;
    }
    damage_.assign(1, gpu_->Render());
}

void SceneRenderer::RenderRaster() {
    // Emptied first, so an early return reports that nothing changed.
    damage_.clear();
    if (!target_) return;
    raster::PixelView view;
    const bool direct = DirectChannels(target_->format->format, view.channels);
    if (direct) {
        if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return;
        view.pixels = static_cast<std::uint32_t*>(target_->pixels);
        // From bytes to pixels: 2560 bytes are 640 pixels.
        view.pitch = target_->pitch / 4;
    } else {
        if (scratch_.w() != target_->w || scratch_.h() != target_->h) {
            scratch_ = raster::PixelBuffer(target_->w, target_->h);
            // The new buffer doesn't hold the last frame, so drawing only the changes would leave
            // gaps.
            raster_->Invalidate();
        }
        view = scratch_.view();
    }
    view.w = target_->w, view.h = target_->h;
    raster_->Render(view);
    for (const raster::Rect& r : raster_->damage()) damage_.push_back({r.x, r.y, r.w, r.h});
    if (direct) {
        if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
        return;
    }
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(scratch_.pixels(), scratch_.w(), scratch_.h(), 32,
                                                           scratch_.pitch() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!from) return;
    // The changed pixels replace the target's, alpha included, rather than blend with them.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    // Each rect is a copy, because SDL writes the clipped size back into the destination rect and
    // damage_ must stay as reported.
    for (SDL_Rect r : damage_) SDL_BlitSurface(from, &r, target_, &r);
    SDL_FreeSurface(from);
}

}  // namespace platform::sdl
