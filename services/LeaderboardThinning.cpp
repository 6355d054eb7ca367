#include "services/LeaderboardThinning.h"

#include <algorithm>
#include <ctime>

#include "engine/Log.h"

namespace game {

std::int64_t LeaderboardThinning::DayStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::int64_t seconds = static_cast<std::int64_t>(now) + local.tm_gmtoff;
    // Floor, not truncation, so a clock before 1970 still counts whole days.
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

bool LeaderboardThinning::IsOwnRow(const LeaderboardData& row, const std::string& deviceId) {
    return !deviceId.empty() && deviceId != "n/a" && row.deviceId == deviceId;
}

void LeaderboardThinning::ThinAndOrder(std::vector<LeaderboardData>& rows, const std::string& deviceId,
                                       std::int64_t today, std::mt19937& random) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaderboardData& a, const LeaderboardData& b) { return a.dateStamp < b.dateStamp; });

    // Oldest first: other players' rows past the age limit go, until the
    // list is short enough.
    for (std::size_t i = 0; i < rows.size();) {
        if (IsOwnRow(rows[i], deviceId)) {
            ++i;
            continue;
        }
        if (today - static_cast<std::int64_t>(rows[i].dateStamp) > MAX_AGE_DAYS) {
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
        if (rows.size() < MAX_ROWS) break;
    }

    // Then random rows of other players. Drawing among those rows only is the
    // same as drawing among all rows and drawing again on one's own, and it
    // ends even when only this device's rows are left.
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!IsOwnRow(rows[i], deviceId)) others.push_back(i);
    std::vector<bool> removed(rows.size(), false);
    std::size_t count = rows.size();
    while (count > MAX_ROWS && !others.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, others.size() - 1);
        std::size_t k = pick(random);
        removed[others[k]] = true;
        others[k] = others.back();
        others.pop_back();
        --count;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (removed[i]) continue;
        if (kept != i) rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.resize(kept);

    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaderboardData& a, const LeaderboardData& b) { return a.level > b.level; });
    if (rows.size() > MAX_SHOWN_ROWS) {
        engine::Log::Warning("Leaderboard: " + std::to_string(rows.size()) + " rows of this device, showing the best " +
                             std::to_string(MAX_SHOWN_ROWS));
        rows.resize(MAX_SHOWN_ROWS);
    }
}

}  // namespace game
