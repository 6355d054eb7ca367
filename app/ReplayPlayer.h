#pragma once
// Plays a recorded run back. The game runs in a throw-away data folder
// holding the files the run started with, with the run's seed, locale,
// resources and screen size, and off the network (so nothing is posted
// twice). The player stands in for the platform: live input is kept out,
// and each frame gets its recorded input and its recorded length.
//
// Headless, the frames run back to back; in a window the loop passes each
// frame's length through the tap, and the player waits out the recorded
// time so the run plays at its own speed. Either way the state after the
// last frame is compared with the recorded one.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "app/ReplayFile.h"
#include "engine/InputRecording.h"

namespace app {

class ReplayPlayer : public engine::InputTap {
public:
    // Where the replayed game's web requests go: nowhere that answers.
    static constexpr const char* OFFLINE_URL = "http://127.0.0.1:9";

    explicit ReplayPlayer(Replay replay);
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;
    // Takes the tap back and removes the throw-away folder.
    ~ReplayPlayer() override;

    // Sets the process up as the run started, before the game screen is
    // built. "" or why it could not.
    std::string Prepare();
    // Headless: every frame, back to back.
    void PlayAll();
    // In a window: gives the recorded frames their own pace.
    void SetPaced(bool paced) { paced_ = paced; }
    // Prints the final state to `out`; 0 when it is the recorded one, 1
    // (saying how) when not, 0 with a note when the replay was stopped early.
    int Report(const std::string& finalDump, std::ostream& out, std::ostream& err) const;

    // In a window: called once, in the pass after the last frame, while the
    // screen still shows the replay's end.
    std::function<void()> onFinished;

    bool finished() const { return next_ == replay_.frames.size() && repeat_ == 0; }
    long long framesPlayed() const { return played_; }
    const std::string& folder() const { return folder_; }

    // engine::InputTap: only the player's own input goes in.
    bool Pointer(const engine::PointerInput&) override { return feeding_; }
    bool Scroll(engine::Vector2, engine::Vector2) override { return feeding_; }
    bool PolledPointer(const engine::PointerInput&) override { return feeding_; }
    bool PolledButton(engine::MouseButton, bool, engine::Vector2) override { return feeding_; }
    bool PolledMove(engine::Vector2) override { return feeding_; }
    bool Key(engine::Key, bool) override { return feeding_; }
    bool Text(const std::string&) override { return feeding_; }
    bool PadConnection(int, bool) override { return feeding_; }
    bool PadButtonChange(int, engine::PadButton, bool) override { return feeding_; }
    bool PadAxisChange(int, engine::PadAxis, float) override { return feeding_; }
    bool HasInputToCome() const override { return !finished(); }
    // Feeds the next frame and gives its length; once the replay is over,
    // frames of no length, so the screen holds its last state.
    double FrameDelta(double measured) override;

private:
    // Queues the next frame's input; its length.
    double FeedFrame();

    Replay replay_;
    std::string folder_;
    std::size_t next_ = 0;  // the entry of frames to play next
    int repeat_ = 0;        // frames of the current entry still to play after this one
    long long played_ = 0;
    double recordedTime_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool feeding_ = false;
    bool paced_ = false;
    bool told_ = false;
    std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace app
