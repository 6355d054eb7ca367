/*
 * Draws the world as it stands into an SDL surface, the caller's or a new one of the engine's
 * screen size, through a SceneRenderer that lives for just one call and borrows the surface.
 */
#include "platform/sdl/Screenshot.h"

#include "engine/Log.h"
#include "engine/Screen.h"
#include "platform/sdl/SceneRenderer.h"

namespace platform::sdl {

void RenderWorld(SDL_Surface* target) {
    SceneRenderer scene(target);
    scene.Draw({0, 0, target->w, target->h});
}

SDL_Surface* RenderWorldToSurface() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, engine::Screen::width(), engine::Screen::height(), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        engine::Log::Error(std::string("Screenshot: no surface: ") + SDL_GetError());
        return nullptr;
    }
    RenderWorld(surface);
    return surface;
}

}  // namespace platform::sdl
