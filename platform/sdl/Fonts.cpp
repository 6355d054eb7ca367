#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace platform::sdl {
namespace {

// The file fontconfig picks for a pattern, if it is a font TTF can open.
std::string Match(const char* pattern) {
    std::string path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return path;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* found = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}

bool Opens(const std::string& path) {
    if (path.empty() || !std::filesystem::is_regular_file(path)) return false;
    TTF_Font* f = TTF_OpenFont(path.c_str(), 12);
    if (!f) return false;
    TTF_CloseFont(f);
    return true;
}

}  // namespace

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

void FontLibrary::SetFontOverride(std::string path) {
    Shutdown();
    override_ = std::move(path);
}

bool FontLibrary::Available() {
    if (!loaded_) {
        loaded_ = true;
        available_ = Load();
    }
    return available_;
}

bool FontLibrary::Load() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        engine::Log::Error(std::string("Text can't be drawn: SDL_ttf failed to start: ") + TTF_GetError());
        return false;
    }
    std::string wanted = override_;
    if (wanted.empty())
        if (const char* env = std::getenv("DYEWORKS_FONT")) wanted = env;
    if (!wanted.empty()) {
        if (Opens(wanted)) {
            regularPath_ = boldPath_ = wanted;
            return true;
        }
        engine::Log::Warning("The font '" + wanted + "' can't be opened; looking for a system font");
    }
    if (fontconfigInit_ || (fontconfigInit_ = FcInit())) {
        regularPath_ = Match("DejaVu Sans:style=Book");
        boldPath_ = Match("DejaVu Sans:style=Bold");
    }
    if (!Opens(regularPath_)) {
        engine::Log::Error(std::string("No usable font found: install the Debian package ") + FONT_PACKAGE +
                           " (or set DYEWORKS_FONT to a .ttf file)");
        regularPath_.clear();
        return false;
    }
    if (!Opens(boldPath_)) boldPath_ = regularPath_;
    return true;
}

TTF_Font* FontLibrary::Font(int pixelSize, bool bold) {
    if (!Available()) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    // Without a bold face of its own, embolden the regular one.
    if (font && bold && boldPath_ == regularPath_) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

FontLibrary::~FontLibrary() {
    Shutdown();
    if (TTF_WasInit()) TTF_Quit();
    if (fontconfigInit_) FcFini();
}

void FontLibrary::Shutdown() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    loaded_ = available_ = false;
    regularPath_.clear();
    boldPath_.clear();
}

}  // namespace platform::sdl
