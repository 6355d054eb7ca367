#include "platform/sdl/Screenshot.h"

#include <png.h>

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

bool WritePng(SDL_Surface* surface, const std::string& path) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        engine::Log::Error(std::string("Screenshot: can't convert the picture: ") + SDL_GetError());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba->w);
    image.height = static_cast<png_uint_32>(rgba->h);
    image.format = PNG_FORMAT_RGBA;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba->pixels, rgba->pitch, nullptr) != 0;
    if (!ok) engine::Log::Error("Screenshot: can't write '" + path + "': " + image.message);
    png_image_free(&image);
    SDL_FreeSurface(rgba);
    return ok;
}

bool SaveScreenshot(const std::string& path) {
    SDL_Surface* surface = RenderWorldToSurface();
    if (!surface) return false;
    bool ok = WritePng(surface, path);
    SDL_FreeSurface(surface);
    if (ok) engine::Log::Info("Screenshot written to " + path);
    return ok;
}

}  // namespace platform::sdl
