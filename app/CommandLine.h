#pragma once
// The command line, read strictly: every number is checked whole and in
// range, every option that takes a value gets one (not the next option, not
// an empty text), and options that cannot go together are refused. A
// mistake is a one-line message; nothing runs on a half-understood line.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool colorsJson = false;
    bool headless = false;
    bool demo = false;
    std::optional<int> frames;     // with --headless and no script; 60 when not given
    std::optional<std::uint64_t> seed;
    std::string screenshot;
    std::string script;            // a file, or "-" for standard input
    std::string dataDir;           // empty: the default folder
    std::string resources;         // empty: the built-in resources only
    std::optional<int> simulate;   // games for the balancing simulator
    std::string upgrade;           // with --simulate: the effect equipped, as written
    std::optional<int> jobs;       // with --simulate: worker processes (0: every core)
    std::string serviceUrl;        // empty: DYEWORKS_SERVICE_URL, else the local leaderboard server
    std::string pingUrl;           // empty: DYEWORKS_PING_URL, else a public address
    std::string replay;            // a recorded run to play back

    int FramesToRun() const { return frames.value_or(60); }
    // The game screen reads and writes the saved game; the demo and the
    // printing options do not, and a replay plays in a folder of its own.
    bool UsesDataFolder() const { return !help && !version && !colorsJson && !demo && !simulate && replay.empty(); }
};

// Fills `options` from the arguments (argv[0] is skipped). On a mistake
// returns the message (without the program name or a line break) and leaves
// `options` partly filled; an empty result means the line is good.
std::string ParseCommandLine(int argc, const char* const* argv, Options& options);

// The seed a run plays with: the one given; else, in the window, a fresh
// one each start, so a player's games differ from one start to the next;
// headless runs without one keep the fixed default, so a script gives the
// same game every time. Recordings note what this returns.
std::optional<std::uint64_t> RunSeed(const Options& options);

}  // namespace app
