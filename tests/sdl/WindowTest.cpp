#if DYEWORKS_HAVE_SDL
// The window without a graphics device: our rasteriser draws into the
// window's own surface, on SDL's offscreen driver, so no display is needed.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "tests/sdl/OffscreenWindowTest.h"

namespace {

using engine::SceneObject;

class WindowTest : public testsupport::OffscreenWindowTest {
protected:
    // A pixel of the window's surface.
    struct Rgb {
        int r, g, b;
    };
    Rgb At(int x, int y) const {
        SDL_Surface* s = window.surface();
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b);
        return {r, g, b};
    }
};

TEST_F(WindowTest, DrawsIntoItsSurfaceAndIntoTheNewOneAfterAResize) {
    if (!window.Open(180, 320)) GTEST_SKIP() << "no offscreen video driver: " << window.error();
    ASSERT_EQ(window.renderer(), nullptr);
    ASSERT_NE(window.surface(), nullptr);
    // The screen's backdrop in a paper colour, larger than any area the
    // window will have; a red card in the middle, and a green strip that
    // reaches out past the area's sides.
    SceneObject* paper = SceneObject::Create("Paper");
    paper->AddComponent<engine::Image>()->color = {250 / 255.0f, 247 / 255.0f, 242 / 255.0f};
    paper->anchoredPosition = {90, 160};
    paper->sizeDelta = {2000, 2000};
    SceneObject* red = SceneObject::Create("Red");
    red->AddComponent<engine::Image>()->color = {1, 0, 0};
    red->anchoredPosition = {90, 160};
    red->sizeDelta = {40, 40};
    SceneObject* green = SceneObject::Create("Green");
    green->AddComponent<engine::Image>()->color = {0, 1, 0};
    green->anchoredPosition = {90, 40};
    green->sizeDelta = {2000, 20};
    window.RunFrame();
    EXPECT_EQ(window.framesDrawn(), 1u);
    Rgb middle = At(90, 160);
    EXPECT_TRUE(middle.r > 240 && middle.g < 10 && middle.b < 10);

    // Wider than 9:16: the area stays 180 x 320 in the middle, with bars
    // beside it that continue the backdrop, not what reaches past the area.
    SDL_SetWindowSize(window.window(), 400, 320);
    window.RunFrame();
    ASSERT_NE(window.surface(), nullptr);
    ASSERT_EQ(window.surface()->w, 400);
    const SDL_Rect area = window.area();
    EXPECT_EQ(area.x, 110);
    EXPECT_EQ(area.w, 180);
    for (int x : {20, 390}) {
        for (int y : {160, 320 - 40}) {
            Rgb bar = At(x, y);
            EXPECT_TRUE(bar.r == 250 && bar.g == 247 && bar.b == 242) << x << ", " << y;
        }
    }
    Rgb inside = At(200, 160), strip = At(200, 320 - 40);
    EXPECT_TRUE(inside.r > 240 && inside.g < 10 && inside.b < 10);
    EXPECT_TRUE(strip.g > 240 && strip.r < 10);
}

// Left alone, the window neither draws nor presents; a change draws again.
TEST_F(WindowTest, PresentsOnlyWhenSomethingChanged) {
    if (!window.Open(180, 320)) GTEST_SKIP() << "no offscreen video driver: " << window.error();
    SceneObject* card = SceneObject::Create("Card");
    card->AddComponent<engine::Image>()->color = {1, 0, 0};
    card->anchoredPosition = {90, 160};
    card->sizeDelta = {40, 40};
    window.SetFixedStep(1.0 / 60);  // no waiting for events that never come
    window.RunFrame();
    const auto presented = window.framesPresented();
    for (int i = 0; i < 3; ++i) window.RunFrame();
    EXPECT_EQ(window.framesPresented(), presented);
    card->anchoredPosition = {60, 160};
    window.RunFrame();
    EXPECT_EQ(window.framesPresented(), presented + 1);
    EXPECT_TRUE(At(60, 160).r > 240);
    EXPECT_TRUE(At(100, 160).r < 100);  // where it was: the background again
}

// A phone may end an app it has sent to the background without another
// word: what the writer still holds goes to the disk before then.
TEST_F(WindowTest, SavesOnTheirWayAreWrittenWhenTheAppLeavesTheForeground) {
    if (!window.Open(180, 320)) GTEST_SKIP() << "no offscreen video driver: " << window.error();
    window.SetFixedStep(1.0 / 60);
    engine::DataFolderWriter::SetBackground(true);
    for (Uint32 event : {Uint32(SDL_APP_WILLENTERBACKGROUND), Uint32(SDL_APP_TERMINATING)}) {
        SCOPED_TRACE(event);
        const std::string path = engine::DataFolder::Path() + "/waiting-" + std::to_string(event);
        engine::DataFolderWriter::HoldForTests(true);
        ASSERT_TRUE(engine::DataFolderWriter::Write(path, "the newest game"));
        window.RunFrame();
        ASSERT_FALSE(std::filesystem::exists(path)) << "held on the writer";
        SDL_Event e{};
        e.type = event;
        SDL_PushEvent(&e);
        window.RunFrame();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    engine::DataFolderWriter::SetBackground(false);
}

}  // namespace
#endif
