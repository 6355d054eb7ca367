/*
 * Reads the program's arguments into Options and reports the first problem as a message, with an
 * empty string meaning success. The loop checks each option on its own, including its range and
 * whether its file can be opened; only then are the combinations checked, since options may come
 * in any order. On failure Options may be partly filled and should not be used. RunSeed works on
 * the finished Options and picks the seed for the run.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "core/Enums.h"
#include "services/ServicesModel.h"

#include <fcntl.h>
#include <unistd.h>

namespace app {
namespace {

// A whole number of type T, nothing before or after it, within T's range.
template <typename T> bool ParseWhole(const std::string& text, T& out) {
    // from_chars skips no spaces and takes no plus sign, and the test against end refuses trailing
    // text such as "12x". For an unsigned T a minus sign fails as well, and on failure out keeps
    // its value.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

constexpr int MAX_SIMULATED_GAMES = 10'000'000;
constexpr int MAX_JOBS = 1024;

std::string EffectNames() {
    std::string names;
    for (auto name : game::EnumNames<game::UpgradeEffect>::names) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// `what` is "script" or "replay".
std::string CheckReadable(const std::string& path, const char* what) {
    // A script named "-" is accepted without looking for a file; a replay of that name is looked
    // up like any other path.
    if (path == "-" && std::string(what) == "script") return "";
    const std::string the = std::string("the ") + what + " " + path;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return "cannot read " + the + ": there is no such file";
    // Opening a folder for reading succeeds, so the open below would not catch this case.
    if (std::filesystem::is_directory(status)) return the + " is a folder, not a file";
    // Only opened to see that it can be; without blocking, so that a FIFO
    // does not hold the start until its writer comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot read " + the + ": " + std::strerror(errno);
    ::close(fd);
    return "";
}

std::string CheckDataDir(const std::string& dir) {
    std::error_code ec;
    auto status = std::filesystem::status(dir, ec);
    // A folder that does not exist yet passes; only something else standing at that path is
    // refused.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return "the data folder " + dir + " is not a folder";
    return "";
}

}  // namespace

std::string ParseCommandLine(int argc, const char* const* argv, Options& o) {
    // These two record that the option was given, instead of testing the text for being empty as
    // the other text options do. The combination checks below need them too.
    bool seenResources = false, seenDataDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        // Takes the option's value; a message when there is none to take.
        auto take = [&](std::string& into, bool given) -> std::string {
            if (given) return arg + " is given twice";
            if (i + 1 >= argc) return arg + " needs a value";
            std::string next = argv[i + 1];
            // Without this, "--script --headless" would swallow the second option as a path. A
            // single dash still passes, so "-" can be a value and "-5" reaches the number checks.
            if (next.rfind("--", 0) == 0) return arg + " needs a value, not the option " + next;
            if (next.empty()) return arg + " needs a value, not an empty text";
            into = next;
            // Steps over the value, or the loop would read it as an option next.
            ++i;
            return "";
        };
        std::string error;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--colors-json") {
            o.colorsJson = true;
        } else if (arg == "--resources") {
            error = take(o.resources, seenResources);
            seenResources = true;
        } else if (arg == "--screenshot") {
            // A text that is not empty works as the mark for "given" because take refuses empty
            // values.
            error = take(o.screenshot, !o.screenshot.empty());
        } else if (arg == "--script") {
            error = take(o.script, !o.script.empty());
            if (error.empty()) error = CheckReadable(o.script, "script");
        } else if (arg == "--replay") {
            error = take(o.replay, !o.replay.empty());
            if (error.empty()) error = CheckReadable(o.replay, "replay");
        } else if (arg == "--data-dir") {
            error = take(o.dataDir, seenDataDir);
            seenDataDir = true;
            if (error.empty()) error = CheckDataDir(o.dataDir);
        } else if (arg == "--frames") {
            error = take(value, o.frames.has_value());
            int frames = 0;
            if (error.empty() && (!ParseWhole(value, frames) || frames < 0))
                error = "--frames must be a whole number from 0 to " +
                        std::to_string(std::numeric_limits<int>::max()) + ", not '" + value + "'";
            // Stored even when there is an error, but the return at the end of this pass comes
            // before anything reads it.
            o.frames = frames;
        } else if (arg == "--simulate") {
            error = take(value, o.simulate.has_value());
            int games = 0;
            if (error.empty() && (!ParseWhole(value, games) || games < 1 || games > MAX_SIMULATED_GAMES))
                error = "--simulate must be a whole number of games from 1 to " + std::to_string(MAX_SIMULATED_GAMES) +
                        ", not '" + value + "'";
            o.simulate = games;
        } else if (arg == "--upgrade") {
            error = take(o.upgrade, !o.upgrade.empty());
            // Only checks the name; o.upgrade keeps the text as it was typed.
            if (error.empty() && !game::ParseEnum<game::UpgradeEffect>(o.upgrade, true))
                error = "--upgrade must name an upgrade effect (" + EffectNames() + "), not '" + o.upgrade + "'";
        } else if (arg == "--jobs") {
            error = take(value, o.jobs.has_value());
            int jobs = 0;
            if (error.empty() && (!ParseWhole(value, jobs) || jobs < 0 || jobs > MAX_JOBS))
                error = "--jobs must be a whole number from 0 (every core) to " + std::to_string(MAX_JOBS) + ", not '" +
                        value + "'";
            o.jobs = jobs;
        } else if (arg == "--service-url" || arg == "--ping-url") {
            // A reference into Options, so the two options share their checks while each still
            // notices its own repeat.
            std::string& url = arg == "--service-url" ? o.serviceUrl : o.pingUrl;
            error = take(url, !url.empty());
            if (error.empty() && !game::ServicesModel::CheckWebAddress(url))
                error = arg + " must be an http:// or https:// address, not '" + url + "'";
        } else if (arg == "--seed") {
            error = take(value, o.seed.has_value());
            std::uint64_t seed = 0;
            // Covers all 64 bits, and 0 is a valid seed: the optional, not the number, tells
            // whether one was given.
            if (error.empty() && !ParseWhole(value, seed))
                error = "--seed must be a whole number from 0 to " +
                        std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not '" + value + "'";
            o.seed = seed;
        } else {
            error = "unknown option '" + arg + "'";
        }
        if (!error.empty()) return error;
    }
    // Help and version skip the combination checks, so "--help --frames 5" passes without
    // --headless. An option that is wrong in itself has already returned its error, even next to
    // --help.
    if (o.help || o.version) return "";

    if (o.simulate) {
        if (o.headless || o.demo || o.colorsJson || !o.script.empty() || !o.screenshot.empty() || o.frames ||
            !o.replay.empty())
            return "--simulate plays its games on its own, so it takes no other mode";
        if (seenDataDir) return "--simulate keeps no saves, so it takes no --data-dir";
    } else {
        // The reverse of the checks above: these two options mean something only to a simulation.
        if (!o.upgrade.empty()) return "--upgrade needs --simulate";
        if (o.jobs) return "--jobs needs --simulate";
    }

    if (o.colorsJson && (o.headless || o.demo || !o.script.empty() || !o.screenshot.empty() || o.frames ||
                         !o.replay.empty()))
        return "--colors-json prints the colour list and runs nothing, so it takes no other mode";
    if (o.demo && !o.script.empty()) return "--demo and --script cannot go together: a script plays the game";
    if (!o.replay.empty()) {
        // The replay brings what its run started from and plays offline.
        if (o.demo) return "--demo and --replay cannot go together: a replay plays the game";
        if (!o.script.empty()) return "--replay and --script cannot go together: the replay says what is played";
        if (o.frames) return "--frames and --replay cannot go together: the replay says how long the game runs";
        if (o.seed) return "--replay takes its seed from the replay, so it takes no --seed";
        if (seenDataDir) return "--replay plays in a throw-away data folder, so it takes no --data-dir";
        if (seenResources) return "--replay reads the resources its run read, so it takes no --resources";
        if (!o.serviceUrl.empty() || !o.pingUrl.empty())
            return "--replay plays offline, so it takes no --service-url or --ping-url";
    }
    // Comes before the --headless checks, so a command line with both faults hears about the
    // conflict first.
    if (!o.script.empty() && o.frames)
        return "--frames and --script cannot go together: the script says how long the game runs";
    if (!o.headless) {
        if (!o.script.empty()) return "--script needs --headless";
        if (!o.screenshot.empty()) return "--screenshot needs --headless";
        if (o.frames) return "--frames needs --headless";
    }
    return "";
}

// A given seed wins. A headless run without one gets an empty result, so the caller can tell that
// no seed was chosen; any other run gets a random one.
std::optional<std::uint64_t> RunSeed(const Options& o) {
    if (o.seed || o.headless) return o.seed;
    std::random_device device;
    // Two 32-bit draws fill the upper and lower half. The cast must come before the shift, as
    // moving a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace app
