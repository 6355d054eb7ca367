/*
 * Asks the shared font library for fonts at one size and compares the handles and family names it
 * returns. The library is a singleton, so an override would carry over into later tests; each test
 * resets it before its first lookup, and the fixture resets it again afterwards.
 */
#if DYEWORKS_HAVE_SDL
// Which font a text is drawn in: the display font where it can draw the
// whole text, the fallback font where it cannot, one named file when told.
#include <SDL_ttf.h>

#include <string>

#include "platform/sdl/Fonts.h"
#include "tests/support/EngineTest.h"

namespace {

using platform::sdl::FontLibrary;

class FontsTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        FontLibrary::Get().SetFontOverride("");
        EngineTest::TearDown();
    }
    static std::string Family(TTF_Font* font) {
        const char* name = font ? TTF_FontFaceFamilyName(font) : nullptr;
        // A null font or a face without a family name becomes an empty string, so the prefix
        // checks fail with a message instead of crashing.
        return name ? name : "";
    }
};

TEST_F(FontsTest, LatinTextTakesTheDisplayFontAndOtherScriptsTheFallback) {
    FontLibrary& fonts = FontLibrary::Get();
    fonts.SetFontOverride("");
    ASSERT_TRUE(fonts.Available());
    if (!fonts.hasDisplayFont()) GTEST_SKIP() << "no display font: scripts/deps.sh window installs it";
    for (bool bold : {false, true}) {
        TTF_Font* display = fonts.Font(40, bold);
        // With start position 0, rfind can match only at the front, so 0 means the name begins
        // with the prefix.
        EXPECT_EQ(Family(display).rfind("Quicksand", 0), 0u) << Family(display);
        EXPECT_EQ(fonts.Font(40, bold, "12 Poppy Red"), display);
        EXPECT_EQ(fonts.Font(40, bold, "Élan, ça va\n"), display) << "accented Latin and line breaks";
        // Names on the leaderboard come from players and may be in any script.
        for (const char* foreign : {"Анна", "Ωmega", "a\xff"}) {
            // One foreign letter moves the whole string, as in "Ωmega"; byte 0xFF never occurs in
            // valid UTF-8.
            TTF_Font* fallback = fonts.Font(40, bold, foreign);
            EXPECT_NE(fallback, display) << foreign;
            EXPECT_EQ(Family(fallback).rfind("DejaVu Sans", 0), 0u) << foreign << ": " << Family(fallback);
        }
    }
}

TEST_F(FontsTest, AnOverrideDrawsEverythingAndAMissingOneFallsBackToTheSearch) {
    FontLibrary& fonts = FontLibrary::Get();
    fonts.SetFontOverride("");
    ASSERT_TRUE(fonts.Available());
    const std::string searched = fonts.regularPath();

    const std::string fallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    fonts.SetFontOverride(fallbackFile);
    ASSERT_TRUE(fonts.Available());
    EXPECT_FALSE(fonts.hasDisplayFont());
    EXPECT_EQ(fonts.regularPath(), fallbackFile);
    // Equal handles show that the script no longer affects the choice.
    EXPECT_EQ(fonts.Font(40, false, "Анна"), fonts.Font(40, false, "Anna"));

    // Replaces a working override directly, so the searched path must return, not the previous
    // file.
    fonts.SetFontOverride(dataDir + "/no-such-font.ttf");
    EXPECT_TRUE(fonts.Available());
    EXPECT_EQ(fonts.regularPath(), searched);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "no-such-font.ttf"), 1);
}

}  // namespace
#endif
