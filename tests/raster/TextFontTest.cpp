#if DYEWORKS_HAVE_RASTER_TEXT
// One font file at one size: metrics in whole pixels, a picture exactly the
// size it was measured at, kerning, and files that are not fonts refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>

#include "platform/raster/TextFont.h"

#if DYEWORKS_HAVE_SDL
#include <SDL_ttf.h>
#endif

namespace {

using platform::raster::FontFace;
using platform::raster::TextCoverage;
using platform::raster::TextFont;

const std::string QUICKSAND = "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf";
const std::string QUICKSAND_BOLD = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
const std::string DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class TextFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& file : {QUICKSAND, QUICKSAND_BOLD, DEJAVU, DEJAVU_BOLD})
            if (!std::filesystem::exists(file)) GTEST_SKIP() << file << ": scripts/deps.sh window installs it";
        dejavu = FontFace::Open(DEJAVU);
        ASSERT_TRUE(dejavu);
    }
    static std::string Bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static long Ink(const TextCoverage& c) { return std::accumulate(c.alpha.begin(), c.alpha.end(), 0L); }

    std::shared_ptr<const FontFace> dejavu;
};

TEST_F(TextFontTest, ThePictureIsTheMeasuredSizeWithTheBaselineAtTheAscent) {
    for (const std::string& file : {QUICKSAND, DEJAVU})
        for (int size : {9, 20, 33, 64})
            for (bool bold : {false, true}) {
                TextFont font(FontFace::Open(file), size, bold);
                for (const char* text : {"12 Poppy Red", "j", "Wo ", "x"}) {
                    const auto extent = font.Size(text);
                    const TextCoverage picture = font.Render(text);
                    EXPECT_EQ(picture.w, extent.w) << file << " " << size << " '" << text << "'";
                    EXPECT_EQ(picture.h, extent.h) << file << " " << size << " '" << text << "'";
                    EXPECT_EQ(extent.h, font.Height());
                    EXPECT_GT(Ink(picture), 0);
                }
                // An x sits on the baseline: its lowest inked row is the one above it.
                const TextCoverage x = font.Render("x");
                int lowest = -1;
                for (int y = 0; y < x.h; ++y)
                    for (int col = 0; col < x.w; ++col)
                        if (x.At(col, y) > 64) lowest = y;
                EXPECT_NEAR(lowest, font.Ascent() - 1, 1) << file << " " << size;
            }
}

#if DYEWORKS_HAVE_SDL
// The renderer laid text out with SDL_ttf; the same file at the same size
// must put lines and words where it did, or every screen moves. SDL_ttf
// hints, which rounds every advance to a whole pixel; we place glyphs at
// fractional positions, so a line's width drifts from SDL_ttf's by up to
// half a pixel a character at the smallest sizes (4 px over 13 characters at
// 12 px) and stays within 2 px from 15 px up, where the game's texts are.
// This comparison goes when SDL_ttf leaves the build.
TEST_F(TextFontTest, MetricsMatchSdlTtfForTheSameFileAndSize) {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    for (const std::string& file : {QUICKSAND, QUICKSAND_BOLD, DEJAVU, DEJAVU_BOLD})
        for (int size : {15, 20, 33, 40, 64}) {
            TTF_Font* theirs = TTF_OpenFont(file.c_str(), size);
            ASSERT_TRUE(theirs) << file;
            TextFont ours(FontFace::Open(file), size);
            const std::string where = file + " at " + std::to_string(size);
            EXPECT_NEAR(ours.Ascent(), TTF_FontAscent(theirs), 1) << where;
            EXPECT_NEAR(ours.LineSkip(), TTF_FontLineSkip(theirs), 1) << where;
            EXPECT_NEAR(ours.Height(), TTF_FontHeight(theirs), 1) << where;
            // Strings without kerned pairs in DejaVu: SDL_ttf's shaper leaves
            // DejaVu unkerned, where we kern (below).
            for (const char* text : {"Hello, world!", "2048", "Score 120", "Best"}) {
                int w = 0, h = 0;
                TTF_SizeUTF8(theirs, text, &w, &h);
                EXPECT_NEAR(ours.Size(text).w, w, 2) << where << " '" << text << "'";
            }
            TTF_CloseFont(theirs);
        }
}
#endif

TEST_F(TextFontTest, PairsAreKernedWhereTheFontSaysSo) {
    for (const std::string& file : {QUICKSAND, DEJAVU}) {
        TextFont font(FontFace::Open(file), 40);
        EXPECT_LT(font.Size("AV").w, font.Size("A").w + font.Size("V").w - 1) << file;
        EXPECT_LT(font.Size("To").w, font.Size("T").w + font.Size("o").w - 1) << file;
    }
}

TEST_F(TextFontTest, NothingToDrawIsAnEmptyPictureOfTheLineHeight) {
    TextFont font(dejavu, 30);
    for (const char* text : {"", "\n", "\t\r"}) {
        EXPECT_EQ(font.Size(text).w, 0) << "'" << text << "'";
        EXPECT_EQ(font.Size(text).h, font.Height());
        EXPECT_TRUE(font.Render(text).empty());
    }
    // A space draws nothing but still takes its room.
    EXPECT_GT(font.Size(" ").w, 0);
    EXPECT_EQ(Ink(font.Render(" ")), 0);
}

TEST_F(TextFontTest, BrokenBytesAreDrawnAsTheReplacementCharacter) {
    TextFont font(dejavu, 30);
    // A sequence cut short is one replacement a byte.
    const TextCoverage broken = font.Render("a\xFF" "b\xE2\x82");
    const TextCoverage replaced = font.Render("a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(broken.w, replaced.w);
    EXPECT_EQ(broken.alpha, replaced.alpha);
    EXPECT_TRUE(font.face().HasGlyph(0xFFFD));
}

TEST_F(TextFontTest, SizesAreBoundedAtBothEndsAndSoIsALongLine) {
    TextFont huge(dejavu, 1 << 20), tiny(dejavu, -5);
    EXPECT_EQ(huge.pixelSize(), platform::raster::MAX_PIXEL_SIZE);
    EXPECT_EQ(tiny.pixelSize(), platform::raster::MIN_PIXEL_SIZE);
    const std::string longLine(2000, 'W');
    const TextCoverage picture = huge.Render(longLine);
    EXPECT_EQ(picture.w, platform::raster::MAX_TEXT_WIDTH);
    EXPECT_EQ(huge.Size(longLine).w, picture.w);
    EXPECT_EQ(picture.alpha.size(), std::size_t(picture.w) * picture.h);
    EXPECT_GT(Ink(tiny.Render("Wo")), 0);
}

TEST_F(TextFontTest, EmboldeningThickensTheStrokes) {
    TextFont plain(dejavu, 40), bold(dejavu, 40, true);
    EXPECT_GT(bold.Size("Poppy").w, plain.Size("Poppy").w);
    EXPECT_GT(Ink(bold.Render("Poppy")), Ink(plain.Render("Poppy")) * 11 / 10);
}

TEST_F(TextFontTest, AFileThatIsNotAFontIsRefusedWithAReason) {
    const std::string font = Bytes(DEJAVU);
    ASSERT_GT(font.size(), 4096u);
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string copy = font;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"some text", "This is not a font, only a file named like one."},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"a font's first bytes", font.substr(0, 100)},
        {"a font cut in half", font.substr(0, font.size() / 2)},
        {"a table past the end", patched(12 + 8, "\x7F\xFF\xFF\x00")},
        {"a table directory longer than the file", patched(4, "\xFF\xFF")},
        {"PostScript outlines", patched(0, "OTTO")},
        {"an empty collection", std::string("ttcf\0\1\0\0\0\0\0\0", 12)},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(FontFace::FromBytes(c.bytes, c.name, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    std::string why;
    EXPECT_FALSE(FontFace::Open("/no/such/font.ttf", &why));
    EXPECT_EQ(why, "no such file");
    EXPECT_FALSE(FontFace::Open(std::filesystem::path(DEJAVU).parent_path().string(), &why)) << "a folder";
    EXPECT_TRUE(FontFace::FromBytes(font, "DejaVu Sans"));
}

}  // namespace
#endif
