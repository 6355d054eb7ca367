/*
 * Plays the tutorial on the real game screen and checks when its steps advance, how long they
 * pause the game and how a player leaves it. Each test launches the app anew and waits with
 * ReachStep until an instruction is up and play has resumed. From there a test either acts as a
 * player would or sets the session's counters and the step directly, to reach a case without
 * playing up to it. Progress is read from the session, the shown text and the game state.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "scenes/ScreenParts.h"
#include "tests/support/GameScreenFixture.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTextController.h"
#include "ui/CardTypeDialogController.h"
#include "ui/MenuDialogController.h"
#include "ui/TopColorTextController.h"

using namespace game;

namespace {

// Step gives -1 when there is no tutorial manager, so waiting for a step fails by timeout instead
// of reaching through null.
class TutorialTest : public testsupport::GameScreenFixture {
protected:
    TutorialManager* Tutorial() { return TutorialManager::GetInstance(); }
    int Step() { return Tutorial() ? Tutorial()->currentStep : -1; }
    std::shared_ptr<GameSessionData> Session() { return GameModel::gameSession(); }
    std::string Shown() { return TutorialTextController::GetInstance()->GetText(); }
    // Waits for the step's instruction to be up and the game back in play.
    bool ReachStep(int step, double seconds = 5) {
        // Steps count from 1 and the messages from 0, so step 1 reads entry 0. Comparing the whole
        // text also waits for the old instruction to be replaced, which the step number alone
        // would not show.
        const std::string instruction = TutorialTextController::HEADING + TutorialManager::stepsMessages[step - 1];
        return RunUntil([&] { return Step() == step && State() == GameState::PLAYING && Shown() == instruction; },
                        seconds);
    }
    void Settle() { Wait(0.6); }
    // One cell along the line, towards the board's inside: a line stops at its ends.
    void SlideFrom(const CardElementController& cell, bool horizontal) {
        int x = static_cast<int>(cell.GetData()->x), y = static_cast<int>(cell.GetData()->y);
        // On a board of 4 columns, a cell in column 4 slides left and one in column 2 slides
        // right. Vertically, row 1 slides down and the other rows slide up.
        int cells = horizontal ? (x == screen->scene.board->columns ? -1 : 1) : (y == 1 ? -1 : 1);
        Slide(x, y, horizontal, cells);
    }
};

TEST_F(TutorialTest, TheStepsFollowWhatThePlayerDoes) {
    Launch();
    ASSERT_NE(Tutorial(), nullptr) << "a first start runs the tutorial";
    EXPECT_TRUE(TutorialModel::tutorialStarted()) << "stored as soon as it starts";
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::TUTORIAL);

    // Step 1: the empty board, one card placed by the tutorial, the fixed pipeline.
    ASSERT_TRUE(ReachStep(1));
    // The single card is the one the tutorial placed itself; the slide below brings the count to
    // 2.
    EXPECT_EQ(Session()->cardsPlaced, 1);
    auto pipeline = PipeLineController::GetDataList();
    ASSERT_GE(pipeline->size(), 2u);
    EXPECT_EQ((*pipeline)[0]->level, 1);
    Wait(0.5);  // the instruction is typed in
    EXPECT_EQ(Shown(), "Tutorial\n\n\nTap a card to color it");

    {
        SCOPED_TRACE("a slide in step 1 drops a card and ends the step, but counts for nothing after it");
        auto* filled = FirstCell(CardElementState::PASSIVE);
        ASSERT_NE(filled, nullptr);
        SlideFrom(*filled, true);
        ASSERT_TRUE(ReachStep(2));
        EXPECT_EQ(Session()->cardsPlaced, 2);
        // The slide that ended step 1 must not count here, or step 2 would be met before the
        // player did anything.
        EXPECT_EQ(Session()->slidesUsed, 0);
        EXPECT_EQ(Shown(), "Tutorial\n\n\nMove a card to slide");
    }
    {
        SCOPED_TRACE("step 2 after one slide, step 3 after three");
        // The step expected after each slide. The count runs on across steps: the first slide ends
        // step 2, the second leaves step 3 standing, and the third ends it.
        const int expectedSteps[] = {3, 3, 4};
        for (int expected : expectedSteps) {
            CardElementController* filled = FirstCell(CardElementState::PASSIVE);
            // Slides can bring equal cards together and turn them active, so there may be no
            // passive card left to drag.
            if (!filled) filled = FirstCell(CardElementState::ACTIVE);
            ASSERT_NE(filled, nullptr);
            SlideFrom(*filled, false);
            Settle();
            ASSERT_TRUE(ReachStep(expected)) << "slides " << Session()->slidesUsed;
        }
        EXPECT_EQ(Session()->slidesUsed, 3);
        EXPECT_EQ(Session()->leveledUpCount, 0) << "reset as step 4 begins";
    }
    {
        SCOPED_TRACE("step 4 after a merge");
        // PlayUntil stops as soon as the step number changes, while the game may still be paused
        // for the new instruction; ReachStep then waits that out.
        ASSERT_TRUE(PlayUntil([&] { return Step() == 5; }, 20));
        ASSERT_TRUE(ReachStep(5));
        EXPECT_GT(Session()->leveledUpCount, 0);
    }
    {
        SCOPED_TRACE("step 5 by opening the card-type dialog from the pipeline");
        platform.Tap(PipeLineController::elementsList.front()->gameObject()->position().xy());
        EXPECT_EQ(CardTypeDialogController::GetInstance()->status, DialogStatus::Visible);
        // The step advances as the dialog opens, but the game stays paused until the dialog is
        // closed. Hence the state is checked here and ReachStep(6) comes only after the button.
        EXPECT_EQ(Step(), 6);
        EXPECT_EQ(State(), GameState::PAUSE);
        // The dialog needs time to pop in before its button takes a press.
        Wait(0.5);
        TapButton("CloseButton");
        ASSERT_TRUE(ReachStep(6));
        EXPECT_EQ(Shown(), "Tutorial\n\n\nGet to level 8");
    }
    {
        SCOPED_TRACE("step 6 until level 8, then step 7 makes a saved classic game");
        ASSERT_TRUE(PlayUntil([&] { return Step() == 7; }, 3000)) << "level " << Session()->level;
        EXPECT_GE(Session()->level, 8);
        // Step 7 asks nothing of the player, so the test just runs frames until the mode changes.
        ASSERT_TRUE(RunUntil([] { return GameModel::gameModeData()->mode() == GameMode::CLASSIC; }, 5));
        EXPECT_EQ(State(), GameState::PLAYING);
        EXPECT_FALSE(TutorialTextController::GetInstance()->isEnabled);
        EXPECT_TRUE(TopColorTextController::GetInstance()->isEnabled);
        // Read back from storage and not from the running session, which shows that the new
        // classic game was really saved, with the same id.
        auto stored = StorageManager::ReadPlayerData()->gameSession;
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->gameMode(), GameMode::CLASSIC);
        EXPECT_EQ(stored->gameId, Session()->gameId);
        EXPECT_FALSE(stored->IsEmpty()) << "the tutorial's board carries on";
    }
}

TEST_F(TutorialTest, StepsTwoToSixHoldTheBoardHalfASecondNotForTheTextsSwell) {
    Launch();
    ASSERT_TRUE(ReachStep(1));
    Wait(0.5);
    engine::SceneObject* text = TutorialTextController::GetInstance()->gameObject();
    // Step 1 is left out, as it is reached through the launch; the other steps are entered
    // directly with ChangeStep.
    for (int step = 2; step <= 6; ++step) {
        SCOPED_TRACE(step);
        // No step's condition holds, so each one waits for the player.
        Session()->slidesUsed = 0;
        Session()->leveledUpCount = 0;
        Session()->level = 3;
        Tutorial()->ChangeStep(step);
        ASSERT_EQ(State(), GameState::PAUSE);
        int frames = 0;
        // The cap of 120 frames, 2 s, keeps a pause that never ends from hanging the test; the
        // upper bound below then fails.
        while (State() != GameState::PLAYING && frames < 120) {
            platform.StepFrame();
            ++frames;
        }
        // 0.3 s, the text change starts, 0.2 s: 30 frames, one more when a
        // wait ends on the frame after its time.
        EXPECT_GE(frames, 30);
        EXPECT_LE(frames, 32);
        EXPECT_NE(text->localScale.x, 1.0f) << "the instruction is still swelling";
        // By now the text has had about a second since the step changed, enough for both the
        // typing and the swelling to finish.
        Wait(0.5);
        EXPECT_EQ(Shown(), "Tutorial\n\n\n" + TutorialManager::stepsMessages[step - 1]);
        EXPECT_EQ(text->localScale, (engine::Vector3{1, 1, 1}));
        EXPECT_EQ(Step(), step);
    }
}

TEST_F(TutorialTest, AStepLeavesTheGamePausedWhileADialogThePlayerOpenedIsShown) {
    Launch();
    ASSERT_TRUE(ReachStep(1));
    Wait(0.5);
    // With no slides counted, step 2 cannot be met at once, so the step stays the same for the
    // whole test.
    Session()->slidesUsed = 0;
    Tutorial()->ChangeStep(2);
    // The player resumes from a pause and opens a card's explanation before
    // the step's text is in.
    Wait(0.1);
    // Set directly, in place of going through the pause dialog. This falls 0.1 s into the step's
    // half second, so the step's own resume is still to come when the explanation opens.
    GameStateManager::ChangeState(GameState::PLAYING);
    platform.Tap(PipeLineController::elementsList.front()->gameObject()->position().xy());
    ASSERT_EQ(State(), GameState::PAUSE);
    // Well past the moment at which the step would put the game back in play, so a resume that
    // ignored the open dialog would show.
    Wait(1);
    EXPECT_EQ(State(), GameState::PAUSE) << "the explanation is still open";
    TapButton(buttons::CLOSE);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING, 1));
}

// Setting the step's number directly skips ChangeStep, so the game stays in play and the tap gets
// through. Opening the explanation meets step 5, and the level of 8 already meets step 6, which
// takes the number from 5 to 7.
TEST_F(TutorialTest, StepSixIsSkippedWhenTheLevelIsAlreadyEight) {
    Launch();
    ASSERT_TRUE(ReachStep(1));
    Tutorial()->currentStep = 5;
    Session()->level = 8;
    platform.Tap(PipeLineController::elementsList.front()->gameObject()->position().xy());
    EXPECT_EQ(Step(), 7) << "step 6 is tested in the same call as step 5";
}

// The first launch stores that the tutorial has started, not that it was finished. The second
// launch empties the world but finds that mark, so it builds no tutorial and stops at the menu.
TEST_F(TutorialTest, ASecondStartOpensTheMenuEvenWhenTheTutorialWasLeftUnfinished) {
    Launch();
    ASSERT_TRUE(ReachStep(1));
    Launch();
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::CLASSIC);
    EXPECT_EQ(MenuDialogController::GetInstance()->status, DialogStatus::Visible);
    EXPECT_EQ(State(), GameState::INITIALIZED);
}

TEST_F(TutorialTest, PlayFromThePausedTutorialLeavesItForAClassicGame) {
    Launch();
    ASSERT_TRUE(ReachStep(1));
    TapButton("PauseButton");
    // Each dialog gets half a second to settle before its button is tapped.
    Wait(0.5);
    TapButton("MenuButton");
    Wait(0.5);
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::CLASSIC);
    EXPECT_FALSE(TutorialTextController::GetInstance()->isEnabled);
    // Far longer than the half second a step takes to come in, so a step still pending from the
    // tutorial would have shown itself by now.
    Wait(3);
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::CLASSIC) << "no tutorial step comes back";
    // The tutorial's longer fixed queue gives way to a game's two cards.
    EXPECT_EQ(PipeLineController::GetDataList()->size(), 2u);
    EXPECT_EQ(PipeLineController::elementsList.size(), 2u);
    const int placed = Session()->cardsPlaced;
    // Needs four more cards: from 1 placed, the count has to reach 5 within 20 passes.
    ASSERT_TRUE(PlayUntil([&] { return Session()->cardsPlaced > placed + 3; }, 20)) << "the classic game plays";
}

}  // namespace
