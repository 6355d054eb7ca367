/*
 * Feeds short scripts to the ScriptRunner and checks the exit code, the text it writes and the
 * frame at which things happen. Time runs on the headless clock of the test platform, where 0.1 s
 * is 6 frames, so waits can be checked to the frame. Commands added by the tests report the frame
 * count from within a script.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "tests/support/EngineTest.h"

namespace {

class ScriptRunnerTest : public testsupport::EngineTest {
protected:
    // The streams are emptied first, so they hold the text of the latest script alone. The runner
    // is kept, so added commands and the readiness check still apply to later calls in the same
    // test.
    int Run(const std::string& script) {
        std::istringstream in(script);
        out.str("");
        err.str("");
        return runner.Run(in, out, err);
    }
    app::ScriptRunner runner{platform};
    std::ostringstream out, err;
};

TEST_F(ScriptRunnerTest, RunsCommandsAndStopsAtQuit) {
    int frames = 0;
    runner.AddCommand("frames", "frames", [&](const std::vector<std::string>&, std::ostream& o) {
        frames = engine::Time::frameCount();
        o << frames << "\n";
    });
    EXPECT_EQ(Run("# a comment\n\nwait 0.1\nstep 4   # trailing comment\nframes\nquit\nframes\n"), 0);
    EXPECT_EQ(out.str(), "10\n") << "6 frames for 0.1 s, 4 more, and nothing after quit";
}

TEST_F(ScriptRunnerTest, BadLinesAreNamedAndExitWithTwo) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 1\nfly away\n", "script line 2: unknown command 'fly'"},
        {"wait soon\n", "script line 1: SECONDS must be a number, not 'soon'"},
        {"tap 10\n", "script line 1: expected: tap X Y"},
        {"step 1.5\n", "script line 1: FRAMES must be a whole number, not '1.5'"},
        {"wait -1\n", "script line 1: SECONDS must be between 0 and 3600"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Run(c.script), 2) << c.script;
        EXPECT_EQ(err.str(), std::string(c.message) + "\n");
    }
}

TEST_F(ScriptRunnerTest, PressesWaitForTheScreenAndGiveUpAtTheFrameLimit) {
    // The readiness check answers with an empty string once the screen is ready; other text is the
    // reason for waiting and becomes part of the error. It reads readyAt by reference, so the test
    // can move it later.
    int readyAt = 30, pressedAt = -1;
    runner.SetScreenReadiness([&] {
        return engine::Time::frameCount() < readyAt ? std::string("the screen is starting") : std::string();
    });
    runner.AddCommand("frames", "frames", [&](const std::vector<std::string>&, std::ostream&) {
        pressedAt = engine::Time::frameCount();
    });
    EXPECT_EQ(Run("tap 10 10\nframes\n"), 0) << err.str();
    EXPECT_EQ(pressedAt, readyAt + 2) << "the tap waited, then took its two frames";

    // No script gets to this frame, so the press has to run into its limit.
    readyAt = 1 << 30;
    EXPECT_EQ(Run("move 10 10\npress 10 10\n"), 2) << "a move carries on at once; a press waits";
    EXPECT_EQ(err.str(), "script line 2: press: the screen is starting after 10 s of waiting\n");
}

TEST_F(ScriptRunnerTest, ScreenPointsAreReferenceUnitsFromTheTopLeft) {
    auto* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    auto* top = engine::SceneObject::Create("TopButton", canvas);
    top->anchorMin = top->anchorMax = {0.5f, 1};
    top->anchoredPosition = {0, -100};
    top->sizeDelta = {200, 100};
    top->AddComponent<engine::Image>();
    int clicks = 0;
    top->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
    // On a screen 540 pixels wide, x = 540 would be the right edge; in reference units it is the
    // middle, where the button is anchored. The second tap lies far below it and must miss.
    platform.SetScreenSize(540, 960);
    EXPECT_EQ(Run("tap 540 100\ntap 540 1800\n"), 0);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
