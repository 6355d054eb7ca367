#pragma once
// The fonts behind every text: Quicksand, a display face with round, friendly
// digits, found through fontconfig, and DejaVu Sans behind it, for a machine
// without Quicksand and for any glyph Quicksand lacks (it is Latin only, while
// player names may be in any script). DYEWORKS_FONT / SetFontOverride name one
// file to use for everything instead. Fonts are opened per pixel size and kept.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace platform::sdl {

// The packages that provide the fonts, named in the error message.
inline constexpr const char* DISPLAY_FONT_PACKAGE = "fonts-quicksand";
inline constexpr const char* FONT_PACKAGE = "fonts-dejavu-core";

class FontLibrary {
public:
    static FontLibrary& Get();

    // A regular font file to use instead of the system's; empty restores the search.
    void SetFontOverride(std::string path);
    // False (after one clear error) when no font could be opened.
    bool Available();
    // The display font at a pixel size (the fallback where there is no
    // display font), or null when none is available.
    TTF_Font* Font(int pixelSize, bool bold);
    // The font for `text`: the display font when it has every glyph of it,
    // else the fallback font.
    TTF_Font* Font(int pixelSize, bool bold, std::string_view text);
    // The display font's regular file, or the fallback's when there is no display font.
    const std::string& regularPath() const { return display_.regular.empty() ? fallback_.regular : display_.regular; }
    bool hasDisplayFont() const { return !display_.regular.empty(); }

    void Shutdown();

private:
    struct Face {
        std::string regular, bold;
    };

    FontLibrary() = default;
    ~FontLibrary();
    bool Load();
    TTF_Font* Open(const Face& face, bool fallback, int pixelSize, bool bold);

    std::string override_;
    Face display_, fallback_;
    bool loaded_ = false, available_ = false, fontconfigInit_ = false;
    std::map<std::tuple<bool, int, bool>, TTF_Font*> fonts_;  // (fallback, size, bold)
};

}  // namespace platform::sdl
