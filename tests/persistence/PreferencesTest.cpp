/*
 * Checks the player's stored settings from the accessors down to the file, and then their effect
 * on a whole game start. The stored values are static state that outlives a read, so tests close
 * the preferences to make the next read come from disk. That next read is also what finds a
 * damaged file, moves it away, warns and falls back to defaults, so a file must be prepared before
 * it. The last test ruins the file between two launches and checks that the saved game decides
 * whether the tutorial runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/ActionsModel.h"
#include "core/GameStateManager.h"
#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/Prefs.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/StorageManager.h"
#include "scenes/GameScreen.h"
#include "persistence/Preferences.h"
#include "tests/support/EngineTest.h"
#include "tests/support/GameScreenFixture.h"

using namespace game;

namespace {

class PreferencesTest : public testsupport::EngineTest {};

// The fallback of -1 differs from both defaults, so reading 1 or 0 back proves that the accessor
// itself stored the value. The accessor therefore has to be called before the raw read.
TEST_F(PreferencesTest, TheFirstReadStoresTheDefault) {
    EXPECT_TRUE(SoundModel::soundEnabled());
    EXPECT_EQ(engine::Prefs::GetInt("Sound Enabled", -1), 1);
    EXPECT_FALSE(TutorialModel::tutorialStarted());
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial Started", -1), 0);
}

TEST_F(PreferencesTest, OnlyAStoredOneReadsAsTrueAndOtherWritersAreSeen) {
    // The 2 and -1 rows show that the test is equality with one, not "anything but zero". Values
    // are set behind the models' backs, so a true remembered from the first round would fail the
    // second.
    for (auto [stored, expected] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        engine::Prefs::SetInt("Sound Enabled", stored);
        engine::Prefs::SetInt("Tutorial Started", stored);
        EXPECT_EQ(SoundModel::soundEnabled(), expected) << stored;
        EXPECT_EQ(TutorialModel::tutorialStarted(), expected) << stored;
    }
}

TEST_F(PreferencesTest, WritesAreStoredAtOnceAndOnlySoundAnnounces) {
    int announced = 0;
    ActionsModel::OnSoundSettingsChange.Add([&] { ++announced; });
    SoundModel::SetSoundEnabled(false);
    TutorialModel::SetTutorialStarted(true);
    engine::Prefs::Close();  // as after a restart
    EXPECT_FALSE(SoundModel::soundEnabled());
    EXPECT_TRUE(TutorialModel::tutorialStarted());
    // Two settings were changed but the count is 1, because the tutorial flag must not raise the
    // sound event.
    EXPECT_EQ(announced, 1);
}

// The app writes off the main thread: a change reaches the disk through the
// data folder's writer, a set that changes nothing writes nothing, and a
// failed write is still told.
TEST_F(PreferencesTest, ChangesGoThroughTheWriterAndASetThatChangesNothingWritesNothing) {
    // Atomic because the listener adds to them on the writer's thread while the test reads them on
    // its own.
    std::atomic<int> written{0}, offTheMainThread{0};
    const auto mainThread = std::this_thread::get_id();
    engine::DataFolder::SetWriteListener([&](const std::string&) {
        ++written;
        if (std::this_thread::get_id() != mainThread) ++offTheMainThread;
    });
    engine::DataFolderWriter::SetBackground(true);
    struct Step {
        std::function<void()> set;
        // A running total, not a count for the step: the repeated sets leave it at 1 and 2, and
        // the six steps end at 4.
        int writtenAfter;
    } steps[] = {
        {[] { engine::Prefs::SetInt("Sound Enabled", 0); }, 1},
        {[] { engine::Prefs::SetInt("Sound Enabled", 0); }, 1},
        {[] { engine::Prefs::SetString("Color Theme", "DARK"); }, 2},
        {[] { engine::Prefs::SetString("Color Theme", "DARK"); }, 2},
        {[] { engine::Prefs::SetInt("Color Theme", 0); }, 3},  // same key, another kind
        {[] { engine::Prefs::SetInt("Sound Enabled", 1); }, 4},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].set();
        // Waits for the pending write to finish; without this the count could be read before the
        // listener had been called.
        ASSERT_TRUE(engine::DataFolderWriter::Drain());
        EXPECT_EQ(written, steps[i].writtenAfter) << "step " << i;
    }
    EXPECT_EQ(offTheMainThread, written.load());
    engine::Prefs::Close();  // as after a restart
    EXPECT_EQ(engine::Prefs::GetInt("Sound Enabled", -1), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Color Theme", -1), 0);

    // The parent folder does not exist, so the write must fail. No frame is stepped afterwards, so
    // the warning has to be logged by the time Drain returns.
    engine::Prefs::Open(dataDir + "/no such folder/prefs.txt");
    engine::Prefs::SetInt("Sound Enabled", 0);
    EXPECT_FALSE(engine::DataFolderWriter::Drain());
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Could not write the preferences"), 1);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The preferences file as the player's folder holds it.
class PreferencesFileTest : public testsupport::EngineTest {
protected:
    std::string Path() const { return dataDir + "/prefs.txt"; }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    void Write(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary | std::ios::trunc) << bytes; }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The files that a damaged prefs.txt was moved to, with that tag.
    std::vector<std::string> KeptAside(const std::string& tag) const {
        std::vector<std::string> kept;
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a prefix test.
        for (auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().rfind("prefs.txt." + tag + "-", 0) == 0) kept.push_back(entry.path());
        return kept;
    }
};

TEST_F(PreferencesFileTest, LinesEndingInCarriageReturnsReadAsWritten) {
    // The number after "end" counts the entries, here 3. The extra blank line after it must be
    // tolerated as well.
    Write("dyeworks-prefs 1\r\ni\tSound Enabled\t0\r\ni\tTutorial Started\t1\r\ns\tColor Theme\tDARK\r\nend 3\r\n\r\n");
    EXPECT_FALSE(SoundModel::soundEnabled());
    EXPECT_TRUE(TutorialModel::tutorialStarted());
    EXPECT_EQ(engine::Prefs::GetString("Color Theme"), "DARK") << "no carriage return left on the value";
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 0);
}

TEST_F(PreferencesFileTest, ADamagedFileIsKeptAsideBeforeFreshSettingsAreWritten) {
    // Regular files with unacceptable content get the tag "invalid", and paths that cannot be read
    // as a regular file get "unreadable". Opening a FIFO for plain reading waits for a writer, so
    // a simple open would hang this test.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* tag;
    } cases[] = {
        {"garbage", [&] { Write("\x01\x02garbage\xff"); }, "invalid"},
        {"cut short", [&] { Write("dyeworks-prefs 1\ni\tTutorial Started\t1\n"); }, "invalid"},
        {"well formed but above the size limit",
         [&] { Write("dyeworks-prefs 1\ns\tnote\t" + std::string(70 * 1024, 'x') + "\nend 1\n"); }, "invalid"},
        {"a sparse gigabyte",
         [&] {
             Write("dyeworks-prefs 1\n");
             // Extends the file to 1,073,741,824 bytes without writing them, so the case is cheap
             // to set up but costly for a reader that loads everything.
             fs::resize_file(Path(), std::uintmax_t{1} << 30);
         },
         "invalid"},
        {"a link to itself", [&] { fs::create_symlink(Path(), Path()); }, "unreadable"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0); }, "unreadable"},
    };
    for (const Case& c : cases) {
        // Forgets the settings of the case before, then clears the path, since neither a link nor
        // a FIFO can be created over an existing file.
        engine::Prefs::Close();
        fs::remove(Path());
        c.make();
        // Taken before the first read, which moves the file away. The link itself is examined
        // because following one that points to itself would fail, and only a regular file has a
        // size to compare.
        const auto type = fs::symlink_status(Path()).type();
        const auto size = type == fs::file_type::regular ? fs::file_size(Path()) : 0;
        logs.clear();
        EXPECT_FALSE(TutorialModel::tutorialStarted()) << c.what << ": the defaults are in use";
        EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "is damaged; starting with default settings"), 1) << c.what;
        auto kept = KeptAside(c.tag);
        ASSERT_EQ(kept.size(), 1u) << c.what;
        EXPECT_EQ(CountLogs(engine::LogLevel::Warning, kept[0]), 1) << c.what << ": the warning names the kept file";
        EXPECT_EQ(fs::symlink_status(kept[0]).type(), type) << c.what << ": the very file was moved";
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(kept[0]), size) << c.what;
        }
        EXPECT_EQ(engine::Prefs::GetInt("Tutorial Started", -1), 0) << c.what << ": fresh settings were written";
        engine::Prefs::Close();
        EXPECT_EQ(engine::Prefs::GetInt("Tutorial Started", -1), 0) << c.what << ": and read back";
        // Several cases share a tag, so a file left here would make the next count 2 instead of 1.
        fs::remove(kept[0]);
    }
}

}  // namespace

namespace {

// Lost preferences must not let the tutorial's game save over the player's.
class DamagedPreferencesStartTest : public testsupport::GameScreenFixture {};

TEST_F(DamagedPreferencesStartTest, ASavedGameInProgressCountsAsTheTutorialStarted) {
    enum class Saved { Nothing, AnEndedGame, AGameInProgress };
    for (Saved saved : {Saved::Nothing, Saved::AnEndedGame, Saved::AGameInProgress}) {
        const int which = static_cast<int>(saved);
        std::filesystem::remove(StorageManager::GetFullPath());
        int savedId = 0;
        if (saved == Saved::AnEndedGame) {
            // A newly made PlayerData plays the part of the ended game, and the start must treat
            // it like no save at all.
            GameModel::SetPlayerData(std::make_shared<PlayerData>());
            ASSERT_TRUE(StorageManager::SaveGame());
        } else if (saved == Saved::AGameInProgress) {
            // Set before the launch so that play starts an ordinary game, whose id is then noted,
            // and not the tutorial.
            TutorialModel::SetTutorialStarted(true);
            Launch();
            GameScreenFixture::screen->manager->StartFromMenu();
            ASSERT_TRUE(RunUntilState(GameState::PLAYING));
            savedId = StorageManager::ReadPlayerData()->gameSession->gameId;
            ASSERT_FALSE(StorageManager::ReadPlayerData()->gameSession->IsEmpty());
        }
        // Closing comes before the file is ruined, so that the launch below reads the bad file and
        // not values still in memory.
        engine::Prefs::Close();
        std::ofstream(engine::DataFolder::Path() + "/prefs.txt", std::ios::trunc) << "not preferences";
        TutorialModel::_tutorialStarted = 0;  // as in a new process

        Launch();
        const bool inProgress = saved == Saved::AGameInProgress;
        EXPECT_EQ(GameModel::gameModeData()->mode(), inProgress ? GameMode::CLASSIC : GameMode::TUTORIAL) << which;
        // Either way it is stored: the tutorial stores it when it starts.
        EXPECT_EQ(engine::Prefs::GetInt("Tutorial Started", -1), 1) << which;
        if (!inProgress) continue;
        // The condition is never true, so this simply runs the game up to the limit, giving a
        // stray save time to overwrite the player's game.
        RunUntil([] { return false; }, 2);
        auto onDisk = StorageManager::ReadPlayerData()->gameSession;
        EXPECT_EQ(onDisk->gameId, savedId) << "the game in progress is still the saved one";
        EXPECT_FALSE(onDisk->IsEmpty());
        screen->manager->StartFromMenu();
        ASSERT_TRUE(RunUntilState(GameState::PLAYING));
        EXPECT_EQ(GameModel::gameSession()->gameId, savedId) << "and play resumes it";
    }
}

}  // namespace
