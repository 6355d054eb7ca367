/*
 * Turns a TrueType file into coverage pictures of single lines of text. FontFace::FromBytes checks
 * the file's tables, keeps the bytes and lets stb_truetype index them; a TextFont then shares that
 * face and fixes a scale and whole-pixel line metrics for one size. Lay walks the UTF-8 text and
 * places each glyph, and both Size and Render start from it, so the measured width is the drawn
 * one. The stb state points into the face's own bytes, so the two live and die together.
 */
#include "platform/raster/TextFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/DataFolder.h"
#include "platform/raster/TextUtf8.h"

// stb_truetype is compiled here, into this file alone, and kept out of sight
// of every other: its functions are static and its warnings are not ours.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if __has_include(<stb_truetype.h>)
#include <stb_truetype.h>
#else
#include <stb/stb_truetype.h>
#endif
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform::raster {

// Defined here so that the header can hold a pointer to it without including stb_truetype.
struct FontFace::Stb {
    stbtt_fontinfo info{};
};

namespace {

// Font files are big-endian: bytes 0x01 0x02 read as 258. Each byte goes through uint8_t because a
// signed char of 0x80 or more would spread its sign over the higher bits. Nothing is
// bounds-checked here; the caller makes sure that at + 1 lies inside the file.
std::uint32_t U16(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint8_t(b[at + 1]);
}
std::uint32_t U32(const std::string& b, std::size_t at) { return (U16(b, at) << 16) | U16(b, at + 2); }
// Four letters packed in the order U32 reads them, so a tag in the file compares as one number.
constexpr std::uint32_t Tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint8_t(t[3]);
}

// `at` counts from the start of the file, not from the start of the font or its directory.
struct Table {
    std::size_t at = 0, size = 0;
    bool found = false;
};

// stb_truetype reads a font's tables wherever their offsets point, so before
// it sees a file we check that everything it will read lies inside it: the
// table directory, the tables themselves, the character maps, the metrics
// and the glyph locations. TrueType outlines only, which is what we ship.
// Finds where the font starts in the file; false with the reason when it is not one stb can read safely.
bool CheckTables(const std::string& b, std::size_t& fontStart, std::string& why) {
    const auto fail = [&](const char* reason) {
        why = reason;
        return false;
    };
    const std::size_t n = b.size();
    fontStart = 0;
    // Also keeps n - 12 below from wrapping round.
    if (n < 12) return fail("too short to be a font");
    if (U32(b, 0) == Tag("ttcf")) {
        if (n < 16 || U32(b, 8) == 0) return fail("an empty font collection");
        // Only the first font of a collection is used; its offset is the word at byte 12.
        fontStart = U32(b, 12);
        if (fontStart > n - 12) return fail("a font collection pointing past its end");
    }
    const std::uint32_t version = U32(b, fontStart);
    if (version == Tag("OTTO")) return fail("PostScript outlines, which we do not read");
    if (version != 0x00010000u && version != Tag("true")) return fail("not a TrueType font");
    const std::size_t tables = U16(b, fontStart + 4);
    // The directory is a 12-byte header and 16 bytes a table: 10 tables from offset 0 need 172
    // bytes.
    if (tables == 0 || fontStart + 12 + 16 * tables > n) return fail("a table directory cut short");

    Table cmap, head, hhea, hmtx, maxp, loca, glyf;
    const std::pair<std::uint32_t, Table*> wanted[] = {{Tag("cmap"), &cmap}, {Tag("head"), &head},
                                                        {Tag("hhea"), &hhea}, {Tag("hmtx"), &hmtx},
                                                        {Tag("maxp"), &maxp}, {Tag("loca"), &loca},
                                                        {Tag("glyf"), &glyf}};
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = fontStart + 12 + 16 * i;
        const std::size_t at = U32(b, record + 8), size = U32(b, record + 12);
        // Comparing with n - at, which can't wrap once at <= n, avoids a sum of two numbers from
        // the file that could overflow.
        if (at > n || size > n - at) return fail("a table past the end of the file");
        // The first record of a tag wins when a tag is repeated, which is also the one
        // stb_truetype finds.
        for (auto& [tag, table] : wanted)
            if (U32(b, record) == tag && !table->found) *table = {at, size, true};
    }
    for (auto& [tag, table] : wanted)
        if (!table->found) return fail("a font without the tables for TrueType glyphs");
    // These sizes cover the fixed offsets read below, such as the two bytes at 50 in head and at
    // 34 in hhea.
    if (head.size < 54 || hhea.size < 36 || maxp.size < 6 || cmap.size < 4)
        return fail("font tables cut short");

    const std::size_t glyphs = U16(b, maxp.at + 4), longMetrics = U16(b, hhea.at + 34);
    // The first longMetrics glyphs have 4 bytes each (advance and bearing), the rest a 2-byte
    // bearing and the last advance. With 100 glyphs and 90 long metrics that is 360 + 20 = 380
    // bytes. At least one long metric is needed for the others to borrow from.
    if (glyphs == 0 || longMetrics == 0 || longMetrics > glyphs ||
        hmtx.size < 4 * longMetrics + 2 * (glyphs - longMetrics))
        return fail("glyph metrics cut short");
    // The em size divides every scale in TextFont's constructor, so it can't be zero.
    if (U16(b, head.at + 18) == 0) return fail("a font without an em size");
    const bool longOffsets = U16(b, head.at + 50) != 0;
    if (loca.size < (glyphs + 1) * (longOffsets ? 4 : 2)) return fail("glyph locations cut short");
    // The table has one entry more than there are glyphs, since a glyph ends where the next one
    // starts; hence g <= glyphs.
    for (std::size_t g = 0; g <= glyphs; ++g) {
        // Short offsets are stored halved: an entry of 300 means byte 600.
        const std::size_t offset = longOffsets ? U32(b, loca.at + 4 * g) : 2 * U16(b, loca.at + 2 * g);
        if (offset > glyf.size) return fail("a glyph past the end of its table");
    }

    const std::size_t maps = U16(b, cmap.at + 2);
    if (cmap.size < 4 + 8 * maps) return fail("a character map cut short");
    for (std::size_t i = 0; i < maps; ++i) {
        const std::size_t at = U32(b, cmap.at + 4 + 8 * i + 4);
        // Eight bytes hold the format and the length field in each of the layouts read below.
        if (at > cmap.size || cmap.size - at < 8) return fail("a character map past its table");
        const std::uint32_t format = U16(b, cmap.at + at);
        // Where the length sits depends on the format: 32 bits at byte 4 from format 8 up, 32 bits
        // at byte 2 for format 14, and 16 bits at byte 2 for the older ones.
        const std::size_t size = format >= 8 && format != 14 ? U32(b, cmap.at + at + 4)
                                 : format == 14             ? U32(b, cmap.at + at + 2)
                                                            : U16(b, cmap.at + at + 2);
        if (size > cmap.size - at) return fail("a character map past its table");
    }
    return true;
}

// Division rounded up, for b above zero: 7 / 2 gives 4, and -7 / 2 gives -3, because integer
// division already drops the fraction towards zero.
int CeilDiv(long long a, long long b) { return static_cast<int>(a >= 0 ? (a + b - 1) / b : -((-a) / b)); }

// Control characters take no glyph and no room. A space counts as drawn, since it has an advance.
// HasGlyphs and Lay share this test, so they agree on what needs a glyph.
bool Drawn(char32_t c) { return c >= 0x20 && c != 0x7F; }

}  // namespace

std::shared_ptr<const FontFace> FontFace::Open(const std::string& path, std::string* why) {
    std::string bytes, error;
    const auto status = engine::DataFolder::ReadFileLimited(path, bytes, MAX_FONT_FILE_BYTES, &error);
    if (status != engine::ReadStatus::Ok) {
        if (why)
            *why = status == engine::ReadStatus::Missing    ? "no such file"
                   : status == engine::ReadStatus::TooLarge ? "too large for a font"
                                                            : (error.empty() ? "unreadable" : error);
        return nullptr;
    }
    return FromBytes(std::move(bytes), path, why);
}

std::shared_ptr<const FontFace> FontFace::FromBytes(std::string bytes, std::string name, std::string* why) {
    std::string reason;
    std::size_t start = 0;
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<FontFace> face(new FontFace);
    face->file_ = std::move(name);
    // The bytes reach their final home before stb_truetype sees them: it keeps the pointer it is
    // given, so bytes_ must not change or move afterwards.
    face->bytes_ = std::move(bytes);
    face->stb_ = std::make_unique<Stb>();
    const std::string& b = face->bytes_;
    // The order matters: stbtt_InitFont runs only on a file that passed the checks. If it is the
    // one to refuse, reason is still empty and the general message is used.
    if (!CheckTables(b, start, reason) ||
        !stbtt_InitFont(&face->stb_->info, reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(start))) {
        if (why) *why = reason.empty() ? "a font stb_truetype cannot read" : reason;
        return nullptr;
    }
    stbtt_fontinfo& info = face->stb_->info;
    // info.head is the table's offset in the file, and the em size is at byte 18 of it.
    face->unitsPerEm_ = static_cast<int>(U16(b, static_cast<std::size_t>(info.head) + 18));
    stbtt_GetFontVMetrics(&info, &face->ascender_, &face->descender_, &face->lineGap_);
    // FreeType, behind SDL_ttf, turns to the OS/2 table when hhea has no metrics.
    if (face->ascender_ == 0 && face->descender_ == 0)
        stbtt_GetFontVMetricsOS2(&info, &face->ascender_, &face->descender_, &face->lineGap_);
    return face;
}

// Here rather than in the header, because unique_ptr needs the whole of Stb to delete it.
FontFace::~FontFace() = default;

// Index 0 is the missing-glyph box, so it means the face has no such character.
bool FontFace::HasGlyph(char32_t c) const { return stbtt_FindGlyphIndex(&stb_->info, static_cast<int>(c)) != 0; }

// The face must not be null: it is read at once for its metrics.
TextFont::TextFont(std::shared_ptr<const FontFace> face, int pixelSize, bool emboldened)
    : face_(std::move(face)), pixelSize_(std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE)) {
    const FontFace& f = *face_;
    scale_ = static_cast<float>(pixelSize_) / static_cast<float>(f.unitsPerEm_);
    // About as heavy as a bold cut, and at least a pixel where it shows at all.
    bolden_ = emboldened ? std::max(1, static_cast<int>(std::lround(pixelSize_ / 16.0))) : 0;
    // Rounded outwards, as FreeType rounds them, in whole numbers so that an
    // em of exactly 33 pixels is not 33.000001 and rounded up to 34.
    const long long px = pixelSize_, em = f.unitsPerEm_;
    // An ascender of 800 in an em of 1000 at 33 pixels is 26.4, so 27 rows. The descender is
    // normally negative and is turned round first: -200 gives 6.6, so 7 rows.
    ascent_ = std::max(0, CeilDiv(f.ascender_ * px, em));
    descent_ = std::max(0, CeilDiv(-static_cast<long long>(f.descender_) * px, em));
    lineSkip_ = std::max(1, CeilDiv((static_cast<long long>(f.ascender_) - f.descender_ + f.lineGap_) * px, em));
}

bool TextFont::HasGlyphs(std::string_view text) const {
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        if (Drawn(c) && !face_->HasGlyph(c)) return false;
    }
    return true;
}

// Places the glyphs along a pen that keeps its fraction, and tracks how far their ink reaches on
// either side. Glyph positions are relative to the pen's start; Render adds originX.
TextFont::Line TextFont::Lay(std::string_view text) const {
    const stbtt_fontinfo& info = face_->stb_->info;
    Line line;
    float pen = 0;
    int previous = -1, inkLeft = 0, inkRight = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        if (!Drawn(c)) continue;
        // A character the face lacks is drawn as its missing-glyph box.
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        // Kerning belongs to a pair, so it waits until the second glyph is known; control
        // characters between the two don't break the pair.
        if (previous >= 0) pen += scale_ * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
        if (pen >= MAX_TEXT_WIDTH) break;
        line.glyphs.push_back({glyph, pen});
        const float whole = std::floor(pen);
        int x0, y0, x1, y1;
        // The box is taken at the pen's fraction of a pixel, as Render does, since a shifted glyph
        // can touch one more column.
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale_, scale_, pen - whole, 0, &x0, &y0, &x1, &y1);
        // A space has an empty box: it moves the pen but leaves the ink bounds alone.
        if (x1 > x0 && y1 > y0) {
            inkLeft = std::min(inkLeft, static_cast<int>(whole) + x0);
            inkRight = std::max(inkRight, static_cast<int>(whole) + x1 + bolden_);
        }
        int advance, bearing;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        // A thickened glyph also advances further, so its wider strokes keep their distance from
        // the next glyph.
        pen += scale_ * static_cast<float>(advance) + static_cast<float>(bolden_);
        previous = glyph;
    }
    // Ink left of the pen's start (a leading j, say) moves the whole line right.
    line.originX = -inkLeft;
    // With ink from -2 to 49 and the pen ending at 50.4, originX is 2, right is 50 and the width
    // 52.
    const int right = std::max(static_cast<int>(std::lround(pen)), inkRight);
    line.width = std::min(right - inkLeft, MAX_TEXT_WIDTH);
    return line;
}

TextExtent TextFont::Size(std::string_view text) const { return {Lay(text).width, Height()}; }

TextCoverage TextFont::Render(std::string_view text) const {
    const Line line = Lay(text);
    TextCoverage out;
    if (line.width <= 0 || Height() <= 0) return out;
    out.w = line.width;
    out.h = Height();
    out.alpha.assign(static_cast<std::size_t>(out.w) * out.h, 0);
    const stbtt_fontinfo& info = face_->stb_->info;
    std::vector<std::uint8_t> glyphBits, thick;
    for (const Glyph& g : line.glyphs) {
        const float whole = std::floor(g.x);
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g.index, scale_, scale_, g.x - whole, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0;
        const int gh = y1 - y0;
        if (gw <= 0 || gh <= 0) continue;
        glyphBits.assign(static_cast<std::size_t>(gw) * gh, 0);
        // The whole pixels of the pen go into `left` below; only the fraction shifts the shape
        // itself.
        stbtt_MakeGlyphBitmapSubpixel(&info, glyphBits.data(), gw, gh, gw, scale_, scale_, g.x - whole, 0, g.index);
        if (bolden_ > 0) {
            // Each pixel takes the strongest of the bolden_ pixels left of it:
            // every stroke grows that much to the right.
            const int tw = gw + bolden_;
            thick.assign(static_cast<std::size_t>(tw) * gh, 0);
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < tw; ++x) {
                    std::uint8_t v = 0;
                    // The window is clipped to the source row, as the result is bolden_ columns
                    // wider. With bolden_ 1, a row of 0, 255, 0 becomes 0, 255, 255, 0.
                    for (int s = std::max(0, x - bolden_); s <= std::min(gw - 1, x); ++s)
                        v = std::max(v, glyphBits[static_cast<std::size_t>(y) * gw + s]);
                    thick[static_cast<std::size_t>(y) * tw + x] = v;
                }
            glyphBits.swap(thick);
            gw = tw;
        }
        // y0 counts down from the baseline and is negative above it, so adding ascent_ gives the
        // row in the picture.
        const int left = line.originX + static_cast<int>(whole) + x0, top = ascent_ + y0;
        // Rows and columns outside the picture are skipped: a glyph with top at -2 starts from its
        // own row 2. Ink can reach past the rounded metrics or the width limit.
        for (int y = std::max(0, -top); y < gh && top + y < out.h; ++y) {
            std::uint8_t* dst = &out.alpha[static_cast<std::size_t>(top + y) * out.w];
            const std::uint8_t* src = &glyphBits[static_cast<std::size_t>(y) * gw];
            for (int x = std::max(0, -left); x < gw && left + x < out.w; ++x) {
                // Glyphs that touch (kerned, or a joined pair) cover each
                // other as two layers of paint would.
                const unsigned a = dst[left + x], b = src[x];
                // Two halves of 128 give 192, and 255 stays 255 whatever is added, so the sum
                // always fits a byte.
                dst[left + x] = static_cast<std::uint8_t>(a + b - (a * b + 127) / 255);
            }
        }
    }
    return out;
}

}  // namespace platform::raster
