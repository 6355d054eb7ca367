#pragma once
// A real window on SDL's offscreen driver, drawn by our rasteriser, so the
// window's own code runs without a display.
#include <cstdlib>

#include "platform/sdl/SdlPlatform.h"
#include "tests/support/EngineTest.h"

namespace testsupport {

class OffscreenWindowTest : public EngineTest {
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

    platform::sdl::SdlPlatform window;
};

}  // namespace testsupport
