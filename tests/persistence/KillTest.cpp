// A game killed at any moment, saves included, keeps a save that decodes and
// holds one of its last two states.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "flow/GameModel.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/StorageManager.h"
#include "tests/support/EngineTest.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

class KillTest : public testsupport::EngineTest {
protected:
    // The state numbered `n`: a board (cells count from 1) that changes with every save.
    static std::shared_ptr<PlayerData> State(int n) {
        auto data = std::make_shared<PlayerData>();
        auto& s = *data->gameSession;
        s.gameId = n;
        s.cardsPlaced = n;
        s.cardsList = std::make_shared<CardList>();
        for (int cell = 0; cell < 1 + n % 12; ++cell)
            s.cardsList->push_back(std::make_shared<CardData>(1 + cell % 4, 1 + cell / 4, 1 + (n + cell) % 9));
        s.pipelineList = std::make_shared<CardList>(CardList{std::make_shared<CardData>(0, 0, 1 + n % 5),
                                                             std::make_shared<CardData>(0, 0, 2)});
        return data;
    }

    // A game process: takes the folder as the game does at start, then saves
    // state after state, telling the parent each number once it is saved.
    // In the background the writer's thread does the writing, and the kill
    // may come in its write too.
    [[noreturn]] static void Play(int first, int report, bool background) {
        if (!engine::DataFolder::Lock()) ::_exit(3);
        engine::DataFolderWriter::SetBackground(background);
        for (int n = first;; ++n) {
            GameModel::SetPlayerData(State(n));
            if (!StorageManager::SaveGame()) ::_exit(4);
            if (!engine::DataFolderWriter::Drain()) ::_exit(4);
            if (::write(report, &n, sizeof n) != sizeof n) ::_exit(5);
        }
    }

    int TempFiles() const {
        int n = 0;
        for (auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
        return n;
    }

    // The game id in the save on disk; fails the test when it does not decode.
    int SavedState() {
        std::string bytes, error;
        EXPECT_TRUE(engine::DataFolder::ReadFile(StorageManager::GetFullPath(), bytes));
        auto data = DecodePlayerData(bytes, error);
        EXPECT_TRUE(data) << error;
        if (!data) return -1;
        EXPECT_EQ(data->gameSession->cardsList->size(), State(data->gameSession->gameId)->gameSession->cardsList->size());
        return data->gameSession->gameId;
    }
};

class KillTestInMode : public KillTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KillTestInMode, AKillAtAnyMomentKeepsOneOfTheLastTwoSaves) {
    const bool background = GetParam();
    GameModel::SetPlayerData(State(0));
    ASSERT_TRUE(StorageManager::SaveGame());
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 2500);
    int last = 0;  // the newest state known to be saved
    int killedWithATempFile = 0;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            Play(last + 1, report[1], background);
        }
        ::close(report[1]);
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself with " << WEXITSTATUS(status);
        for (int n; ::read(report[0], &n, sizeof n) == sizeof n;) last = n;
        ::close(report[0]);

        // The save in flight may have been renamed into place before its report.
        const int saved = SavedState();
        ASSERT_TRUE(saved == last || saved == last + 1) << "round " << round << ": saved " << saved << ", reported " << last;
        last = saved;
        // Each start clears what the kill before left, so at most one remains.
        const int temps = TempFiles();
        ASSERT_LE(temps, 1) << "round " << round;
        killedWithATempFile += temps;
    }
    RecordProperty("killsInsideASave", killedWithATempFile);

    // The next start: what a kill left neither survives nor confuses it.
    logs.clear();
    ASSERT_TRUE(engine::DataFolder::Lock());
    EXPECT_EQ(TempFiles(), 0);
    EXPECT_EQ(StorageManager::ReadPlayerData()->gameSession->gameId, last);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, KillTestInMode, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnTheWritersThread" : "Synchronous"; });

}  // namespace
