#if DYEWORKS_HAVE_SDL
// The window without a graphics device: our rasteriser draws into the
// window's own surface, on SDL's offscreen driver, so no display is needed.
#include <SDL.h>

#include <cstdlib>

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::SceneObject;

class WindowTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("DYEWORKS_RENDERER", "software", 1);
    }
    void TearDown() override {
        window.Close();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DYEWORKS_RENDERER");
        EngineTest::TearDown();
    }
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

    platform::sdl::SdlPlatform window;
};

TEST_F(WindowTest, DrawsIntoItsSurfaceAndIntoTheNewOneAfterAResize) {
    if (!window.Open(180, 320)) GTEST_SKIP() << "no offscreen video driver: " << window.error();
    ASSERT_EQ(window.renderer(), nullptr);
    ASSERT_NE(window.surface(), nullptr);
    // A red image larger than any area the window will have.
    SceneObject* red = SceneObject::Create("Red");
    red->AddComponent<engine::Image>()->color = {1, 0, 0};
    red->anchoredPosition = {90, 160};
    red->sizeDelta = {2000, 2000};
    window.RunFrame();
    EXPECT_EQ(window.framesDrawn(), 1u);
    Rgb middle = At(90, 160);
    EXPECT_TRUE(middle.r > 240 && middle.g < 10 && middle.b < 10);

    // Wider than 9:16: the area stays 180 x 320 in the middle, with black bars beside it.
    SDL_SetWindowSize(window.window(), 400, 320);
    window.RunFrame();
    ASSERT_NE(window.surface(), nullptr);
    ASSERT_EQ(window.surface()->w, 400);
    const SDL_Rect area = window.area();
    EXPECT_EQ(area.x, 110);
    EXPECT_EQ(area.w, 180);
    Rgb bar = At(20, 160), inside = At(200, 160);
    EXPECT_TRUE(bar.r < 10 && bar.g < 10 && bar.b < 10);
    EXPECT_TRUE(inside.r > 240 && inside.g < 10 && inside.b < 10);
}

}  // namespace
#endif
