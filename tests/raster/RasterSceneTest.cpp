// The world drawn by our rasteriser with no window library: into a
// browser canvas's channel order as into a window's, to PNG from either,
// and with texts left out where a build has no fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/UI.h"
#include "platform/raster/LibraryFonts.h"
#include "platform/raster/RasterScene.h"
#include "platform/raster/Screenshot.h"
#include "tests/support/EngineTest.h"

namespace {

using platform::raster::Channels;
using platform::raster::PixelBuffer;
using platform::raster::RasterScene;

constexpr int W = 240, H = 180;

class RasterSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform.SetScreenSize(W, H);
        Image("Backdrop", "", {0.1f, 0.1f, 0.1f, 1}, {W / 2.0f, H / 2.0f}, {W, H});
        Image("Card", "rounded", {0.9f, 0.3f, 0.1f, 1}, {60, 90}, {70, 90});
        Image("Disc", "circle", {0.2f, 0.4f, 0.9f, 0.7f}, {75, 110}, {60, 60});
        engine::SceneObject* label = engine::SceneObject::Create("Label");
        label->anchoredPosition = {170, 90};
        label->sizeDelta = {120, 60};
        auto* text = label->AddComponent<engine::Text>();
        text->text = "Olive 12";
        text->fontSize = 24;
        text->color = {1, 1, 0.6f, 1};
    }
    static void Image(const char* name, const char* sprite, engine::Color color, engine::Vector2 at,
                      engine::Vector2 size) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        auto* image = o->AddComponent<engine::Image>();
        image->sprite = sprite;
        image->color = color;
        o->anchoredPosition = at;
        o->sizeDelta = size;
    }
    // Pixels of the label's box (its right half of the screen) that differ between two pictures.
    static int LabelPixelsDiffering(const PixelBuffer& a, const PixelBuffer& b) {
        int n = 0;
        for (int y = H / 2 - 30; y < H / 2 + 30; ++y)
            for (int x = 120; x < W; ++x) n += a.At(x, y) != b.At(x, y);
        return n;
    }
};

TEST_F(RasterSceneTest, ACanvasGetsTheWindowsPictureWithRedAndBlueSwapped) {
    const PixelBuffer window = platform::raster::RenderWorldToPixels(Channels::ARGB);
    const PixelBuffer canvas = platform::raster::RenderWorldToPixels(Channels::ABGR);
    ASSERT_EQ(window.w(), W);
    ASSERT_EQ(canvas.h(), H);
    int differ = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) differ += platform::raster::SwapRedBlue(canvas.At(x, y)) != window.At(x, y);
    EXPECT_EQ(differ, 0);
#if DYEWORKS_HAVE_PNG
    // Written as PNG, the two are the same file.
    const std::filesystem::path dir = dataDir;
    ASSERT_TRUE(platform::raster::WritePng(window, (dir / "window.png").string()));
    ASSERT_TRUE(platform::raster::WritePng(canvas, (dir / "canvas.png").string()));
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_FALSE(bytes(dir / "window.png").empty());
    EXPECT_EQ(bytes(dir / "window.png"), bytes(dir / "canvas.png"));
#endif
}

// The browser build without a text renderer draws everything but the texts.
TEST_F(RasterSceneTest, WithoutFontsOnlyTheTextsAreLeftOut) {
    platform::raster::SceneFonts* fonts = platform::raster::LibraryFonts();
    if (!fonts || !fonts->Available()) GTEST_SKIP() << "no fonts: install fonts-dejavu-core";
    auto draw = [](platform::raster::SceneFonts* with) {
        PixelBuffer pixels(W, H);
        RasterScene scene(with);
        scene.Draw({0, 0, W, H}, pixels.view());
        return pixels;
    };
    const PixelBuffer texts = draw(fonts), none = draw(nullptr), blank = [] {
        PixelBuffer p(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p.At(x, y) = 0xFF1A1A1Au;  // the backdrop's colour
        return p;
    }();
    EXPECT_GT(LabelPixelsDiffering(texts, none), 100) << "the label is drawn with fonts";
    EXPECT_EQ(LabelPixelsDiffering(none, blank), 0) << "and not at all without";
    // Left of the label the pictures are the same.
    int differ = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 110; ++x) differ += texts.At(x, y) != none.At(x, y);
    EXPECT_EQ(differ, 0);
}

}  // namespace
