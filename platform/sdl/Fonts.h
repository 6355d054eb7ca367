#pragma once
// The font behind every text: a system font found through fontconfig
// (DejaVu Sans by default), or the file named by DYEWORKS_FONT /
// SetFontOverride. Fonts are opened per pixel size and kept.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace platform::sdl {

// The package that provides the default font, named in the error message.
inline constexpr const char* FONT_PACKAGE = "fonts-dejavu-core";

class FontLibrary {
public:
    static FontLibrary& Get();

    // A regular font file to use instead of the system's; empty restores the search.
    void SetFontOverride(std::string path);
    // False (after one clear error) when no font could be opened.
    bool Available();
    // The font at a pixel size, or null when none is available.
    TTF_Font* Font(int pixelSize, bool bold);
    const std::string& regularPath() const { return regularPath_; }

    void Shutdown();

private:
    FontLibrary() = default;
    ~FontLibrary();
    bool Load();

    std::string override_;
    std::string regularPath_, boldPath_;
    bool loaded_ = false, available_ = false, fontconfigInit_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace platform::sdl
