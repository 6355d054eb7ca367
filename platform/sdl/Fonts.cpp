/*
 * Finds the font files for the display and fallback faces and hands out SDL_ttf fonts opened from
 * them. The first call that needs a font runs Load, which tries the override, then the environment
 * variable, then fontconfig. Open keeps every font it makes by face, size and weight, and the
 * library owns them. Shutdown closes them all and forgets the search, so pointers handed out
 * before it must not be used after it.
 */
#include "platform/sdl/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace platform::sdl {
namespace {

// The file fontconfig picks for a pattern, if its family is `family`:
// fontconfig always answers with something, and a stand-in for a missing
// display font would be drawn as if it were one.
std::string Match(const char* pattern, std::string_view family) {
    std::string path;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return path;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* found = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        FcChar8* name = nullptr;
        // A prefix is enough, so a family listed as "Quicksand Medium" still passes for
        // "Quicksand". The strings belong to `found`, so the path is copied before that is
        // destroyed.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file &&
            FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch && name &&
            std::string_view(reinterpret_cast<const char*>(name)).starts_with(family))
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return path;
}

// Tries the file for real, at an arbitrary size, so a path that passes is one SDL_ttf can load.
bool Opens(const std::string& path) {
    if (path.empty() || !std::filesystem::is_regular_file(path)) return false;
    TTF_Font* f = TTF_OpenFont(path.c_str(), 12);
    if (!f) return false;
    TTF_CloseFont(f);
    return true;
}

// The next code point of UTF-8 text; a broken byte reads as itself, which
// no font has, so such text goes to the fallback.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || at + extra >= text.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three bytes to
    // follow.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += extra + 1;
    return c;
}

}  // namespace

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

void FontLibrary::SetFontOverride(std::string path) {
    // Closes the fonts of the old choice and clears loaded_, so the next request searches again
    // with the new path.
    Shutdown();
    override_ = std::move(path);
}

bool FontLibrary::Available() {
    if (!loaded_) {
        // Set before the outcome is known, so a failed search is not repeated, nor its error
        // logged again, until Shutdown.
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
            // display_ stays empty, which sends every text to this one file. Equal paths make Open
            // embolden it for bold text.
            fallback_ = {wanted, wanted};
            return true;
        }
        engine::Log::Warning("The font '" + wanted + "' can't be opened; looking for a system font");
    }
    // fontconfig is started once and stays up through Shutdown; only the destructor ends it.
    if (fontconfigInit_ || (fontconfigInit_ = FcInit())) {
        // Medium rather than Regular: Quicksand's regular strokes are thin for small captions.
        display_ = {Match("Quicksand Medium", "Quicksand"), Match("Quicksand:style=Bold", "Quicksand")};
        fallback_ = {Match("DejaVu Sans:style=Book", "DejaVu Sans"), Match("DejaVu Sans:style=Bold", "DejaVu Sans")};
    }
    if (!Opens(display_.regular)) {
        engine::Log::Info(std::string("The display font is missing (Debian package ") + DISPLAY_FONT_PACKAGE +
                          "); texts use the fallback font");
        display_ = {};
    } else if (!Opens(display_.bold)) {
        display_.bold = display_.regular;
    }
    // Each face can stand in for the other; only when both are missing is the path still empty
    // below.
    if (!Opens(fallback_.regular)) fallback_ = display_;
    if (fallback_.regular.empty()) {
        engine::Log::Error(std::string("No usable font found: install the Debian package ") + FONT_PACKAGE +
                           " (or set DYEWORKS_FONT to a .ttf file)");
        return false;
    }
    if (!Opens(fallback_.bold)) fallback_.bold = fallback_.regular;
    return true;
}

TTF_Font* FontLibrary::Open(const Face& face, bool fallback, int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 600 and 512 share one font.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_tuple(fallback, pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& path = bold ? face.bold : face.regular;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    // Without a bold face of its own, embolden the regular one.
    if (font && bold && face.bold == face.regular) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // A failed open is kept as null too, so it is not tried again for each text.
    fonts_[key] = font;
    return font;
}

TTF_Font* FontLibrary::Font(int pixelSize, bool bold) {
    if (!Available()) return nullptr;
    if (display_.regular.empty()) return Open(fallback_, true, pixelSize, bold);
    return Open(display_, false, pixelSize, bold);
}

TTF_Font* FontLibrary::Font(int pixelSize, bool bold, std::string_view text) {
    TTF_Font* display = Font(pixelSize, bold);
    // Without a display font the first call has already returned the fallback.
    if (!display || display_.regular.empty()) return display;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = NextCodePoint(text, at);
        // One missing glyph moves the whole text to the fallback, so a text never mixes two faces.
        // A line break needs no glyph.
        if (c != '\n' && !TTF_GlyphIsProvided32(display, c)) return Open(fallback_, true, pixelSize, bold);
    }
    return display;
}

FontLibrary::~FontLibrary() {
    // The fonts must be closed while SDL_ttf is still running.
    Shutdown();
    if (TTF_WasInit()) TTF_Quit();
    if (fontconfigInit_) FcFini();
}

void FontLibrary::Shutdown() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    loaded_ = available_ = false;
    display_ = fallback_ = {};
}

}  // namespace platform::sdl
