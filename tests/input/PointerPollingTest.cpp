// The polled pointer state the input engine reads each frame, as both
// platforms feed it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/PointerPolling.h"
#include "engine/Screen.h"
#include "tests/support/EngineTest.h"

#if DYEWORKS_HAVE_SDL
#include <SDL.h>

#include "platform/sdl/SdlPlatform.h"
#endif

using engine::MouseButton;
using engine::PointerPolling;
using engine::PolledTouchPhase;
using engine::Vector2;

namespace {

class PointerPollingTest : public testsupport::EngineTest {
protected:
    // Copies out the phases in list order, so that one comparison checks how many fingers there
    // are, their order and the phase of each.
    static std::vector<PolledTouchPhase> Phases() {
        std::vector<PolledTouchPhase> out;
        for (auto& t : PointerPolling::touches()) out.push_back(t.phase);
        return out;
    }
};

using P = PolledTouchPhase;

TEST_F(PointerPollingTest, AFingerGoesThroughItsPhasesOnePerFrame) {
    // Input given between two steps is reported by the next one, so each call on the platform
    // comes before the StepFrame that should show it.
    platform.Press({100, 100}, 0);
    platform.StepFrame();
    EXPECT_EQ(Phases(), (std::vector<P>{P::Began}));
    platform.StepFrame();
    EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary}));
    platform.Move({130, 90}, 0);
    platform.StepFrame();
    ASSERT_EQ(Phases(), (std::vector<P>{P::Moved}));
    // The delta is the new point less the one before: (130, 90) - (100, 100) = (30, -10).
    EXPECT_EQ(PointerPolling::touches()[0].deltaPosition, (Vector2{30, -10}));
    EXPECT_EQ(PointerPolling::touches()[0].position, (Vector2{130, 90}));
    platform.Release({130, 90}, 0);
    platform.StepFrame();
    EXPECT_EQ(Phases(), (std::vector<P>{P::Ended}));
    // Ended lasts for a single frame; the next step drops the finger from the list.
    platform.StepFrame();
    EXPECT_TRUE(PointerPolling::touches().empty());
}

TEST_F(PointerPollingTest, ADownAndUpBetweenTwoFramesIsSeenInBoth) {
    // No frame runs between the down and the up, so they have to be spread over the two steps that
    // follow, the down in the first and the up in the second. Reported together or dropped, a
    // quick tap would be missed by code that polls once a frame.
    platform.Press({100, 100}, 3);
    platform.Release({100, 100}, 3);
    platform.Press({10, 10});  // the mouse too
    platform.Release({10, 10});
    platform.StepFrame();
    EXPECT_EQ(Phases(), (std::vector<P>{P::Began}));
    EXPECT_TRUE(PointerPolling::GetMouseButtonDown(MouseButton::Left));
    EXPECT_FALSE(PointerPolling::GetMouseButtonUp(MouseButton::Left));
    platform.StepFrame();
    EXPECT_EQ(Phases(), (std::vector<P>{P::Ended}));
    EXPECT_TRUE(PointerPolling::GetMouseButtonUp(MouseButton::Left));
    EXPECT_FALSE(PointerPolling::GetMouseButton(MouseButton::Left));
}

TEST_F(PointerPollingTest, AFrameNobodyPolledLeavesNothingBehind) {
    platform.Press({100, 100}, 0);
    platform.PressRight({5, 5});
    // Nothing reads the polled state during these frames. A down or an up has to expire with its
    // own frame rather than wait for a reader.
    platform.StepFrames(3);
    platform.Release({100, 100}, 0);
    platform.ReleaseRight({5, 5});
    platform.StepFrames(3);
    EXPECT_TRUE(PointerPolling::touches().empty());
    EXPECT_FALSE(PointerPolling::GetMouseButtonDown(MouseButton::Right));
    EXPECT_FALSE(PointerPolling::GetMouseButtonUp(MouseButton::Right));
    EXPECT_FALSE(PointerPolling::GetMouseButton(MouseButton::Right));
}

TEST_F(PointerPollingTest, FingersAreListedInTheOrderTheyWentDown) {
    platform.Press({1, 1}, 5);
    // This step makes finger 5 Stationary by the time finger 2 reads Began. The higher id goes
    // down first, so a list sorted by id would fail the test.
    platform.StepFrame();
    platform.Press({2, 2}, 2);
    platform.StepFrame();
    ASSERT_EQ(PointerPolling::touches().size(), 2u);
    EXPECT_EQ(PointerPolling::touches()[0].fingerId, 5);
    EXPECT_EQ(PointerPolling::touches()[1].fingerId, 2);
    EXPECT_EQ(Phases(), (std::vector<P>{P::Stationary, P::Began}));
}

#if DYEWORKS_HAVE_SDL
// The window's events reach the polled state: a finger and the right button.
TEST_F(PointerPollingTest, TheWindowFeedsItFromSdlEvents) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("DYEWORKS_RENDERER", "software", 1);
    platform::sdl::SdlPlatform window;
    if (!window.Open(180, 320)) {
        // GTEST_SKIP returns from the test, so the variables are cleared before it; later tests in
        // the same process would otherwise inherit them.
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DYEWORKS_RENDERER");
        GTEST_SKIP() << "no offscreen video driver: " << window.error();
    }
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window: 0.5 * 180 = 90 and 0.25 * 320 = 80,
    // the same point the mouse event below names in pixels.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    right.button.x = 90;
    right.button.y = 80;
    SDL_PushEvent(&right);
    // Pushed events wait in SDL's queue until this frame takes them out, so both have to be pushed
    // before it.
    window.RunFrame();
    ASSERT_EQ(PointerPolling::touches().size(), 1u);
    EXPECT_EQ(PointerPolling::touches()[0].phase, P::Began);
    EXPECT_TRUE(PointerPolling::GetMouseButtonDown(MouseButton::Right));
    // Both came at window point (90, 80): one place on the engine's screen,
    // and above its middle, as window y grows downwards and the engine's up.
    const Vector2 mouse = PointerPolling::mousePosition(), touch = PointerPolling::touches()[0].position;
    EXPECT_NEAR(mouse.x, touch.x, 1);
    EXPECT_NEAR(mouse.y, touch.y, 1);
    EXPECT_GT(mouse.y, engine::Screen::height() / 2.0f);
    window.Close();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DYEWORKS_RENDERER");
}
#endif

}  // namespace
