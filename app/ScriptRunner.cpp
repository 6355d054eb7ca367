/*
 * Turns script lines into calls on the headless platform. The constructor fills a table that maps
 * each command name to a usage text and a handler; Run reads a line, splits it at white space,
 * looks the first word up and hands the rest to its handler. Handlers check their arguments first,
 * then wait for the screen if the command begins an input, then act and let frames pass. A bad
 * argument, an unknown name or a wait that runs out surfaces as a ScriptError, which Run turns
 * into a message and an exit code.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <sstream>

#include "engine/Screen.h"
#include "platform/headless/HeadlessPlatform.h"

namespace app {

void ScriptRunner::NeedArgs(const std::vector<std::string>& args, std::size_t n, const char* usage) {
    if (args.size() != n) throw ScriptError(std::string("expected: ") + usage);
}

// Scales the reference point to the real screen and flips y, since script points count down from
// the top and engine points up from the bottom. On a 540 x 960 screen, 270 480 becomes (135, 720).
engine::Vector2 ScriptRunner::ToScreen(float x, float y) {
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    return {x * w / 1080.0f, h - y * h / 1920.0f};
}

float ScriptRunner::Number(const std::string& text, const char* what) {
    try {
        std::size_t used = 0;
        float v = std::stof(text, &used);
        // The whole word must be used up, so "12x" fails although stof reads 12 from it; infinity
        // and NaN are refused too. What stof throws ends in the same message below.
        if (used == text.size() && std::isfinite(v)) return v;
    } catch (...) {
    }
    throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
}

int ScriptRunner::Integer(const std::string& text, const char* what) {
    try {
        std::size_t used = 0;
        int v = std::stoi(text, &used);
        if (used == text.size()) return v;
    } catch (...) {
    }
    throw ScriptError(std::string(what) + " must be a whole number, not '" + text + "'");
}

void ScriptRunner::WaitUntil(const std::string& command, const std::function<std::string()>& notReady) {
    // Asked once before any frame passes, so a screen that is ready costs the script no time.
    std::string waitingFor = notReady();
    for (int frame = 0; !waitingFor.empty(); ++frame) {
        // Reached after 600 steps without success, which the message gives as 10 s.
        if (frame == READY_FRAMES)
            throw ScriptError(command + ": " + waitingFor + " after " + std::to_string(READY_FRAMES / 60) +
                              " s of waiting");
        platform_.StepFrame();
        waitingFor = notReady();
    }
}

void ScriptRunner::WaitForScreen(const std::string& command) {
    if (screenNotReady_) WaitUntil(command, screenNotReady_);
}

ScriptRunner::ScriptRunner(platform::HeadlessPlatform& platform) : platform_(platform) {
    // A press starts a gesture and waits for the screen; a move or a release
    // carries on the gesture already begun, so it acts at once.
    auto pointer = [this](const char* name, void (platform::HeadlessPlatform::*fn)(engine::Vector2, int),
                          bool startsGesture) {
        std::string usage = std::string(name) + " X Y";
        // Captures `usage` by value because the handler outlives this lambda's locals. The
        // handlers also hold `this`, so the runner must stay where it was built while its commands
        // can run.
        AddCommand(name, usage, [this, fn, usage, name, startsGesture](const std::vector<std::string>& a, std::ostream&) {
            NeedArgs(a, 2, usage.c_str());
            engine::Vector2 at = ToScreen(Number(a[0], "X"), Number(a[1], "Y"));
            if (startsGesture) WaitForScreen(name);
            (platform_.*fn)(at, -1);
            platform_.StepFrame();
        });
    };
    pointer("press", &platform::HeadlessPlatform::Press, true);
    pointer("move", &platform::HeadlessPlatform::Move, false);
    pointer("release", &platform::HeadlessPlatform::Release, false);
    AddCommand("tap", "tap X Y", [this](const std::vector<std::string>& a, std::ostream&) {
        NeedArgs(a, 2, "tap X Y");
        engine::Vector2 at = ToScreen(Number(a[0], "X"), Number(a[1], "Y"));
        // The arguments are read before the wait, so a malformed tap fails without stepping a
        // frame.
        WaitForScreen("tap");
        platform_.Tap(at);
    });
    // A mouse wheel turned over a point: positive notches roll away from the
    // player, as SDL counts them (a list shows what lies above).
    AddCommand("scroll", "scroll X Y NOTCHES", [this](const std::vector<std::string>& a, std::ostream&) {
        NeedArgs(a, 3, "scroll X Y NOTCHES");
        engine::Vector2 at = ToScreen(Number(a[0], "X"), Number(a[1], "Y"));
        float notches = Number(a[2], "NOTCHES");
        if (notches < -100 || notches > 100) throw ScriptError("NOTCHES must be between -100 and 100");
        WaitForScreen("scroll");
        platform_.Scroll(at, {0, notches});
        platform_.StepFrame();
    });
    AddCommand("wait", "wait SECONDS", [this](const std::vector<std::string>& a, std::ostream&) {
        NeedArgs(a, 1, "wait SECONDS");
        float s = Number(a[0], "SECONDS");
        if (s < 0 || s > 3600) throw ScriptError("SECONDS must be between 0 and 3600");
        platform_.StepSeconds(s);
    });
    AddCommand("step", "step FRAMES", [this](const std::vector<std::string>& a, std::ostream&) {
        NeedArgs(a, 1, "step FRAMES");
        int n = Integer(a[0], "FRAMES");
        // The same hour that `wait` allows: 3600 s at 60 frames a second.
        if (n < 0 || n > 216000) throw ScriptError("FRAMES must be between 0 and 216000");
        platform_.StepFrames(n);
    });
    AddCommand("quit", "quit", [this](const std::vector<std::string>& a, std::ostream&) {
        NeedArgs(a, 0, "quit");
        quit_ = true;
    });
}

void ScriptRunner::AddCommand(const std::string& name, const std::string& usage, Handler handler) {
    // A name already in the table is replaced, so a later AddCommand can redefine a built-in
    // command.
    commands_[name] = Command{usage, std::move(handler)};
}

int ScriptRunner::Run(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    quit_ = false;
    while (!quit_ && std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in an error matches the script file.
        ++number;
        // Cuts at the first '#' wherever it stands, so no argument can contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        auto it = commands_.find(name);
        // Only ScriptError is caught; anything else a handler throws leaves Run.
        try {
            if (it == commands_.end()) throw ScriptError("unknown command '" + name + "'");
            it->second.handler(args, out);
        } catch (const ScriptError& e) {
            err << "script line " << number << ": " << e.message << "\n";
            return 2;
        }
        // Makes a command's output visible before the next one runs, for a reader that follows
        // along.
        out.flush();
    }
    return 0;
}

std::string ScriptRunner::Help() const {
    std::string s;
    for (auto& [name, c] : commands_) s += "  " + c.usage + "\n";
    return s;
}

}  // namespace app
