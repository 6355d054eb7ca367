/*
 * Pins down which rows the thinning drops and in what order it leaves the rest. Rows are built
 * from an age in days, thinned against a fixed day with a seeded generator, and then looked up by
 * name. A short list loses at most one old row, while a long one loses old rows by age first and
 * then, if still over fifty, random ones. Rows of the asking device survive both steps, unless its
 * id is one that counts as unknown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "services/LeaderboardThinning.h"

using game::LeaderboardData;
using game::LeaderboardThinning;

namespace {

// A day number in the same unit as dateStamp, so a row 7 days old is stamped 19993.
constexpr std::int64_t TODAY = 20000;
const std::string ME = "0123456789abcdef0123456789abcdef";

LeaderboardData Row(const std::string& name, int daysOld, const std::string& device = "other", int level = 1) {
    LeaderboardData row;
    row.name = name;
    row.dateStamp = static_cast<int>(TODAY - daysOld);
    row.deviceId = device;
    row.level = level;
    return row;
}

// Takes the rows by value, so the caller's list stays as it was. The fixed seed makes the random
// trim repeatable.
std::vector<LeaderboardData> Thin(std::vector<LeaderboardData> rows, const std::string& device = ME) {
    std::mt19937 random(7);
    LeaderboardThinning::ThinAndOrder(rows, device, TODAY, random);
    return rows;
}

bool Has(const std::vector<LeaderboardData>& rows, const std::string& name) {
    return std::any_of(rows.begin(), rows.end(), [&](const LeaderboardData& r) { return r.name == name; });
}

TEST(LeaderboardThinningTest, AShortListLosesOnlyItsOldestOtherRowAndOnlyPastAWeek) {
    struct Case {
        int oldestAge;
        std::size_t kept;
    };
    // The limit is more than seven days: at age 8 one of the ten rows goes and nine stay, at
    // exactly 7 all ten stay.
    for (Case c : {Case{8, 9}, Case{7, 10}}) {
        std::vector<LeaderboardData> rows;
        rows.push_back(Row("oldest", c.oldestAge));
        // Also past a week, but the walk stops at the first other row of a short list.
        rows.push_back(Row("next", c.oldestAge));
        for (int i = 0; i < 8; ++i) rows.push_back(Row("recent" + std::to_string(i), 1));
        auto out = Thin(rows);
        EXPECT_EQ(out.size(), c.kept) << c.oldestAge << " days";
        EXPECT_TRUE(Has(out, "next"));
    }
}

TEST(LeaderboardThinningTest, ALongListLosesOldRowsOldestFirstUntilBelowFifty) {
    std::vector<LeaderboardData> rows;
    // Ages run from 100 days for r0 down to 41 for r59, so every row is past a week and only the
    // count can stop the walk.
    for (int i = 0; i < 60; ++i) rows.push_back(Row("r" + std::to_string(i), 100 - i));
    // Shuffled so that the result must come from the stamps and not from the input order.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(3));
    auto out = Thin(rows);
    ASSERT_EQ(out.size(), 49u) << "the age walk stops below 50 and no random trim follows";
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(Has(out, "r" + std::to_string(i))) << "the 11 oldest go";
}

TEST(LeaderboardThinningTest, ALongRecentListIsTrimmedAtRandomToFiftyKeepingThisDevice) {
    std::vector<LeaderboardData> rows;
    // One day old, so the age walk takes none of these. The levels repeat from 0 to 8, which gives
    // the ordering check ties to cope with.
    for (int i = 0; i < 80; ++i) rows.push_back(Row("r" + std::to_string(i), 1, "other", i % 9));
    for (int i = 0; i < 5; ++i) rows.push_back(Row("mine-old" + std::to_string(i), 400, ME));
    auto out = Thin(rows);
    // Of 85 rows 35 go at random. The trim stops at 50, whereas the age walk goes on until the
    // count is below 50.
    ASSERT_EQ(out.size(), 50u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Has(out, "mine-old" + std::to_string(i)));
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(),
                               [](const LeaderboardData& a, const LeaderboardData& b) { return a.level > b.level; }));
}

// Removing the ten other rows still leaves 70, above the limit, so the trim must also stop when it
// has no candidates left.
TEST(LeaderboardThinningTest, TrimmingEndsWhenOnlyThisDevicesRowsAreLeft) {
    std::vector<LeaderboardData> rows;
    for (int i = 0; i < 70; ++i) rows.push_back(Row("mine" + std::to_string(i), 30, ME));
    for (int i = 0; i < 10; ++i) rows.push_back(Row("theirs" + std::to_string(i), 1));
    auto out = Thin(rows);
    EXPECT_EQ(out.size(), 70u) << "every other row goes, none of this device's";
    EXPECT_FALSE(Has(out, "theirs0"));
}

TEST(LeaderboardThinningTest, AnUnknownDeviceOwnsNoRows) {
    for (const std::string unknown : {"n/a", ""}) {
        std::vector<LeaderboardData> rows;
        for (int i = 0; i < 60; ++i) rows.push_back(Row("r" + std::to_string(i), 100 - i, unknown));
        // The rows carry the very id that is asked for, so a plain comparison would keep all 60.
        // Ending at 49 shows they are thinned like anyone else's.
        EXPECT_EQ(Thin(rows, unknown).size(), 49u) << "'" << unknown << "'";
        EXPECT_FALSE(LeaderboardThinning::IsOwnRow(rows[0], unknown));
    }
}

TEST(LeaderboardThinningTest, HostileStampsNeitherOverflowNorKeepTheWalkGoing) {
    std::vector<LeaderboardData> rows = {Row("future", 0), Row("ancient", 0), Row("x", 0)};
    rows[0].dateStamp = INT32_MAX;
    // The age is 20000 + 2147483648 = 2147503648 days, more than a 32-bit int holds. The INT32_MAX
    // row gets a negative age instead and counts as recent.
    rows[1].dateStamp = INT32_MIN;
    auto out = Thin(rows);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_FALSE(Has(out, "ancient"));
}

}  // namespace
