/*
 * Puts a recorded run back through the engine. Prepare must succeed first, as it sets up the
 * folder, locale, seed and screen size and takes the input tap. After that FeedFrame is the one
 * way forward, reached through PlayAll without a window and through FrameDelta in one: it queues
 * an entry's input when that entry begins and returns the recorded length. next_ and repeat_
 * decide when the run is finished, and Report then compares the final states.
 */
#include "app/ReplayPlayer.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/Audio.h"
#include "engine/DataFolder.h"
#include "engine/Gamepad.h"
#include "engine/Keyboard.h"
#include "engine/PointerPolling.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "services/ConnectivityManager.h"
#include "services/ServicesModel.h"

namespace app {
namespace {
namespace fs = std::filesystem;
using Kind = ReplayInput::Kind;
}  // namespace

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

// The tap is given up only if it is still this player, so another one set since then stays in
// place.
ReplayPlayer::~ReplayPlayer() {
    if (engine::InputRecording::tap() == this) engine::InputRecording::SetTap(nullptr);
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
}

std::string ReplayPlayer::Prepare() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "dyeworks-replay-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return "cannot make a folder to play the replay in";
    // Kept before any file is written, so the destructor also clears up after a Prepare that fails
    // further down.
    folder_ = pattern;
    for (auto& [name, bytes] : replay_.start.files) {
        std::string error;
        if (!engine::DataFolder::WriteFileAtomically(folder_ + "/" + name, bytes, &error))
            return "cannot set up the replay's " + name + ": " + error;
    }
    engine::DataFolder::SetOverride(folder_);
    if (std::string error; !engine::DataFolder::Lock(&error)) return error;

    // All three are cleared first, so a variable the recorded run did not have cannot leak in from
    // this process and change the language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
    for (auto& [name, value] : replay_.start.env) ::setenv(name.c_str(), value.c_str(), 1);
    if (replay_.start.seed) engine::Random::InitState(*replay_.start.seed);
    if (!replay_.start.resources.empty()) engine::Resources::SetOverrideFolder(replay_.start.resources);
    game::ServicesModel::SetServiceBaseUrl(OFFLINE_URL);
    game::ConnectivityManager::SetPingUrl(OFFLINE_URL);
    screenWidth_ = replay_.start.screenWidth;
    screenHeight_ = replay_.start.screenHeight;
    engine::Screen::SetSize(screenWidth_, screenHeight_);
    // Last, so a Prepare that returns early has not shut out live input.
    engine::InputRecording::SetTap(this);
    return "";
}

// Must not be called once finished() is true, as it indexes frames unchecked. An entry with frames
// 3 is taken by the first call, which moves next_ past it and sets repeat_ to 2; the two calls
// after that find the same entry at next_ - 1 and queue no input.
double ReplayPlayer::FeedFrame() {
    const ReplayFrames* f = nullptr;
    if (repeat_ > 0) {
        f = &replay_.frames[next_ - 1];
        --repeat_;
    } else {
        f = &replay_.frames[next_++];
        repeat_ = f->frames - 1;
        // The tap methods return this flag, so input gets past the tap just while this loop runs.
        feeding_ = true;
        auto& pointers = engine::World::Get().pointers();
        for (const ReplayInput& in : f->inputs) {
            switch (in.kind) {
                case Kind::Press:
                case Kind::Move:
                case Kind::Release: {
                    // Both platforms hand a pointer to the router and the polled state alike.
                    engine::PointerAction action = in.kind == Kind::Press  ? engine::PointerAction::Press
                                                   : in.kind == Kind::Move ? engine::PointerAction::Move
                                                                           : engine::PointerAction::Release;
                    pointers.Queue({action, in.pointerId, in.position});
                    engine::PointerPolling::QueuePointer({action, in.pointerId, in.position});
                    break;
                }
                case Kind::Scroll: pointers.QueueScroll(in.position, in.delta); break;
                case Kind::RightPress:
                case Kind::RightRelease:
                    engine::PointerPolling::QueueMouseButton(engine::MouseButton::Right, in.kind == Kind::RightPress,
                                                             in.position);
                    break;
                case Kind::Hover: engine::PointerPolling::QueueMouseMove(in.position); break;
                case Kind::KeyDown:
                case Kind::KeyUp: engine::Keyboard::QueueKey(in.key, in.kind == Kind::KeyDown); break;
                case Kind::Text: engine::Keyboard::QueueText(in.text); break;
                case Kind::Screen:
                    screenWidth_ = in.width;
                    screenHeight_ = in.height;
                    break;
                case Kind::PadConnect: engine::Gamepad::QueueConnect(in.pad); break;
                case Kind::PadDisconnect: engine::Gamepad::QueueDisconnect(in.pad); break;
                case Kind::PadDown:
                case Kind::PadUp: engine::Gamepad::QueueButton(in.pad, in.button, in.kind == Kind::PadDown); break;
                case Kind::PadMove: engine::Gamepad::QueueAxis(in.pad, in.axis, in.value); break;
            }
        }
        feeding_ = false;
    }
    // A window sets its own size as it is resized; the game sees the recorded one.
    engine::Screen::SetSize(screenWidth_, screenHeight_);
    ++played_;
    recordedTime_ += f->dt;
    return f->dt;
}

// Goes straight to FeedFrame, with no window loop to ask FrameDelta; pads, world and audio advance
// by the same recorded dt.
void ReplayPlayer::PlayAll() {
    while (!finished()) {
        // The headless platform's frame, with the recorded length.
        double dt = FeedFrame();
        engine::Gamepad::BeginFrame(dt);
        engine::World::Get().Tick(dt);
        engine::AudioMixer::Get().AdvanceWithoutDevice(dt);
    }
}

double ReplayPlayer::FrameDelta(double /*measured*/) {
    if (finished()) {
        if (!told_ && onFinished) onFinished();
        told_ = true;
        return 0;
    }
    double dt = FeedFrame();
    if (paced_) {
        // The first frame starts the clock; each later one waits for its recorded moment.
        auto now = std::chrono::steady_clock::now();
        // Taking recordedTime_ off makes the first frame due at once. With lengths 0.02 and 0.03
        // s, the second is due at wallStart_ + 0.05, which is 0.03 s after the first. Due times
        // count from the start, not from the previous frame, so a slow frame is caught up instead
        // of delaying the rest.
        if (played_ == 1) wallStart_ = now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                    std::chrono::duration<double>(recordedTime_));
        auto due = wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(recordedTime_));
        if (due > now) std::this_thread::sleep_until(due);
    }
    return dt;
}

int ReplayPlayer::Report(const std::string& finalDump, std::ostream& out, std::ostream& err) const {
    out << finalDump << "\n";
    // A stopped run has no end state to set against the recorded one, so it does not count as a
    // difference.
    if (!finished()) {
        err << "dyeworks: the replay was stopped after " << played_ << " of its " << replay_.frameCount
            << " frames\n";
        return 0;
    }
    if (finalDump == replay_.finalDump) return 0;
    err << "dyeworks: the replay ended in another state than the recorded run\n  recorded: " << replay_.finalDump
        << "\n  replayed: " << finalDump << "\n";
    return 1;
}

}  // namespace app
