/*
 * Checks how ModeResultsStore keeps its results in a JSON file across a restart and what it does
 * with a file it cannot use. Get reads the file when nothing is in memory and returns the live
 * data, which the tests change in place; Save writes it out. Forget drops the memory and stands in
 * for a restart, so it must come before any Get that is meant to see the disk. A refused file is
 * moved aside under a name with a tag, and the tests compare its bytes with those written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/DataFolder.h"
#include "persistence/ModeResultsStore.h"
#include "tests/support/EngineTest.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

class ModeResultsStoreTest : public testsupport::EngineTest {
protected:
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The files moved aside next to the results file.
    static std::vector<fs::path> KeptAside() {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(engine::DataFolder::Path()))
            if (e.path().filename().string().rfind(std::string(ModeResultsStore::FILE_NAME) + ".", 0) == 0)
                out.push_back(e.path());
        return out;
    }
};

TEST_F(ModeResultsStoreTest, ResultsSurviveARestart) {
    ModeResultsData& data = ModeResultsStore::Get();
    EXPECT_EQ(data.timeTrialBestLevel, 0) << "no file: fresh results";
    data.timeTrialBestLevel = 14;
    data.timeTrialGames = 3;
    // Get adds an entry for an index that has none, while Find returns null for it, as the check
    // on index 5 shows after the restart.
    data.Get(4) = ChallengeResultData{4, true, 6, 2};
    data.Get(7).plays = 1;
    ASSERT_TRUE(ModeResultsStore::Save());

    // From here on `data` is not used: the values must come from the file, through a new call to
    // Get.
    ModeResultsStore::Forget();
    const ModeResultsData& read = ModeResultsStore::Get();
    EXPECT_EQ(read.timeTrialBestLevel, 14);
    EXPECT_EQ(read.timeTrialGames, 3);
    ASSERT_NE(read.Find(4), nullptr);
    EXPECT_TRUE(read.Find(4)->completed);
    EXPECT_EQ(read.Find(4)->bestMoves, 6);
    EXPECT_FALSE(read.Find(7)->completed);
    EXPECT_EQ(read.Find(5), nullptr);
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(ModeResultsStoreTest, AFileThatCannotBeUsedIsKeptAsideNeverWrittenOver) {
    // Valid up to the open list of challenges. Cases that add to it also close it, so the entry is
    // their one fault. The best level of 9 would show if part of a refused file were taken.
    const std::string good = R"({"version": 1, "timeTrial": {"bestLevel": 9, "games": 2}, "challenges": [)";
    struct Case {
        const char* name;
        std::string bytes;
        const char* tag;
    };
    const Case cases[] = {
        {"not JSON", "{\"version\": 1,", "invalid"},
        {"another version", R"({"version": 2, "timeTrial": {"bestLevel": 9, "games": 2}, "challenges": []})", "invalid"},
        {"a negative level", R"({"version": 1, "timeTrial": {"bestLevel": -1, "games": 2}, "challenges": []})", "invalid"},
        {"a fractional count", R"({"version": 1, "timeTrial": {"bestLevel": 1, "games": 2.5}, "challenges": []})", "invalid"},
        {"a won challenge without its best", good + R"({"index": 1, "completed": true, "bestMoves": 0, "plays": 1}]})", "invalid"},
        {"an index twice", good + R"({"index": 1, "completed": false, "bestMoves": 0, "plays": 1},
                                     {"index": 1, "completed": false, "bestMoves": 0, "plays": 1}]})", "invalid"},
        {"a flag of the wrong type", good + R"({"index": 1, "completed": "yes", "bestMoves": 2, "plays": 1}]})", "invalid"},
        {"far too large", std::string(ModeResultsStore::MAX_FILE_BYTES + 1, ' '), "unreadable"},
    };
    // Order matters: old kept files go first so that one is found later, and Forget drops the 5 of
    // the case before so that Get reads the new bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& p : KeptAside()) fs::remove(p);
        ModeResultsStore::Forget();
        std::ofstream(ModeResultsStore::GetFullPath(), std::ios::binary) << c.bytes;

        EXPECT_EQ(ModeResultsStore::Get().timeTrialBestLevel, 0) << "fresh results";
        EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Mode results could not be read"), 1);
        // The log is not cleared by the store, so without this the next case would count two
        // warnings.
        logs.clear();
        const auto aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u);
        // The tag tells the cases apart: the oversized file is refused before parsing as
        // "unreadable", though its spaces are not JSON either.
        EXPECT_NE(aside[0].filename().string().find(c.tag), std::string::npos);
        EXPECT_EQ(Read(aside[0].string()), c.bytes) << "the player's bytes are kept";

        // Saving after a refusal starts a new file under the old name, and the kept one must hold
        // the same bytes afterwards.
        ModeResultsStore::Get().timeTrialBestLevel = 5;
        ASSERT_TRUE(ModeResultsStore::Save());
        ModeResultsStore::Forget();
        EXPECT_EQ(ModeResultsStore::Get().timeTrialBestLevel, 5);
        EXPECT_EQ(Read(aside[0].string()), c.bytes);
    }
}

TEST_F(ModeResultsStoreTest, AFolderInThePlaceOfTheFileIsMovedAside) {
    fs::create_directories(ModeResultsStore::GetFullPath());
    // This first Get does the read that moves the folder away; the Save below needs the name to be
    // free.
    EXPECT_EQ(ModeResultsStore::Get().timeTrialGames, 0);
    ASSERT_EQ(KeptAside().size(), 1u);
    EXPECT_TRUE(fs::is_directory(KeptAside()[0]));
    EXPECT_TRUE(ModeResultsStore::Save());
    EXPECT_TRUE(fs::is_regular_file(ModeResultsStore::GetFullPath()));
}

TEST_F(ModeResultsStoreTest, AWriteCutShortLeavesTheLastResults) {
    ModeResultsStore::Get().timeTrialBestLevel = 8;
    ASSERT_TRUE(ModeResultsStore::Save());
    const std::string before = Read(ModeResultsStore::GetFullPath());
    engine::DataFolder::SetFailBeforeRenameForTests(true);
    ModeResultsStore::Get().timeTrialBestLevel = 30;
    // EXPECT lets the test go on after a failure, so the switch is turned off in either case. The
    // memory now says 30 while the file still says 8.
    EXPECT_FALSE(ModeResultsStore::Save());
    engine::DataFolder::SetFailBeforeRenameForTests(false);
    EXPECT_EQ(Read(ModeResultsStore::GetFullPath()), before);
}

}  // namespace
