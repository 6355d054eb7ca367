#if DYEWORKS_HAVE_RASTER_TEXT
// Which font a text is drawn in: the display font where it can draw the
// whole text, the fallback font where it cannot, one named file when told,
// and the files of a folder where the system has none (the browser).
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/raster/FontLibrary.h"
#include "tests/support/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using platform::raster::FontLibrary;
using platform::raster::TextFont;

const std::string DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontLibraryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fonts.SetFontFolder("");
        fonts.SetFontOverride("");
    }
    void TearDown() override {
        fonts.SetFontFolder("");
        fonts.SetFontOverride("");
        EngineTest::TearDown();
    }
    static std::string File(const TextFont* font) { return font ? fs::path(font->face().file()).filename().string() : ""; }
    // A folder of font files, as the browser build ships them.
    std::string Folder(std::initializer_list<std::pair<const char*, std::string>> files) {
        const std::string folder = dataDir + "/fonts";
        fs::create_directories(folder);
        for (auto& [name, from] : files) {
            if (from.starts_with("/"))
                fs::copy_file(from, folder + "/" + name, fs::copy_options::overwrite_existing);
            else
                std::ofstream(folder + "/" + name) << from;
        }
        return folder;
    }

    FontLibrary& fonts = FontLibrary::Get();
};

TEST_F(FontLibraryTest, LatinTextTakesTheDisplayFontAndOtherScriptsTheFallback) {
    ASSERT_TRUE(fonts.Available());
    if (!fonts.hasDisplayFont()) GTEST_SKIP() << "no display font: scripts/deps.sh window installs it";
    for (bool bold : {false, true}) {
        const TextFont* display = fonts.Font(40, bold);
        EXPECT_EQ(File(display), bold ? "Quicksand-Bold.ttf" : "Quicksand-Medium.ttf");
        EXPECT_EQ(fonts.Font(40, bold, "12 Poppy Red"), display);
        EXPECT_EQ(fonts.Font(40, bold, "Élan, ça va\n"), display) << "accented Latin and line breaks";
        // Names on the leaderboard come from players and may be in any script.
        for (const char* foreign : {"Анна", "Ωmega", "a\xff"}) {
            const TextFont* fallback = fonts.Font(40, bold, foreign);
            EXPECT_NE(fallback, display) << foreign;
            EXPECT_EQ(File(fallback), bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf") << foreign;
        }
    }
    // One font per size, kept; sizes past the largest share it.
    EXPECT_EQ(fonts.Font(40, false), fonts.Font(40, false, "Poppy"));
    EXPECT_NE(fonts.Font(40, false), fonts.Font(41, false));
    EXPECT_EQ(fonts.Font(5000, false), fonts.Font(9000, false));
    EXPECT_EQ(fonts.Font(5000, false)->pixelSize(), platform::raster::MAX_PIXEL_SIZE);
}

TEST_F(FontLibraryTest, AnOverrideDrawsEverythingAndAMissingOneFallsBackToTheSearch) {
    ASSERT_TRUE(fonts.Available());
    const std::string searched = fonts.regularPath();

    fonts.SetFontOverride(DEJAVU);
    ASSERT_TRUE(fonts.Available());
    EXPECT_FALSE(fonts.hasDisplayFont());
    EXPECT_EQ(fonts.regularPath(), DEJAVU);
    EXPECT_EQ(fonts.Font(40, false, "Анна"), fonts.Font(40, false, "Anna"));
    // One file for bold too: its strokes thickened.
    EXPECT_EQ(fonts.Font(40, true)->face().file(), DEJAVU);
    EXPECT_GT(fonts.Font(40, true)->Size("Anna").w, fonts.Font(40, false)->Size("Anna").w);

    fonts.SetFontOverride(dataDir + "/no-such-font.ttf");
    EXPECT_TRUE(fonts.Available());
    EXPECT_EQ(fonts.regularPath(), searched);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "no-such-font.ttf"), 1);
}

TEST_F(FontLibraryTest, AFolderOfFontsStandsInForTheSystemsAndItsBrokenFilesAreLeftOut) {
    const std::string quicksand = "/usr/share/fonts/truetype/quicksand/";
    if (!fs::exists(DEJAVU) || !fs::exists(quicksand + "Quicksand-Medium.ttf"))
        GTEST_SKIP() << "scripts/deps.sh window installs the fonts";

    fonts.SetFontFolder(Folder({{"Quicksand-Medium.ttf", quicksand + "Quicksand-Medium.ttf"},
                                {"Quicksand-Bold.ttf", quicksand + "Quicksand-Bold.ttf"},
                                {"DejaVuSans.ttf", DEJAVU}}));
    ASSERT_TRUE(fonts.Available());
    EXPECT_EQ(fonts.regularPath(), dataDir + "/fonts/Quicksand-Medium.ttf");
    EXPECT_EQ(fonts.Font(30, true)->face().file(), dataDir + "/fonts/Quicksand-Bold.ttf");
    // No bold fallback in the folder: the regular one, thickened.
    EXPECT_EQ(fonts.Font(30, true, "Анна")->face().file(), dataDir + "/fonts/DejaVuSans.ttf");

    // A display font that is not a font: logged, and the fallback draws everything.
    fonts.SetFontFolder(Folder({{"Quicksand-Medium.ttf", "<html>not found</html>"}}));
    ASSERT_TRUE(fonts.Available());
    EXPECT_FALSE(fonts.hasDisplayFont());
    EXPECT_EQ(fonts.Font(30, false, "Poppy")->face().file(), dataDir + "/fonts/DejaVuSans.ttf");
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Quicksand-Medium.ttf"), 1);

    // A folder with nothing usable: no fonts, said once, and no text drawn.
    fonts.SetFontFolder(dataDir + "/empty");
    EXPECT_FALSE(fonts.Available());
    EXPECT_EQ(fonts.Font(30, false), nullptr);
    EXPECT_EQ(fonts.Font(30, false, "Poppy"), nullptr);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, "No usable font"), 1);
}

}  // namespace
#endif
