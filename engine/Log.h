#pragma once
// The game's log: three levels, written to stderr (unless muted) and handed to
// every listener, which is how error reporting and tests observe it.
#include <string>
#include <string_view>

#include "engine/Event.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Listeners receive (level, message) for every line.
    static Event<LogLevel, const std::string&>& OnMessage();

    // Lines below this level are not echoed to stderr (listeners still get them).
    static void SetEchoLevel(LogLevel level);
    static void SetEcho(bool enabled);
};

const char* ToString(LogLevel level);

}  // namespace engine
