#pragma once
// What the server accepts as a real score or error report. A form that reads
// as a record can still be rejected here: every check names its reason, which
// goes into the log line and the reply.
#include <optional>
#include <string>
#include <string_view>

#include "services/ExceptionData.h"
#include "services/LeaderboardData.h"

namespace server {

struct Limits {
    // Highest colour level a player can plausibly reach; the game's colour
    // list has 24, this leaves room for long games and later lists.
    int maxLevel = 250;
    // Code points. The game shows 30 and cuts the rest; a little more is kept.
    std::size_t maxNameLength = 40;
    std::size_t maxDeviceIdLength = 64;
    std::size_t maxTagLength = 32;  // platform and version
    // Days a device clock may be off from the server's, either way (time
    // zones alone make a day).
    int maxDayDrift = 2;
    std::size_t maxConditionBytes = 4096;
    std::size_t maxStackTraceBytes = 16384;
};

// The reason a score is refused, or nothing when it is acceptable. `today`
// is the server's day number (days since 1970-01-01, UTC).
std::optional<std::string> CheckScore(const game::LeaderboardData& row, int today, const Limits& limits);
std::optional<std::string> CheckReport(const game::ExceptionData& report, const Limits& limits);

// Number of code points when `text` is well-formed UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), else nothing.
std::optional<std::size_t> Utf8Length(std::string_view text);

}  // namespace server
