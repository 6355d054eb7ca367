#pragma once
// Pictures of the world into SDL surfaces, for tests that read them back;
// PNG screenshots are our rasteriser's own (platform/raster/Screenshot.h).
#include <SDL.h>

#include <string>

#include "platform/raster/Screenshot.h"

namespace platform::sdl {

// Draws the current world into `target` (any 32-bit surface), the whole
// surface being the game area.
void RenderWorld(SDL_Surface* target);
// A new ARGB8888 surface of the engine's screen size with the world drawn in
// it, or null (logged); the caller frees it.
SDL_Surface* RenderWorldToSurface();
using raster::SaveScreenshot;

}  // namespace platform::sdl
