#pragma once
// Pictures of the world without a display: our rasteriser draws into a
// plain surface, which can be written as a PNG.
#include <SDL.h>

#include <string>

namespace platform::sdl {

// Draws the current world into `target` (any 32-bit surface), the whole
// surface being the game area.
void RenderWorld(SDL_Surface* target);
// A new ARGB8888 surface of the engine's screen size with the world drawn in
// it, or null (logged); the caller frees it.
SDL_Surface* RenderWorldToSurface();
bool WritePng(SDL_Surface* surface, const std::string& path);
// Renders the current screen and writes it to `path`; false (logged) on failure.
bool SaveScreenshot(const std::string& path);

}  // namespace platform::sdl
