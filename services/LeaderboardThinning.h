#pragma once
// How the received score list is cut down and ordered before it is shown:
// old rows of other players go first, then random rows of other players,
// until 50 remain; this device's rows always stay. Then highest level first.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "services/LeaderboardData.h"

namespace game {

class LeaderboardThinning {
public:
    static constexpr std::size_t MAX_ROWS = 50;
    static constexpr int MAX_AGE_DAYS = 7;
    // Only this device's rows can pass MAX_ROWS; past this many the lowest
    // of them are not shown, so a hostile reply cannot build rows for ever.
    static constexpr std::size_t MAX_SHOWN_ROWS = 500;

    // Whole days from 1970-01-01 00:00 to now, on the local clock.
    static std::int64_t DayStamp();
    // Whether a row was posted from this device. An unknown identifier ("",
    // "n/a") matches no row.
    static bool IsOwnRow(const LeaderboardData& row, const std::string& deviceId);

    // Thins `rows` in place for a device with `deviceId` on day `today`, then
    // sorts them by level, highest first. `random` picks the rows the size
    // cap removes.
    static void ThinAndOrder(std::vector<LeaderboardData>& rows, const std::string& deviceId, std::int64_t today,
                             std::mt19937& random);
};

}  // namespace game
