/*
 * Plays the classic game on a fully built game screen, from the menu start through saving, pausing
 * and game over, then checks the game state, the model and the save file. Launch imitates a
 * restart: it rebuilds the screen and drops the player data, so a game that reappears afterwards
 * came from disk. Starting a game takes several frames, which is why the tests run the platform
 * until PLAYING before they look at the board. The manager reports the dialogs it wants through
 * hooks, and the tests replace these with counters.
 */
#include <gtest/gtest.h>

#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/CardTypeModel.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/DataFolder.h"
#include "engine/World.h"
#include "flow/GameModes.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "scenes/GameScreen.h"
#include "tests/support/GameScreenFixture.h"

using namespace game;

namespace {

class GameFlowTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        TutorialModel::SetTutorialStarted(true);  // later starts open the menu
        // Every card type explained already, so no explanation pauses a game.
        for (CardType type : {CardType::OBSTACLE, CardType::HEAVY, CardType::BOMB, CardType::STRIPE_H, CardType::STRIPE_V})
            CardTypeModel::SetCardTypeRevealed(type);
    }
    // A fresh process: the screen is built anew and the player data read
    // again. Unlike the base's, the game mode is kept and the menu is counted.
    void Launch() {
        engine::World::Get().Clear();
        // With no player data in memory, the model reads the save file at its next use.
        GameModel::SetPlayerData(nullptr);
        screen = GameScreen::Build();
        ASSERT_TRUE(screen);
        menuShown = 0;
        // The hook has to be in place before the first frame, because the manager's Start runs in
        // that frame and may already ask for the menu.
        screen->manager->hooks.showMenuDialog = [this] { ++menuShown; };
        platform.StepFrame();  // the manager's Start
    }
    GameManager& manager() { return *screen->manager; }
    int FilledCells() { return static_cast<int>(screen->scene.board->GetFilledCardsList().size()); }

    int menuShown = 0;
};

TEST_F(GameFlowTest, PlayFromTheMenuStartsAFreshGameAndSavesIt) {
    Launch();
    EXPECT_EQ(State(), GameState::INITIALIZED);
    manager().StartFromMenu();
    // The menu call only begins the loading; the board is filled during the frames that follow.
    EXPECT_EQ(State(), GameState::LOADING_GAME_DATA);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    EXPECT_EQ(FilledCells(), 12) << "80 % of 16, rounded down";
    EXPECT_EQ(PipeLineController::GetDataList()->size(), 2u);
    EXPECT_EQ(StorageManager::ReadPlayerData()->gameSession->gameId, GameModel::gameSession()->gameId)
        << "the game is saved when it starts";
}

TEST_F(GameFlowTest, AStoredGameComesBackAfterARestart) {
    Launch();
    manager().StartFromMenu();
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    GameModel::UpdateSession(false);
    StorageManager::SaveGame();
    // Both lists are copied before the relaunch, which replaces the board and the pipeline they
    // came from.
    CardList before = screen->scene.board->GetFilledCardsList();
    CardList pipelineBefore = *PipeLineController::GetDataList();

    Launch();
    manager().StartFromMenu();
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    CardList after = screen->scene.board->GetFilledCardsList();
    ASSERT_EQ(after.size(), before.size());
    // Cards are matched by cell, not by their order in the list. Together with the equal sizes
    // this also rules out extra cards on the restored board.
    for (auto& card : before) {
        auto* cell = screen->scene.board->GetCardElementFromPosition(card->x, card->y);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetData()->level, card->level) << card->ToString();
    }
    auto pipelineAfter = *PipeLineController::GetDataList();
    ASSERT_EQ(pipelineAfter.size(), pipelineBefore.size());
    EXPECT_EQ(pipelineAfter[0]->level, pipelineBefore[0]->level);
}

TEST_F(GameFlowTest, StartGameLateBeginsAtLevelTen) {
    auto player = std::make_shared<PlayerData>();
    player->selectedUpgrade = UpgradeEffect::StartGameLate;
    GameModel::SetPlayerData(player);
    // The upgrade must be saved before Launch, which discards the player data in memory; the new
    // game can learn of it only from the file.
    StorageManager::SaveGame();
    Launch();
    manager().StartFromMenu();
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    EXPECT_EQ(GameModel::gameSession()->startingLevel, 10);
    EXPECT_EQ(GameModel::gameSession()->level, 10);
}

TEST_F(GameFlowTest, GameOverLeavesAnEmptySessionOnDiskAndKeepsTheRecord) {
    Launch();
    manager().StartFromMenu();
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    // The 17 is followed through the game over: it has to remain as the all-time level in the
    // otherwise empty stored session, and as the level of the ended game that the model keeps for
    // showing.
    GameModel::gameSession()->SetMaxBlockLevel(17);
    GameModel::UpdateSession(false);
    manager().PreGameOver();
    manager().GameOver(false);
    EXPECT_EQ(State(), GameState::GAME_OVER);
    auto stored = StorageManager::ReadPlayerData()->gameSession;
    EXPECT_TRUE(stored->IsEmpty());
    EXPECT_EQ(stored->allTimeHighestLevel, 17);
    EXPECT_EQ(GameModel::GetGameOverSession()->level, 17);

    // Launch has already counted one menu from the manager's Start, so the counter goes back to
    // zero before the button is tried.
    menuShown = 0;
    manager().PauseButtonHandler();
    EXPECT_EQ(menuShown, 1) << "the pause button opens the menu after a game over";
    manager().StartFromMenu();
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    EXPECT_EQ(GameModel::gameSession()->level, 3) << "the next play is a new game";
}

TEST_F(GameFlowTest, AClassicGamePlayedToTheEndLeavesARecordAndAnEmptySave) {
    Launch();
    manager().StartFromMenu();
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    int moves = 0;
    // The loop ends at game over, when no move can be made while PLAYING, or after 2000 rounds, so
    // that a game that never ends cannot hang the test. In other states a round just lets half a
    // second pass, so the counter can exceed the number of moves made.
    for (; moves < 2000 && State() != GameState::GAME_OVER; ++moves) {
        if (State() == GameState::PLAYING && !PlayMove()) break;
        platform.StepSeconds(0.5);
    }
    ASSERT_TRUE(RunUntilState(GameState::GAME_OVER, 30)) << "after " << moves << " moves";
    auto stored = StorageManager::ReadPlayerData()->gameSession;
    EXPECT_TRUE(stored->IsEmpty());
    EXPECT_GE(stored->allTimeHighestLevel, GameModel::GetGameOverSession()->level);
    // A fresh deal already fills 12 cells, so only a higher count shows that play placed cards as
    // well.
    EXPECT_GT(GameModel::GetGameOverSession()->cardsPlaced, 12);
}

TEST_F(GameFlowTest, PauseAndMenuFollowTheState) {
    Launch();
    int pauseShown = 0;
    manager().hooks.showPauseDialog = [&] { ++pauseShown; };
    // The button pauses from PLAYING and from ANIMATING. In the other three states it must change
    // nothing and show no dialog, so a slide or a game that is about to end is not interrupted.
    struct Case {
        GameState from;
        GameState afterPauseButton;
        int pauseDialogs;
    } cases[] = {
        {GameState::PLAYING, GameState::PAUSE, 1},
        {GameState::ANIMATING, GameState::PAUSE, 1},
        {GameState::SLIDING, GameState::SLIDING, 0},
        {GameState::PAUSE, GameState::PAUSE, 0},
        {GameState::PRE_GAME_OVER, GameState::PRE_GAME_OVER, 0},
    };
    for (auto& c : cases) {
        // The state is set directly, so each row is tested without dealing a game or waiting for a
        // real slide.
        GameStateManager::ChangeState(c.from);
        pauseShown = 0;
        manager().PauseButtonHandler();
        EXPECT_EQ(State(), c.afterPauseButton) << static_cast<int>(c.from);
        EXPECT_EQ(pauseShown, c.pauseDialogs) << static_cast<int>(c.from);
    }
    // Pause itself refuses this state too, not just the button handler.
    GameStateManager::ChangeState(GameState::PRE_GAME_OVER);
    manager().Pause();
    EXPECT_EQ(State(), GameState::PRE_GAME_OVER);
    GameStateManager::ChangeState(GameState::PAUSE);
    manager().Resume();
    EXPECT_EQ(State(), GameState::PLAYING);
}

TEST_F(GameFlowTest, PlayDuringAPausedClassicGameResumesIt) {
    Launch();
    manager().StartFromMenu();
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    // The id tells a resumed game from a new one, since both end in PLAYING after the same menu
    // call.
    int gameId = GameModel::gameSession()->gameId;
    manager().Pause();
    manager().StartFromMenu();
    EXPECT_EQ(State(), GameState::PLAYING);
    EXPECT_EQ(GameModel::gameSession()->gameId, gameId);
}

TEST_F(GameFlowTest, AFirstStartRunsTheTutorialAndLaterStartsOpenTheMenu) {
    TutorialModel::SetTutorialStarted(false);
    // Built by hand instead of through Launch, because the tutorial hook must be set between Build
    // and the first frame, and Launch runs both.
    engine::World::Get().Clear();
    screen = GameScreen::Build();
    ASSERT_TRUE(screen);
    int tutorials = 0;
    screen->manager->hooks.startTutorial = [&] { ++tutorials; };
    platform.StepFrame();
    EXPECT_EQ(tutorials, 1);
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::TUTORIAL);

    TutorialModel::SetTutorialStarted(true);  // the tutorial stores this when it starts
    Launch();
    EXPECT_EQ(menuShown, 1);
    EXPECT_EQ(State(), GameState::INITIALIZED);
}

}  // namespace
