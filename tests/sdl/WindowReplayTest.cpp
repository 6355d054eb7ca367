#if DYEWORKS_HAVE_SDL
// The window's side of replays, on SDL's offscreen driver: its frames'
// lengths and its mouse reach the recorder, and a playback gives the
// window its recorded frames and keeps the live mouse out.
#include <SDL.h>

#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "tests/sdl/OffscreenWindowTest.h"

namespace {

class WindowReplayTest : public testsupport::OffscreenWindowTest {
protected:
    void PushClick(int x, int y, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowReplayTest, TheWindowsFramesAndMouseAreRecordedAndPlayedBackInTheirPlace) {
    if (!window.Open(180, 320)) GTEST_SKIP() << "no offscreen video driver: " << window.error();
    window.SetFixedStep(0.02);  // a length of its own, and no waiting for events that never come
    app::ReplayRecorder recorder;
    ASSERT_TRUE(recorder.Start(dataDir, app::ReplayRecorder::CaptureStart(dataDir, 8, "")));
    window.RunFrame();
    PushClick(90, 80, SDL_MOUSEBUTTONDOWN);
    window.RunFrame();
    PushClick(100, 80, SDL_MOUSEBUTTONUP);
    window.RunFrame();
    const std::string path = recorder.path();
    recorder.Finish("{}");

    app::Replay replay;
    ASSERT_EQ(app::ReadReplay(path, replay), "");
    EXPECT_EQ(replay.start.screenWidth, 180);
    EXPECT_EQ(replay.start.screenHeight, 320);
    ASSERT_EQ(replay.frames.size(), 3u);
    for (auto& f : replay.frames) EXPECT_EQ(f.dt, 0.02);
    ASSERT_EQ(replay.frames[1].inputs.size(), 1u);
    const app::ReplayInput& press = replay.frames[1].inputs[0];
    EXPECT_EQ(press.kind, app::ReplayInput::Kind::Press);
    EXPECT_EQ(press.position.x, 90);
    EXPECT_EQ(press.position.y, 320 - 80) << "screen pixels from the lower left";
    ASSERT_EQ(replay.frames[2].inputs.size(), 1u);
    EXPECT_EQ(replay.frames[2].inputs[0].kind, app::ReplayInput::Kind::Release);

    // Played back in the window: the recorded lengths, not the window's own,
    // and a live click is not the game's.
    replay.frames[1].dt = 0.03;
    app::ReplayPlayer player(replay);
    ASSERT_EQ(player.Prepare(), "");
    window.RunFrame();
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.02f);
    window.RunFrame();
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.03f);
    EXPECT_TRUE(engine::World::Get().pointers().AnyPressed()) << "the recorded press";
    window.RunFrame();
    EXPECT_FALSE(engine::World::Get().pointers().AnyPressed()) << "the recorded release";
    EXPECT_TRUE(player.finished());
    PushClick(10, 10, SDL_MOUSEBUTTONDOWN);
    window.RunFrame();
    EXPECT_FALSE(engine::World::Get().pointers().AnyPressed()) << "a live press is not the game's";
    EXPECT_EQ(engine::Time::unscaledDeltaTime(), 0.0f) << "the end holds still";
}

}  // namespace
#endif
