#pragma once
// The unlock-point record: the balance, the dates of the last rewarded advert
// and of the last reward, and which advert network is next in turn.
#include <cstdint>
#include <string>

#include "progression/AdProvider.h"

namespace game {

// An instant, held as 100-nanosecond ticks since 0001-01-01 00:00 UTC so that
// it means the same moment in every time zone; shown in local time.
struct DateTime {
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr std::int64_t TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
    // 1970-01-01 00:00 UTC.
    static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
    // 9999-12-31 23:59:59.9999999, the last tick a date can hold.
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;

    std::int64_t utcTicks = 0;

    static DateTime Now();
    static DateTime FromUnixSeconds(std::int64_t seconds) { return {UNIX_EPOCH_TICKS + seconds * TICKS_PER_SECOND}; }
    DateTime AddDays(int days) const { return {utcTicks + days * TICKS_PER_DAY}; }
    // "2026-12-24 10:37:37" in the process's local time zone.
    std::string ToString() const;

    friend bool operator==(DateTime a, DateTime b) { return a.utcTicks == b.utcTicks; }
};

class CurrencyData {
public:
    int UnlockPoints = 0;  // never below 0
    DateTime DateLastAdWatch;
    DateTime DateLastReward;
    game::AdProvider AdProvider = game::AdProvider::AdNetworkA;

    // Negative values give 0.
    void SetUnlockPoints(int value) { UnlockPoints = value < 0 ? 0 : value; }
    std::string ToString() const;
};

}  // namespace game
