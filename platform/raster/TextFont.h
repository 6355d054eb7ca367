#pragma once
// Text drawn by our own code, on stb_truetype, so that the window, the
// headless screenshots and the browser build draw every glyph the same way.
//
// A FontFace is one font file, read once and shared by every size of it; a
// TextFont is a face at one pixel size. The numbers mean what SDL_ttf's did,
// so a text laid out with either lands in the same place:
//   Ascent()    whole pixels from a line's top to its baseline (TTF_FontAscent)
//   LineSkip()  whole pixels from one baseline to the next (TTF_FontLineSkip)
//   Height()    the height of every picture Render makes (TTF_FontHeight)
//   Size(text)  the picture's width (the advance of the text, kerned, widened
//               where ink reaches past it) and Height() (TTF_SizeUTF8)
//   Render(text) the coverage of a line of text: Size(text) exactly, the
//               baseline Ascent() rows down (TTF_RenderUTF8_Blended's alpha)
// The pixel size is the em square in pixels, as SDL_ttf's point size at 72 dpi.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::raster {

// Sizes outside these are drawn at the nearest one: a label scaled to
// nothing or to a wall still gets a bounded picture.
inline constexpr int MIN_PIXEL_SIZE = 4;
inline constexpr int MAX_PIXEL_SIZE = 512;
// A picture wider than this is cut off there (a line that long is off any
// screen), which bounds a text's memory at about 5 MB at the largest size.
inline constexpr int MAX_TEXT_WIDTH = 8192;
// Font files bigger than this are refused unread: ours are under 1 MB.
inline constexpr std::size_t MAX_FONT_FILE_BYTES = 32u << 20;

struct TextExtent {
    int w = 0, h = 0;
};

// 8-bit coverage, rows top down, w bytes a row.
struct TextCoverage {
    int w = 0, h = 0;
    std::vector<std::uint8_t> alpha;

    bool empty() const { return w <= 0 || h <= 0; }
    std::uint8_t At(int x, int y) const { return alpha[static_cast<std::size_t>(y) * w + x]; }
};

class FontFace {
public:
    // The face in a font file, or null (with the reason in `why`) when the
    // file is missing, too large or not a font we can read. The file's table
    // directory is checked before stb_truetype sees it, since stb trusts it.
    static std::shared_ptr<const FontFace> Open(const std::string& path, std::string* why = nullptr);
    static std::shared_ptr<const FontFace> FromBytes(std::string bytes, std::string name, std::string* why = nullptr);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& file() const { return file_; }
    bool HasGlyph(char32_t c) const;

private:
    friend class TextFont;
    struct Stb;
    FontFace() = default;

    std::string file_, bytes_;
    std::unique_ptr<Stb> stb_;
    int unitsPerEm_ = 0, ascender_ = 0, descender_ = 0, lineGap_ = 0;
};

class TextFont {
public:
    // `emboldened` thickens the strokes, for a face that has no bold file of its own.
    TextFont(std::shared_ptr<const FontFace> face, int pixelSize, bool emboldened = false);

    int pixelSize() const { return pixelSize_; }
    const FontFace& face() const { return *face_; }
    int Ascent() const { return ascent_; }
    // Whole pixels from the baseline down to the lowest descender.
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    int LineSkip() const { return lineSkip_; }
    // True when the face has a glyph for every character of `text`; line breaks
    // and other control characters, which are never drawn, need none.
    bool HasGlyphs(std::string_view text) const;

    TextExtent Size(std::string_view text) const;
    // Empty (0 wide) for a text with nothing to draw or advance over.
    TextCoverage Render(std::string_view text) const;

private:
    struct Glyph {
        int index;
        float x;  // pen position, in pixels from the picture's left edge
    };
    struct Line {
        std::vector<Glyph> glyphs;
        int width = 0;
        int originX = 0;  // where the pen starts, right of any ink left of it
    };
    Line Lay(std::string_view text) const;

    std::shared_ptr<const FontFace> face_;
    int pixelSize_;
    float scale_;
    int bolden_;  // extra pixels of stroke to the right, 0 for a real face
    int ascent_, descent_, lineSkip_;
};

}  // namespace platform::raster
