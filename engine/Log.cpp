/*
 * Filters and passes on log lines. The level helpers go through Write, which echoes a line to
 * stderr if the echo settings allow it and then invokes the listeners either way. Listeners and
 * settings live in one state object shared by the whole program.
 */
#include "engine/Log.h"

#include <cstdio>

#include "engine/Statics.h"

namespace engine {
namespace {
struct LogState {
    Event<LogLevel, const std::string&> onMessage;
    LogLevel echoLevel = LogLevel::Info;
    bool echo = true;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
const bool kReset = Statics::Register([] {
    // The reset drops the listeners only; the echo switch and threshold keep their values.
    State().onMessage.Clear();
});
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    std::string text(message);
    if (state.echo && level >= state.echoLevel) {
        std::fprintf(stderr, "[%s] %s\n", ToString(level), text.c_str());
    }
    state.onMessage.Invoke(level, text);
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
Event<LogLevel, const std::string&>& Log::OnMessage() { return State().onMessage; }
void Log::SetEchoLevel(LogLevel level) { State().echoLevel = level; }
void Log::SetEcho(bool enabled) { State().echo = enabled; }

}  // namespace engine
