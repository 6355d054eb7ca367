#pragma once
// The replay file: a recorded run of the game as plain text, one line a
// record, so it can be read (and diffed) by hand.
//
//   dyeworks-replay 1                 the format, checked first
//   game 0.1.0                        the version that recorded it
//   seed default | seed N             the random source's seed
//   resources DIR                     when the run read resources from DIR
//   screen 540 960                    the drawable size as it started
//   env LANG en_GB.UTF-8              the locale variables the run saw
//   file prefs.txt 812                a data-folder file as the run found it,
//   <base64 lines>                      its bytes in base64 lines
//   begin
//   screen W H                        the drawable size, from this frame on
//   press X Y ID, move, release       pointer input (screen pixels from the
//   scroll X Y DX DY                    lower left, ID -1 the mouse)
//   right-press X Y, right-release, hover X Y   the polled mouse only
//   key NAME down|up, text HEX        the keyboard
//   pad-connect ID, pad-disconnect ID pads plugged in and out
//   pad ID BUTTON down|up, pad-axis ID AXIS VALUE   their buttons and sticks
//   step N                            N frames of 1/60 s
//   frame DT                          one frame of DT seconds (a window's)
//   final {...}                       the state at the end, as `dump` gives it
//   end FRAMES CHECKSUM               the frame count and an FNV-1a 64 of
//                                       every byte before this line
//
// Input lines are delivered at the start of the frame that follows them,
// as the platforms' queued input is. Numbers are written in their shortest
// exact form, so a replay feeds the engine the very values it recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Gamepad.h"
#include "engine/Keyboard.h"
#include "engine/Math.h"

namespace app {

constexpr int REPLAY_FORMAT = 1;
constexpr const char* REPLAY_MAGIC = "dyeworks-replay";
// The headless clock's frame, written as `step`.
constexpr double REPLAY_STEP = 1.0 / 60.0;
// Some hours of window play; a longer run is not recorded.
constexpr std::size_t MAX_REPLAY_BYTES = 32u << 20;
// A data-folder file bigger than this is not one the game reads at start.
constexpr std::size_t MAX_REPLAY_START_FILE_BYTES = 4u << 20;

struct ReplayInput {
    enum class Kind {
        Press, Move, Release, Scroll, RightPress, RightRelease, Hover, KeyDown, KeyUp, Text, Screen,
        PadConnect, PadDisconnect, PadDown, PadUp, PadMove,
    };
    Kind kind = Kind::Press;
    int pointerId = -1;
    engine::Vector2 position;
    engine::Vector2 delta;  // a scroll's notches
    engine::Key key = engine::Key::Unknown;
    std::string text;
    int width = 0, height = 0;  // Screen
    int pad = 0;
    engine::PadButton button = engine::PadButton::A;
    engine::PadAxis axis = engine::PadAxis::LeftX;
    float value = 0;  // PadMove
};

// `frames` frames of `dt` seconds; the inputs come with the first of them.
struct ReplayFrames {
    std::vector<ReplayInput> inputs;
    double dt = REPLAY_STEP;
    int frames = 1;
};

// What the run started from.
struct ReplayStart {
    std::string game;
    std::optional<std::uint64_t> seed;  // none: the built-in seed
    std::string resources;
    int screenWidth = 1080, screenHeight = 1920;  // the drawable size as the run started
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayFrames> frames;
    std::string finalDump;
    long long frameCount = 0;
};

// FNV-1a 64, carried across the pieces of a file written bit by bit.
class ReplayChecksum {
public:
    void Add(const std::string& bytes);
    std::uint64_t value() const { return hash_; }
    std::string Hex() const;

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The lines of a replay file, each with its line break.
std::string ReplayHeader(const ReplayStart& start);
std::string ReplayInputLine(const ReplayInput& input);
std::string ReplayStepLine(int frames);
std::string ReplayFrameLine(double dt);
std::string ReplayEnd(const std::string& finalDump, long long frameCount, const ReplayChecksum& before);
// A whole file at once (the tests write foreign and damaged ones with it).
std::string WriteReplay(const Replay& replay);

std::string KeyName(engine::Key key);

// Reads and checks a replay file: its format, then that it is whole and
// unchanged, then every line, then that this version of the game recorded
// it. "" when it can be played, else why not (naming the file).
std::string ReadReplay(const std::string& path, Replay& out);
// The same for bytes in memory; `name` is how messages call them.
std::string ParseReplay(const std::string& bytes, const std::string& name, Replay& out);

}  // namespace app
