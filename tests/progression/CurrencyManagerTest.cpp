// The unlock points: their rules with the worked numbers, the file they live
// in, and what a missing, damaged or unreadable file leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/DataFolder.h"
#include "flow/GameModel.h"
#include "persistence/CurrencyCodec.h"
#include "progression/AdsManager.h"
#include "progression/CurrencyManager.h"
#include "tests/persistence/HexFixture.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// Each test prepares Crnc.gd in the test's data folder, runs a manager over it and compares the
// balance in memory with the bytes on disk. The disk side is decoded directly with the codec, so a
// manager that merely remembers a value cannot pass for one that saved it.
class CurrencyManagerTest : public testsupport::EngineTest {
protected:
    std::string Path() const { return dataDir + "/Crnc.gd"; }
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // this returns. Binary mode keeps the bytes exactly as given.
    void Write(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes; }
    std::string Read() const {
        std::string out;
        EXPECT_TRUE(engine::DataFolder::ReadFile(Path(), out));
        return out;
    }
    // What the file on disk holds now.
    CurrencyData OnDisk() const {
        // A failed decode is reported with EXPECT, since ASSERT cannot be used in a function that
        // returns a value. The caller then gets a default record.
        CurrencyDecodeError error;
        auto data = DecodeCurrencyData(Read(), error);
        EXPECT_TRUE(data) << error.message;
        return data.value_or(CurrencyData{});
    }
    // Lists the files set aside under names such as "Crnc.gd.invalid-" plus some ending. The
    // search is pinned to position 0, so only names that begin this way count.
    std::vector<fs::path> Aside(const std::string& tag) const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().rfind("Crnc.gd." + tag + "-", 0) == 0) out.push_back(entry.path());
        return out;
    }
    // A manager over a file holding `points`.
    std::unique_ptr<CurrencyManager> WithPoints(int points) {
        // Only the points are set; the other fields keep their defaults. The file must be written
        // before Init, which is what loads it.
        CurrencyData d;
        d.UnlockPoints = points;
        Write(EncodeCurrencyData(d));
        auto m = std::make_unique<CurrencyManager>();
        m->Init();
        return m;
    }
    // Recognises a newly made record: no points, the first provider, a last reward dated now and a
    // last advert two days ago. The clock moves on between saving and checking, so each date may
    // be up to a minute off.
    static bool Fresh(const CurrencyData& d) {
        const std::int64_t now = DateTime::Now().utcTicks;
        const std::int64_t minute = 60 * DateTime::TICKS_PER_SECOND;
        return d.UnlockPoints == 0 && d.AdProvider == AdProvider::AdNetworkA &&
               std::llabs(d.DateLastReward.utcTicks - now) < minute &&
               std::llabs(d.DateLastAdWatch.utcTicks - (now - 2 * DateTime::TICKS_PER_DAY)) < minute;
    }
};

TEST_F(CurrencyManagerTest, TheWorkedNumbers) {
    struct Case {
        const char* name;
        int balance;
        void (*rule)(CurrencyManager&);
        int expected;
    };
    // The rules are plain function pointers, which lambdas without captures convert to. 9 gives 4
    // and 1 gives 0, as halving with the remainder dropped does; level 5 costs 10, so 25 becomes
    // 15. In the last case a plain 32-bit sum would overflow, so the cap has to hold without the
    // addition wrapping first.
    const Case cases[] = {
        {"a game ended at 9 adds 4", 0, [](CurrencyManager& m) { m.AddEndGameUnlockPoints(9); }, 4},
        {"a game ended at 1 adds nothing", 0, [](CurrencyManager& m) { m.AddEndGameUnlockPoints(1); }, 0},
        {"a start at level 5 costs 10", 25, [](CurrencyManager& m) { m.SubstractStartLevelUnlockPoints(5); }, 15},
        {"3 less 10 is 0", 3, [](CurrencyManager& m) { m.AddUnlockPoints(-10); }, 0},
        {"no overflow past the cap", MAX_STORED_UNLOCK_POINTS - 1, [](CurrencyManager& m) { m.AddUnlockPoints(INT32_MAX); },
         MAX_STORED_UNLOCK_POINTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = WithPoints(c.balance);
        // The listener is added after loading, so only the rule's own event is counted. One is
        // expected even where the balance stays the same, as for the game that ended at 1.
        int raised = 0;
        CurrencyManager::OnUnlockPointsModified.Add([&] { ++raised; });
        c.rule(*m);
        EXPECT_EQ(m->GetUnlockPoints(), c.expected);
        EXPECT_EQ(OnDisk().UnlockPoints, c.expected);  // saved at once
        EXPECT_EQ(raised, 1);
        // The listener refers to this pass's local counter, so it has to go before the next case
        // raises the event.
        CurrencyManager::OnUnlockPointsModified.Clear();
    }
}

TEST_F(CurrencyManagerTest, AWatchedAdvertPaysHalfTheAllTimeBestAndPassesTheTurn) {
    auto session = std::make_shared<GameSessionData>(GameMode::CLASSIC);
    // Half of 15 with the remainder dropped is 7, the reward expected below.
    session->allTimeHighestLevel = 15;
    GameModel::SetGameSession(session);
    auto m = WithPoints(0);
    m->SetAdProvider(AdProvider::AdNetworkB);
    // Taken before the event, so the recorded date can't be earlier. Equality is allowed because
    // the clock may not have ticked in between.
    const DateTime before = DateTime::Now();
    EXPECT_EQ(m->GetPointsPerAdWatch(), 7);

    AdsManager::AdWatchSuccess.Invoke();  // what a linked network would raise
    EXPECT_EQ(m->GetUnlockPoints(), 7);
    EXPECT_EQ(m->GetAdProvider(), AdProvider::AdNetworkA);  // B wraps round to A
    EXPECT_GE(m->GetLastTimeWatchedAd().utcTicks, before.utcTicks);
    CurrencyData disk = OnDisk();
    EXPECT_EQ(disk.UnlockPoints, 7);
    EXPECT_EQ(disk.AdProvider, AdProvider::AdNetworkA);
    EXPECT_EQ(disk.DateLastAdWatch, m->GetLastTimeWatchedAd());

    // A second advert adds another 7 and moves the turn from A back to B, so the two providers
    // alternate.
    AdsManager::AdWatchSuccess.Invoke();
    EXPECT_EQ(m->GetUnlockPoints(), 14);
    EXPECT_EQ(m->GetAdProvider(), AdProvider::AdNetworkB);
}

TEST_F(CurrencyManagerTest, ResetEmptiesTheBalanceAndDatesTheLastAdvertTwoDaysBack) {
    auto m = WithPoints(30);
    int raised = 0;
    CurrencyManager::OnUnlockPointsModified.Add([&] { ++raised; });
    m->ResetUnlockPoints();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(OnDisk().UnlockPoints, 0);
    // Worked out after the reset and therefore slightly later than the stored date, which is why a
    // minute's difference is accepted.
    const std::int64_t twoDaysAgo = DateTime::Now().AddDays(-2).utcTicks;
    EXPECT_LT(std::llabs(OnDisk().DateLastAdWatch.utcTicks - twoDaysAgo), 60 * DateTime::TICKS_PER_SECOND);
}

TEST_F(CurrencyManagerTest, ADateReadBackInAnotherTimeZoneIsTheSameInstant) {
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. From here on the
    // pointer only tells whether TZ was set at all.
    const std::string saved = old ? old : "";
    // POSIX zone rules, so no time-zone database is needed.
    setenv("TZ", "EST5", 1);
    // Makes the C library read the changed TZ; it is repeated after each change.
    tzset();
    DateTime watched = DateTime::FromUnixSeconds(1'798'102'500);  // 2026-12-24 08:55:00 UTC
    {
        // This manager lives only in the inner block, so the second one can get the date from
        // nowhere but the file.
        CurrencyManager m;
        m.Init();
        m.currencyData.DateLastAdWatch = watched;
        ASSERT_TRUE(m.SaveCurrency());
        EXPECT_EQ(watched.ToString(), "2026-12-24 03:55:00");
    }
    // POSIX offsets count westwards: EST5 is five hours behind UTC and JST-9 nine hours ahead. So
    // 08:55 UTC reads as 03:55 in the first zone and 17:55 in the second.
    setenv("TZ", "JST-9", 1);
    tzset();
    CurrencyManager m;
    m.Init();
    EXPECT_EQ(m.GetLastTimeWatchedAd(), watched);
    EXPECT_EQ(m.GetLastTimeWatchedAd().ToString(), "2026-12-24 17:55:00");
    // The zone belongs to the whole process and would affect later tests. A variable that was
    // unset is removed again, not left as an empty string.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(CurrencyManagerTest, AFirstRunLogsNotFoundThenNotValidAndLeavesAFreshFile) {
    CurrencyManager m;
    m.Init();
    EXPECT_EQ(CountLogs(LogLevel::Info, "FULL_PATH = " + Path()), 1);
    // Both warnings come from one Init: the missing file is created empty, and the empty file then
    // fails to decode, which leads to the fresh record.
    EXPECT_EQ(CountLogs(LogLevel::Warning, "Currency file was not found, creating new one: "), 1);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "Currency Data not valid: "), 1);
    EXPECT_TRUE(m.HasInitialized());
    EXPECT_TRUE(Fresh(m.currencyData));
    EXPECT_TRUE(Fresh(OnDisk()));
    EXPECT_TRUE(Aside("invalid").empty());  // the empty file was ours, not the player's

    // Reads the file the first manager left. The message is expected once in total, so the first
    // run must not have logged it.
    CurrencyManager again;
    again.Init();
    EXPECT_EQ(CountLogs(LogLevel::Info, "We got currency: UnlockPoints: 0, Date_LastAD_Watched: "), 1);
}

TEST_F(CurrencyManagerTest, ADamagedOrForeignFileIsKeptAsideForAFreshRecord) {
    const std::string fixture = testsupport::LoadHexBytes("currency.hex");
    struct Case {
        const char* name;
        std::string bytes;
        const char* warning;
    };
    std::string foreign = fixture;
    // The new name has the same 12 characters, so any length stored for it still fits and only the
    // class is unknown.
    foreign.replace(foreign.find("CurrencyData"), 12, "CurrencyDate");
    const Case cases[] = {
        {"cut short", fixture.substr(0, fixture.size() / 2), "Currency Data not valid: "},
        {"not a stream at all", "points=12\n", "Currency Data not valid: "},
        {"a class the game does not have", foreign, "Currency type Data not valid: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so that the counts of one below belong to this case
        // alone.
        logs.clear();
        for (auto& p : Aside("invalid")) fs::remove(p);
        Write(c.bytes);
        CurrencyManager m;
        m.Init();
        EXPECT_EQ(CountLogs(LogLevel::Warning, c.warning), 1);
        EXPECT_TRUE(Fresh(m.currencyData));
        EXPECT_TRUE(Fresh(OnDisk()));
        auto kept = Aside("invalid");
        ASSERT_EQ(kept.size(), 1u);
        std::string keptBytes;
        ASSERT_TRUE(engine::DataFolder::ReadFile(kept[0].string(), keptBytes));
        EXPECT_EQ(keptBytes, c.bytes);
    }
}

TEST_F(CurrencyManagerTest, AFileThatCannotBeReadIsKeptAsideUnread) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    // Opening a FIFO for reading normally blocks until a writer appears, so a manager that simply
    // opened the path would hang here. The large file is one byte over the limit, just past the
    // edge.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"far too large", [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << std::string(CurrencyManager::MAX_FILE_BYTES + 1, '\0');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        for (auto& p : Aside("unreadable")) fs::remove_all(p);
        c.make(Path());
        CurrencyManager m;
        m.Init();
        EXPECT_EQ(CountLogs(LogLevel::Warning, "Currency file was 'ISOLATED', creating new one: "), 1);
        EXPECT_TRUE(Fresh(m.currencyData));
        EXPECT_EQ(Aside("unreadable").size(), 1u);
        EXPECT_TRUE(fs::is_regular_file(Path()));
        EXPECT_TRUE(Fresh(OnDisk()));
        // Frees the path for the next case, since mkfifo fails if something already exists there.
        fs::remove(Path());
    }
}

TEST_F(CurrencyManagerTest, AFailedSaveLeavesTheOldFileWhole) {
    auto m = WithPoints(12);
    const std::string before = Read();
    engine::DataFolder::SetFailBeforeRenameForTests(true);
    m->AddUnlockPoints(5);
    // The switch is static, so it is turned off straight after the one save it is meant for. By
    // then memory holds 12 + 5 = 17 while the file still holds 12.
    engine::DataFolder::SetFailBeforeRenameForTests(false);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "The unlock points could not be saved: "), 1);
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(m->GetUnlockPoints(), 17);  // kept in memory for the next save
}

}  // namespace
