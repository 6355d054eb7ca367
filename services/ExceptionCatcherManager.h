#pragma once
// Would turn unhandled errors into reports for the web server. It is kept
// detached: nothing hands it the log, so no report is ever sent.
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace game {

// The kinds of log entry a log callback can carry.
enum class LogEntryType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class ExceptionCatcherManager : public engine::Component {
public:
    // Only exceptions are reported, with this platform's name.
    void HandleException(const std::string& condition, const std::string& stackTrace, LogEntryType type);
};

}  // namespace game
