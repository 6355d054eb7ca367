#pragma once
// The headless command language: one command a line, '#' starts a comment.
// The runner knows the engine-level commands (pointer input at screen
// points, waiting, frames, quitting); the game screen adds its own (cells,
// slides, buttons, dump) through AddCommand.
//
// Screen points are in reference units of the 1080 x 1920 layout, measured
// from the top-left corner as the screen is seen.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace platform {
class HeadlessPlatform;
}

namespace app {

class ScriptError {
public:
    explicit ScriptError(std::string m) : message(std::move(m)) {}
    std::string message;
};

class ScriptRunner {
public:
    // A command gets its arguments and the output stream; it throws
    // ScriptError for bad arguments.
    using Handler = std::function<void(const std::vector<std::string>& args, std::ostream& out)>;

    explicit ScriptRunner(platform::HeadlessPlatform& platform);

    void AddCommand(const std::string& name, const std::string& usage, Handler handler);
    // Runs to the end or to `quit`. 0 on success; 2 with a message naming the
    // line for an unknown command or bad arguments.
    int Run(std::istream& in, std::ostream& out, std::ostream& err);
    std::string Help() const;

    // Steps frames until `notReady` returns an empty text, for at most
    // READY_FRAMES frames; then the command fails, saying what it waited for.
    // So a command never acts on a screen that is still starting up, and a
    // script that asks for something the screen never reaches stops instead
    // of playing on.
    static constexpr int READY_FRAMES = 600;
    void WaitUntil(const std::string& command, const std::function<std::string()>& notReady);
    // What pointer presses wait for before they act (the game screen sets
    // it); unset, they act at once.
    void SetScreenReadiness(std::function<std::string()> notReady) { screenNotReady_ = std::move(notReady); }
    void WaitForScreen(const std::string& command);

    // A screen point in reference units from the top left, as engine screen pixels.
    static engine::Vector2 ToScreen(float x, float y);
    static float Number(const std::string& text, const char* what);
    static int Integer(const std::string& text, const char* what);
    // Throws with the usage unless there are exactly `n` arguments.
    static void NeedArgs(const std::vector<std::string>& args, std::size_t n, const char* usage);

private:
    struct Command {
        std::string usage;
        Handler handler;
    };
    platform::HeadlessPlatform& platform_;
    std::map<std::string, Command> commands_;
    std::function<std::string()> screenNotReady_;
    bool quit_ = false;
};

}  // namespace app
