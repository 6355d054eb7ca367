// The data folder's writer: saves written off the main thread, in order, the
// newest of a file winning, nothing handed over lost, failures told on the
// main thread; and the synchronous mode, which writes before it returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "tests/support/EngineTest.h"

using engine::DataFolder;
using engine::DataFolderWriter;
namespace fs = std::filesystem;

namespace {

class DataFolderWriterTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // What landed, file and content, in the order the writes finished:
        // read back on the writing thread, right after each rename.
        DataFolder::SetWriteListener([this](const std::string& path) {
            std::lock_guard lock(landedMutex);
            landed.emplace_back(fs::path(path).filename().string(), Slurp(path));
        });
    }

    std::string At(const std::string& name) const { return dataDir + "/" + name; }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::pair<std::string, std::string>> Landed() {
        std::lock_guard lock(landedMutex);
        return landed;
    }
    // Counts the failures told for the writes made through it.
    DataFolderWriter::FailureHandler CountFailure() {
        return [this](const std::string& error) {
            failures.push_back(error);
        };
    }

    std::mutex landedMutex;
    std::vector<std::pair<std::string, std::string>> landed;
    std::vector<std::string> failures;  // the main thread's alone
};

TEST_F(DataFolderWriterTest, WritesLandInOrderAndOnlyTheNewestOfAWaitingFileIsWritten) {
    DataFolderWriter::SetBackground(true);
    DataFolderWriter::HoldForTests(true);
    DataFolderWriter::Write(At("game"), "game 1");
    DataFolderWriter::Write(At("prefs"), "prefs 1");
    DataFolderWriter::Write(At("game"), "game 2");
    DataFolderWriter::Write(At("game"), "game 3");
    EXPECT_FALSE(fs::exists(At("game"))) << "held: nothing written yet";
    ASSERT_TRUE(DataFolderWriter::Drain());
    using Landing = std::pair<std::string, std::string>;
    EXPECT_EQ(Landed(), (std::vector<Landing>{{"game", "game 3"}, {"prefs", "prefs 1"}}))
        << "the newest game only, in the place of the first one waiting";

    // Unheld, whatever the writer gets to is written in the order it was handed over.
    landed.clear();
    const int saves = 300;
    for (int n = 1; n <= saves; ++n) DataFolderWriter::Write(At("game"), std::to_string(n));
    ASSERT_TRUE(DataFolderWriter::Drain());
    auto order = Landed();
    ASSERT_FALSE(order.empty());
    int previous = 0;
    for (auto& [file, content] : order) {
        ASSERT_EQ(file, "game");
        EXPECT_GT(std::stoi(content), previous) << "an older save landed over a newer one";
        previous = std::stoi(content);
    }
    EXPECT_EQ(previous, saves) << "the last save handed over is the one on disk";
    EXPECT_EQ(Slurp(At("game")), std::to_string(saves));
}

TEST_F(DataFolderWriterTest, ReadsTestsAndMovesOfAFileWaitForItsPendingWrite) {
    DataFolderWriter::SetBackground(true);
    std::string out;
    for (int n = 0; n < 50; ++n) {
        const std::string name = "fresh-" + std::to_string(n);
        DataFolderWriter::Write(At(name), "first");
        EXPECT_TRUE(DataFolder::Exists(At(name))) << "a file whose first write is pending exists";
        DataFolderWriter::Write(At(name), "second " + std::to_string(n));
        ASSERT_TRUE(DataFolder::ReadFile(At(name), out));
        EXPECT_EQ(out, "second " + std::to_string(n)) << "a read sees the newest write handed over";
    }

    DataFolderWriter::Write(At("damaged"), "the player's bytes");
    const std::string kept = DataFolder::MoveAside(At("damaged"), "invalid");
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(DataFolderWriter::Drain());
    EXPECT_EQ(Slurp(kept), "the player's bytes");
    EXPECT_FALSE(fs::exists(At("damaged"))) << "no write lands after the file was moved aside";
}

// A failed write is told once, on the main thread, with the writer's error;
// the next write of the file puts the whole content there again.
TEST_F(DataFolderWriterTest, AFailedWriteIsToldAndTheNextOneRetries) {
    struct Case {
        const char* name;
        bool background;
        bool writeReports;  // what Write itself returns for the failing write
    };
    for (const Case& c : {Case{"synchronous", false, false}, Case{"background", true, true}}) {
        SCOPED_TRACE(c.name);
        failures.clear();
        DataFolderWriter::SetBackground(c.background);
        const std::string path = At(std::string("save-") + c.name);
        ASSERT_TRUE(DataFolderWriter::Write(path, "kept", CountFailure()));
        ASSERT_TRUE(DataFolderWriter::Drain());

        DataFolder::SetFailBeforeRenameForTests(true);
        EXPECT_EQ(DataFolderWriter::Write(path, "lost", CountFailure()), c.writeReports);
        if (c.background) {
            EXPECT_TRUE(failures.empty()) << "told on the main thread only, by a report";
            EXPECT_FALSE(DataFolderWriter::Drain());
        }
        DataFolder::SetFailBeforeRenameForTests(false);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("interrupted before renaming"), std::string::npos) << failures[0];
        EXPECT_EQ(Slurp(path), "kept");
        EXPECT_TRUE(DataFolderWriter::Drain()) << "a failure is told once";

        ASSERT_TRUE(DataFolderWriter::Write(path, "retried", CountFailure()));
        EXPECT_TRUE(DataFolderWriter::Drain());
        EXPECT_EQ(Slurp(path), "retried");
        EXPECT_EQ(failures.size(), 1u);
    }
}

TEST_F(DataFolderWriterTest, TheSynchronousModeWritesBeforeReturningAndIsTheDefault) {
    EXPECT_FALSE(DataFolderWriter::background());
    DataFolderWriter::HoldForTests(true);  // no writer thread takes part
    ASSERT_TRUE(DataFolderWriter::Write(At("now"), "on disk"));
    EXPECT_EQ(Slurp(At("now")), "on disk");
    EXPECT_EQ(Landed().size(), 1u);

    // Turning the writer thread off finishes what it was handed first.
    DataFolderWriter::SetBackground(true);
    DataFolderWriter::HoldForTests(true);
    DataFolderWriter::Write(At("now"), "handed over");
    DataFolderWriter::SetBackground(false);
    EXPECT_EQ(Slurp(At("now")), "handed over");
}

}  // namespace
