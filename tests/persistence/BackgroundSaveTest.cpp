// The saved game written by the data folder's writer thread, as the app
// saves: failures still told, a paused game and a quit game on disk.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/GameStateManager.h"
#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/Json.h"
#include "engine/SceneObject.h"
#include "flow/GameModel.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/StorageManager.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::DataFolderWriter;
using engine::LogLevel;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game id of the save on disk as it is now, read past the data folder
// (which would wait for a pending save); -1 when it does not decode.
int GameIdOnDisk() {
    std::string error;
    auto data = DecodePlayerData(Slurp(StorageManager::GetFullPath()), error);
    return data && data->gameSession ? data->gameSession->gameId : -1;
}

class BackgroundSaveTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneObject::Create("Services")->AddComponent<StorageManager>();
        DataFolderWriter::SetBackground(true);
    }
    static void SaveState(int gameId) {
        GameModel::gameSession()->gameId = gameId;
        ASSERT_TRUE(StorageManager::SaveGame());
    }
};

TEST_F(BackgroundSaveTest, AFailedSaveIsLoggedInTheNextFrameAndTheNextSaveRetries) {
    SaveState(1);
    ASSERT_TRUE(DataFolderWriter::Drain());
    engine::DataFolder::SetFailBeforeRenameForTests(true);
    SaveState(2);  // handed over: whether it lands is not known yet
    DataFolderWriter::WaitFor(StorageManager::GetFullPath());
    engine::DataFolder::SetFailBeforeRenameForTests(false);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "The game could not be saved"), 0) << "the writer's thread logs nothing";
    platform.StepFrame();
    EXPECT_EQ(CountLogs(LogLevel::Warning, "The game could not be saved: interrupted before renaming"), 1);
    EXPECT_EQ(GameIdOnDisk(), 1);

    SaveState(3);
    EXPECT_TRUE(DataFolderWriter::Drain());
    EXPECT_EQ(GameIdOnDisk(), 3);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "The game could not be saved"), 1);
}

TEST_F(BackgroundSaveTest, APausedGameIsOnDiskWhenThePauseComes) {
    SaveState(1);
    ASSERT_TRUE(DataFolderWriter::Drain());
    DataFolderWriter::HoldForTests(true);
    SaveState(2);
    EXPECT_EQ(GameIdOnDisk(), 1) << "held back";
    GameStateManager::ChangeState(GameState::PLAYING);
    EXPECT_EQ(GameIdOnDisk(), 1);
    GameStateManager::ChangeState(GameState::PAUSE);
    EXPECT_EQ(GameIdOnDisk(), 2);
}

TEST_F(BackgroundSaveTest, LoadingTheGameReadsTheNewestSave) {
    SaveState(1);
    ASSERT_TRUE(DataFolderWriter::Drain());
    for (int id = 2; id < 40; ++id) {
        SaveState(id);
        ASSERT_TRUE(StorageManager::LoadGameData(GameMode::CLASSIC));
        ASSERT_EQ(GameModel::gameSession()->gameId, id);
    }
}

// The game binary's last move is in its save however soon after it the
// script ends: the process waits for its writer before it exits.
TEST_F(BackgroundSaveTest, AGameQuitRightAfterAMoveHasThatMoveOnDisk) {
    const std::string folder = dataDir + "/player", script = dataDir + "/script.txt";
    std::filesystem::create_directories(folder);
    {
        // A later start: the menu, and no card type to explain.
        std::ofstream prefs(folder + "/prefs.txt");
        prefs << "dyeworks-prefs 1\ni\tTutorial Started\t1\n";
        for (const char* type : {"OBSTACLE", "HEAVY", "BOMB", "STRIPE_H", "STRIPE_V"})
            prefs << "i\tBLOCK TYPE REVEAL - " << type << "\t1\n";
        prefs << "end 6\n";
    }
    std::ofstream(script) << "wait 1\nbutton PlayButton\nwait 4\n"
                             "tap-cell 1 1\nwait 1\ntap-cell 2 3\nwait 1\ntap-cell 3 2\nwait 1\ntap-cell 4 4\nstep 40\n"
                             "dump\nquit\n";
    const std::string cmd = std::string(DYEWORKS_BINARY) + " --headless --seed 5 --data-dir " + folder +
                            " --ping-url http://127.0.0.1:9 --service-url http://127.0.0.1:9 --script " + script +
                            " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

    auto dump = engine::Json::Parse(out.substr(0, out.find('\n')));
    ASSERT_TRUE(dump) << out;
    const auto& session = (*dump)["session"];
    ASSERT_EQ((*dump)["state"].asString(), "PLAYING") << out;
    std::string error;
    auto saved = DecodePlayerData(Slurp(folder + "/PlayerData.gd"), error);
    ASSERT_TRUE(saved && saved->gameSession) << error;
    EXPECT_EQ(saved->gameSession->gameId, session["gameId"].asInt());
    EXPECT_EQ(saved->gameSession->cardsPlaced, session["cardsPlaced"].asInt());
    EXPECT_GE(saved->gameSession->cardsPlaced, 4);
}

}  // namespace
