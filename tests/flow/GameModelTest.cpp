/*
 * Checks how the model reads the player data from the save file once and keeps it, resets a
 * session with or without setting the ended game aside, and falls back to classic when no mode is
 * set.
 */
#include <gtest/gtest.h>

#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/StorageManager.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

class GameModelTest : public testsupport::EngineTest {};

TEST_F(GameModelTest, PlayerDataIsReadOnceFromTheSaveFile) {
    auto player = std::make_shared<PlayerData>();
    player->gameSession->allTimeHighestLevel = 14;
    GameModel::SetPlayerData(player);
    StorageManager::SaveGame();
    // Forgetting the data forces the next access to read the file; otherwise the 14 would simply
    // come from the object still in memory.
    GameModel::SetPlayerData(nullptr);
    EXPECT_EQ(GameModel::gameSession()->allTimeHighestLevel, 14);
    EXPECT_EQ(GameModel::GetPlayerData(), GameModel::GetPlayerData()) << "kept after the first read";
}

TEST_F(GameModelTest, ResetSessionKeepsTheEndedGameOnlyAtGameOver) {
    auto s = GameModel::gameSession();
    s->level = 9;
    s->SetMaxBlockLevel(9);
    GameModel::ResetSession(false);
    EXPECT_EQ(s->level, 3) << "the session is cleared in place";
    EXPECT_EQ(s->allTimeHighestLevel, 9);

    // Passing true copies the outcome aside first: 12 stays readable as the ended game while the
    // running session returns to level 3.
    s->level = 12;
    GameModel::ResetSession(true);
    EXPECT_EQ(GameModel::GetGameOverSession()->level, 12);
    EXPECT_EQ(GameModel::gameSession()->level, 3);

    GameModel::GetPlayerData()->gameSession = nullptr;
    GameModel::ResetSession(true);
    EXPECT_NE(GameModel::gameSession(), nullptr) << "a missing session is made anew";
}

TEST_F(GameModelTest, TheModeDefaultsToClassic) {
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::CLASSIC);
    EXPECT_EQ(GameModel::GetChallengeData(), nullptr);
    // Challenge data is available only while the mode data is a challenge.
    GameModel::SetGameModeData(std::make_shared<ChallengeGameData>());
    EXPECT_NE(GameModel::GetChallengeData(), nullptr);
}

}  // namespace
