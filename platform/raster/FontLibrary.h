#pragma once
// The fonts behind every text: Quicksand, a display face with round, friendly
// digits, and DejaVu Sans behind it, for a machine without Quicksand and for
// any glyph Quicksand lacks (it is Latin only, while player names may be in
// any script). Natively the files are found through fontconfig (or at
// Debian's paths in a build without it); the browser build ships them in a
// folder of its virtual file system and names it with SetFontFolder.
// DYEWORKS_FONT / SetFontOverride name one file to use for everything.
//
// Each file is read once; a font at a pixel size is a scale over it, made on
// first use and kept until Shutdown. The calls mirror SDL_ttf's, one for one:
//   FontLibrary::Get().Available()          (false after one clear error)
//   const TextFont* f = Font(pixelSize, bold)       the display font
//   const TextFont* f = Font(pixelSize, bold, text) the face that has every glyph of text
//   f->Ascent()     for TTF_FontAscent(f)
//   f->LineSkip()   for TTF_FontLineSkip(f)
//   f->Size(text)   for TTF_SizeUTF8(f, text, &w, &h): {w, h}
//   f->Render(text) for TTF_RenderUTF8_Blended(f, text, white): the alpha;
//                   ToWhitePixels (TextPixels.h) makes the white picture of it
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/raster/FontFiles.h"
#include "platform/raster/TextFont.h"

namespace platform::raster {

class FontLibrary {
public:
    static FontLibrary& Get();

    // A regular font file to use instead of the system's; empty restores the search.
    void SetFontOverride(std::string path);
    // A folder holding our font files by their usual names (FontFiles.h);
    // empty searches the system again.
    void SetFontFolder(std::string folder);
    bool Available();
    // The display font at a pixel size (the fallback where there is no
    // display font), or null when none is available.
    const TextFont* Font(int pixelSize, bool bold);
    // The font for `text`: the display font when it has every glyph of it,
    // else the fallback font.
    const TextFont* Font(int pixelSize, bool bold, std::string_view text);
    // The display font's regular file, or the fallback's when there is no display font.
    const std::string& regularPath() const { return files_.display.regular.empty() ? files_.fallback.regular : files_.display.regular; }
    bool hasDisplayFont() const { return !files_.display.regular.empty(); }

    // Lets every font and file go; the next call searches again.
    void Shutdown();

private:
    FontLibrary() = default;
    bool Load();
    std::shared_ptr<const FontFace> Face(const std::string& path, std::string* why = nullptr);
    const TextFont* Open(const FontPair& pair, bool fallback, int pixelSize, bool bold);

    std::string override_, folder_;
    FontFileSet files_;
    bool loaded_ = false, available_ = false;
    std::map<std::string, std::shared_ptr<const FontFace>> faces_;  // by path
    std::map<std::tuple<bool, int, bool>, std::unique_ptr<TextFont>> fonts_;  // (fallback, size, bold)
};

}  // namespace platform::raster
