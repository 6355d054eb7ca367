/*
 * Plays the game screen from the outside and checks what the player would see. The first fixture
 * walks through whole games by button and board taps, across a restart, a relaunch and a resume;
 * the second presses Escape in each situation where it has a meaning. Both wait in the same way:
 * an action is followed by stepping frames until a state or a settled dialog is reached, because a
 * dialog still popping in does not take input yet.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "board/GameBoardController.h"
#include "cards/ColorThemeManager.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/Keyboard.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/CardTypeDialogController.h"
#include "ui/DialogsManager.h"
#include "ui/GameOverClassicDialogController.h"
#include "ui/MenuDialogController.h"
#include "ui/PauseDialogController.h"
#include "ui/TopColorTextController.h"
#if DYEWORKS_HAVE_SDL
#include "platform/sdl/Screenshot.h"
#endif

using namespace game;

namespace {

class GameScreenTest : public testsupport::GameScreenFixture {
protected:
    // Level and type by position, as the board shows it.
    std::map<std::pair<int, int>, std::pair<int, CardType>> Board() {
        // Only filled cells are entered, so the size is the number of cards on the board. A level
        // 3 standard card in column 2 of row 1 becomes {2, 1} -> {3, STANDARD}, and two boards are
        // equal when every such entry matches.
        std::map<std::pair<int, int>, std::pair<int, CardType>> out;
        for (auto& ref : screen->scene.board->elementsList)
            if (auto* cell = ref.get(); cell && cell->GetData()->level > 0)
                out[{static_cast<int>(cell->GetData()->x), static_cast<int>(cell->GetData()->y)}] = {
                    cell->GetData()->level, cell->GetData()->type()};
        return out;
    }
    // With DYEWORKS_SCREENSHOTS set to a folder, the journey leaves pictures
    // of its screens there (for the README).
    static void Picture(const char* name) {
#if DYEWORKS_HAVE_SDL
        if (const char* dir = std::getenv("DYEWORKS_SCREENSHOTS")) {
            // A picture that cannot be written fails the test but lets the journey go on.
            EXPECT_TRUE(platform::sdl::SaveScreenshot(std::string(dir) + "/" + name));
        }
#else
        (void)name;
#endif
    }
    // The status is already Visible while the dialog pops in, so the end of the animation is
    // required too.
    bool Shown(const DialogController* d) { return d->status == DialogStatus::Visible && !d->IsAnimating(); }
};

// A player's whole journey, only through the screen's buttons and the board.
TEST_F(GameScreenTest, TutorialThenAClassicGameToTheEndRestartQuitAndResume) {
    Launch();
    ASSERT_TRUE(CompleteTutorial());
    EXPECT_EQ(StorageManager::ReadPlayerData()->gameSession->gameMode(), GameMode::CLASSIC);

    // The tutorial's board plays on as a classic game, to its end.
    ASSERT_TRUE(PlayUntil([] { return State() == GameState::GAME_OVER; }, 3000));
    // The state can turn to GAME_OVER before the panel is fully open, so its scale is awaited: 1
    // is open, and 0, checked after the restart, is closed.
    ASSERT_TRUE(RunUntil([&] { return screen->hud.gameOverPanel->localScale.x == 1; }, 2));
    // The finished game is read from here because the saved session is expected to be empty by
    // now.
    auto ended = GameModel::GetGameOverSession();
    auto top = ended->GetHighestLevelCard();
    EXPECT_EQ(screen->hud.gameOver->blockLevel->text, std::to_string(top->level));
    EXPECT_EQ(screen->hud.gameOver->colorNameText->text, top->GetCardColor()->FullName);
    EXPECT_TRUE(StorageManager::ReadPlayerData()->gameSession->IsEmpty());
    Wait(0.5);
    Picture("game-over.png");

    // Play again: a fresh classic game.
    TapButton("PlayAgainButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    EXPECT_EQ(screen->hud.gameOverPanel->localScale.x, 0);
    EXPECT_EQ(Board().size(), 12u);
    ASSERT_TRUE(PlayUntil([] { return GameModel::gameSession()->cardsPlaced >= 16; }, 10));
    // The condition above looks only at the count of cards, so the state is awaited separately
    // before the pause button is tapped.
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));

    // Theme and sound from the pause dialog.
    TapButton("PauseButton");
    ASSERT_TRUE(RunUntil([&] { return Shown(screen->pause); }, 1));
    TapButton("ThemeToggle");
    TapButton("SoundToggle");
    EXPECT_EQ(screen->themes->activeTheme.type, ColorThemeType::DARK);
    EXPECT_FALSE(SoundModel::soundEnabled());
    TapButton("ResumeButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING, 1));
    // Board and id are copied out as plain values before the relaunch, which drops the player data
    // and replaces the screen.
    auto before = Board();
    const int gameId = GameModel::gameSession()->gameId;

    // Quit mid-game; the next start shows the menu in the same settings, and
    // play brings back the same game.
    Launch();
    ASSERT_TRUE(RunUntil([&] { return Shown(screen->menu); }, 1));
    EXPECT_EQ(screen->themes->activeTheme.type, ColorThemeType::DARK);
    EXPECT_FALSE(screen->menu->colorSchemeToggle->isOn());
    EXPECT_FALSE(screen->menu->soundToggle->isOn());
    // At least, not equal: the second game may have gone past the first one's highest level.
    EXPECT_GE(MenuDialogController::GetBestColor().Level, top->level);
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    EXPECT_EQ(GameModel::gameSession()->gameId, gameId);
    EXPECT_EQ(Board(), before);

    // Restart from the pause dialog wipes the board and deals a new game.
    TapButton("PauseButton");
    ASSERT_TRUE(RunUntil([&] { return Shown(screen->pause); }, 1));
    TapButton("RestartButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    // A different id proves a new session, where the count of cards alone could also fit a resumed
    // one.
    EXPECT_NE(GameModel::gameSession()->gameId, gameId);
    EXPECT_EQ(Board().size(), 12u);
}

TEST_F(GameScreenTest, ThePauseButtonAfterAGameOverOpensTheMenu) {
    // Must be set before Launch, whose first frame chooses between the menu and the tutorial.
    TutorialModel::SetTutorialStarted(true);
    Launch();
    Wait(0.5);
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    ASSERT_TRUE(PlayUntil([] { return State() == GameState::GAME_OVER; }, 3000));
    Wait(0.5);
    TapButton("PauseButton");
    ASSERT_TRUE(RunUntil([&] { return Shown(screen->menu); }, 1));
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::CLASSIC);
}

}  // namespace

namespace {

class EscapeKeyTest : public testsupport::GameScreenFixture {
protected:
    // Builds the screen without Launch, so the manager's first frame is stepped by RunUntil while
    // it waits for the menu.
    void StartClassicGame() {
        game::TutorialModel::SetTutorialStarted(true);
        screen = game::GameScreen::Build();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 1));
        TapButton(game::buttons::PLAY);
        ASSERT_TRUE(RunUntilState(game::GameState::PLAYING, 10));
    }
    static bool Settled(const game::DialogController* d) {
        return d->status == game::DialogStatus::Visible && !d->IsAnimating();
    }
    static bool Gone(const game::DialogController* d) { return d->status == game::DialogStatus::Hidden; }
};

TEST_F(EscapeKeyTest, EscapePausesAndASecondEscapeResumes) {
    StartClassicGame();
    platform.PressKey(engine::Key::Escape);
    EXPECT_EQ(State(), game::GameState::PAUSE);
    // Still popping in: refused, as a tap on its resume button would be.
    platform.PressKey(engine::Key::Escape);
    EXPECT_EQ(State(), game::GameState::PAUSE);
    // The refused key must not have begun to close the dialog either.
    EXPECT_EQ(screen->pause->status, game::DialogStatus::Visible);

    // Once the dialog has settled the same key has to work, which ties the refusal above to the
    // animation.
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->pause); }, 1));
    platform.PressKey(engine::Key::Escape);
    EXPECT_EQ(State(), game::GameState::PLAYING);
    // The state changes with the key press while the dialog may need more frames to close; the
    // state is checked again afterwards, so that closing must not disturb the resumed game.
    EXPECT_TRUE(RunUntil([&] { return Gone(screen->pause); }, 1)) << "the pause dialog closes";
    EXPECT_EQ(State(), game::GameState::PLAYING);
}

TEST_F(EscapeKeyTest, EscapeClosesTheCardExplanation) {
    StartClassicGame();
    // What the pipeline does when a card of a new type comes up.
    screen->scene.pipeline->ShowCardDescriptionDialog();
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->cardType); }, 1));
    // The explanation uses the same PAUSE state as the pause dialog, so the state cannot tell them
    // apart; that is why the pause dialog itself is checked at the end.
    ASSERT_EQ(State(), game::GameState::PAUSE);
    platform.PressKey(engine::Key::Escape);
    EXPECT_TRUE(RunUntil([&] { return Gone(screen->cardType); }, 1));
    EXPECT_EQ(State(), game::GameState::PLAYING);
    EXPECT_TRUE(Gone(screen->pause)) << "the key closed the explanation and did nothing else";
}

TEST_F(EscapeKeyTest, OnTheMenuEscapeDoesNothingAndAfterAGameOverItOpensTheMenu) {
    game::TutorialModel::SetTutorialStarted(true);
    screen = game::GameScreen::Build();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 1));
    platform.PressKey(engine::Key::Escape);
    // Gives a wrong reaction 30 frames to show before the menu is checked again.
    Wait(0.5);
    EXPECT_TRUE(Settled(screen->menu));
    EXPECT_EQ(State(), game::GameState::INITIALIZED);

    TapButton(game::buttons::PLAY);
    ASSERT_TRUE(RunUntilState(game::GameState::PLAYING, 10));
    ASSERT_TRUE(PlayUntil([] { return State() == game::GameState::GAME_OVER; }, 3000));
    // Lets the game over panel come in before the key is pressed.
    Wait(0.5);
    platform.PressKey(engine::Key::Escape);
    EXPECT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 1));
}

}  // namespace
