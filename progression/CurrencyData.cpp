/*
 * Reads the clock into ticks and turns the currency record and its dates into text.
 */
#include "progression/CurrencyData.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace game {

DateTime DateTime::Now() {
    using namespace std::chrono;
    const auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // One microsecond is ten 100-nanosecond ticks.
    return {UNIX_EPOCH_TICKS + since * 10};
}

std::string DateTime::ToString() const {
    // Whole seconds, rounded down even before 1970.
    std::int64_t ticks = utcTicks - UNIX_EPOCH_TICKS;
    // Division cuts toward zero, so a negative remainder takes one more second off: -1 tick gives
    // 0 - 1 = -1, the last second before 1970, while -10,000,000 ticks give exactly -1 with no
    // correction.
    std::int64_t seconds = ticks / TICKS_PER_SECOND - (ticks % TICKS_PER_SECOND < 0 ? 1 : 0);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string CurrencyData::ToString() const {
    return "UnlockPoints: " + std::to_string(UnlockPoints) + ", Date_LastAD_Watched: " + DateLastAdWatch.ToString() +
           ", Date_Last_Reward: " + DateLastReward.ToString();
}

}  // namespace game
