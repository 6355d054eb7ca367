// The time trial on the headless game screen: its countdown on the game
// clock, stopped by a pause, its end when the time is out, its best level
// kept, and the saved classic game left exactly as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/GameBoardController.h"
#include "core/InputHold.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "flow/ModeGames.h"
#include "flow/TimeTrialClock.h"
#include "persistence/ModeResultsStore.h"
#include "persistence/StorageManager.h"
#include "scenes/ModeParts.h"
#include "tests/support/MenuFixture.h"
#include "ui/PauseDialogController.h"
#include "ui/DialogsManager.h"
#include "ui/DialogId.h"
#include "ui/ModeHudController.h"

using namespace game;

namespace {

// Adds ways to read the countdown as the player sees it and the save file as raw bytes, so the
// tests compare results and not the internals behind them.
class TimeTrialTest : public testsupport::MenuFixture {
protected:
    static std::string Countdown() {
        engine::SceneObject* o = FindText("Countdown");
        // A missing text gives a readable mismatch in the failure message where a null would crash
        // the test.
        return o ? o->GetComponent<engine::Text>()->text : "<none>";
    }
    static engine::SceneObject* FindText(const std::string& name) {
        // Roots are tried in draw order and the first match wins.
        for (auto* root : engine::World::Get().RootsInDrawOrder())
            if (auto* o = Search(root, name)) return o;
        return nullptr;
    }
    static engine::SceneObject* Search(engine::SceneObject* o, const std::string& name) {
        // An object with the right name but no Text is passed over, though its children are still
        // searched, depth first.
        if (o->name() == name && o->GetComponent<engine::Text>()) return o;
        for (auto& c : o->children())
            if (auto* f = Search(c.get(), name)) return f;
        return nullptr;
    }
    static std::string Bytes(const std::string& path) {
        // Binary mode keeps line endings untouched, so equal strings mean equal files. A file that
        // can't be opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Must return void for the ASSERT macros to compile. A failed one leaves this helper but not
    // the test that called it.
    void StartTimeTrial() {
        TapButton(modebuttons::TIME_TRIAL);
        ASSERT_TRUE(RunUntilState(GameState::PLAYING, 10));
        ASSERT_EQ(GameModel::gameModeData()->mode(), GameMode::TIME_TRIAL);
    }
};

TEST_F(TimeTrialTest, TheClockFormatsWholeSecondsRoundedUp) {
    const std::pair<float, const char*> cases[] = {
        {120, "2:00"}, {119.01f, "2:00"}, {119, "1:59"}, {60.5f, "1:01"}, {9.2f, "0:10"}, {0.01f, "0:01"}, {0, "0:00"}, {-3, "0:00"},
    };
    // 119.01 rounds up to 120 and shows "2:00", while exactly 119 shows "1:59". Zero and negative
    // times both show "0:00", so an overrun never prints a minus sign.
    for (auto [seconds, text] : cases) EXPECT_EQ(ModeHudController::FormatClock(seconds), text) << seconds;
}

TEST_F(TimeTrialTest, TheCountdownRunsInPlayStopsInAPauseAndEndsTheGame) {
    StartTimeTrial();
    platform.StepFrame();
    EXPECT_EQ(Countdown(), "2:00");
    TimeTrialClock* clock = TimeTrialClock::GetInstance();
    ASSERT_NE(clock, nullptr);

    Wait(30);
    // 120 seconds less the 30 waited; the tolerance allows for time advancing in whole frames.
    EXPECT_NEAR(clock->Remaining(), 90, 0.05);
    EXPECT_EQ(Countdown(), "1:30");

    // A pause stops it.
    TapButton(buttons::PAUSE);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->pause); }, 1));
    // Read once the pause dialog has settled, so the exact comparison after the wait isn't upset
    // by time that ran while it was opening.
    const float paused = clock->Remaining();
    Wait(20);
    EXPECT_EQ(clock->Remaining(), paused);
    TapButton(buttons::RESUME);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING, 2));

    // A few moves, then the time runs out: the game ends the way a full board ends it.
    ASSERT_TRUE(PlayUntil([] { return GameModel::gameSession()->cardsPlaced >= 16; }, 40));
    ASSERT_TRUE(RunUntilState(GameState::PRE_GAME_OVER, 90));
    ASSERT_TRUE(RunUntilState(GameState::GAME_OVER, 10));
    EXPECT_TRUE(clock->Expired());
    EXPECT_EQ(Countdown(), "0:00");
    const ModeGameResult& result = ModeGames::LastResult();
    EXPECT_TRUE(result.timeUp);
    EXPECT_GE(result.level, 3);
    EXPECT_TRUE(result.newBest);

    // The result, and the best kept in the mode results' own file.
    auto* dialog = DialogsManager::GetDialog(DialogId::ModeResultDialog);
    ASSERT_TRUE(RunUntil([&] { return Settled(dialog); }, 2));
    EXPECT_EQ(dialog->gameObject()->Find("Panel/Title")->GetComponent<engine::Text>()->text, "Time's up");
    // Drops what the store holds in memory, so the values checked next have to come from the file.
    ModeResultsStore::Forget();
    EXPECT_EQ(ModeResultsStore::Get().timeTrialBestLevel, result.level);
    EXPECT_EQ(ModeResultsStore::Get().timeTrialGames, 1);
}

TEST_F(TimeTrialTest, TimeRunningOutDuringAMoveEndsTheGameOnlyOnceTheMoveIsDone) {
    StartTimeTrial();
    TimeTrialClock* clock = TimeTrialClock::GetInstance();
    // Leaves less than a tenth of a second, so that the time runs out while the fill started below
    // is still under way.
    ASSERT_TRUE(RunUntil([&] { return clock->Remaining() < 0.1f; }, 130));
    game::CardElementController* empty = FirstCell(CardElementState::EMPTY);
    ASSERT_NE(empty, nullptr);
    // The position is copied before the tap and later picks out the same cell in the session's
    // list.
    const engine::Vector2 at = empty->GetData()->position();
    platform.Tap(empty->gameObject()->position().xy());
    // Without a move in progress the rest of the test would prove nothing about waiting for one.
    ASSERT_TRUE(InputHold::IsHeld()) << "the fill holds input";
    // The end begins only after the fill's own evaluation has put the card in the session.
    ASSERT_TRUE(RunUntil([] { return State() == GameState::PRE_GAME_OVER; }, 10));
    EXPECT_TRUE(clock->Expired());
    bool placed = false;
    // A card at the tapped position with a level above zero means the fill reached the session
    // before the game ended.
    for (const auto& card : *GameModel::gameSession()->cardsList)
        placed = placed || (card->position() == at && card->level > 0);
    EXPECT_TRUE(placed);
    ASSERT_TRUE(RunUntilState(GameState::GAME_OVER, 10));
    EXPECT_TRUE(ModeGames::LastResult().timeUp);
}

TEST_F(TimeTrialTest, TheSavedClassicGameIsLeftExactlyAsItWas) {
    TapButton(buttons::PLAY);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING, 10));
    ASSERT_TRUE(PlayUntil([] { return GameModel::gameSession()->cardsPlaced >= 16; }, 40));
    // Input no longer held means the last move is finished, so the bytes, game id and board taken
    // next belong to one settled state.
    ASSERT_TRUE(RunUntil([] { return State() == GameState::PLAYING && !InputHold::IsHeld(); }, 5));
    const std::string saved = Bytes(StorageManager::GetFullPath());
    const int gameId = GameModel::gameSession()->gameId;
    const auto board = screen->scene.board->GetBoardDataList();
    // Two empty strings would compare equal further down and hide a save that was never written.
    ASSERT_FALSE(saved.empty());

    TapButton(buttons::PAUSE);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->pause); }, 1));
    TapButton(buttons::MENU);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
    StartTimeTrial();
    // Sixteen cards are placed in the trial too, so that it had every chance to write over the
    // classic save.
    ASSERT_TRUE(PlayUntil([] { return GameModel::gameSession()->cardsPlaced >= 16; }, 40));
    ASSERT_TRUE(RunUntilState(GameState::GAME_OVER, 130));
    EXPECT_EQ(Bytes(StorageManager::GetFullPath()), saved);

    // Play resumes the classic game as it was left.
    ASSERT_TRUE(RunUntil([] { return Settled(DialogsManager::GetDialog(DialogId::ModeResultDialog)); }, 2));
    TapButton(modebuttons::MENU);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
    TapButton(buttons::PLAY);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING, 10));
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::CLASSIC);
    // The same id shows that the old game was resumed and not a new classic game begun.
    EXPECT_EQ(GameModel::gameSession()->gameId, gameId);
    const auto resumed = screen->scene.board->GetBoardDataList();
    // The sizes must agree before both lists are read with one index.
    ASSERT_EQ(resumed.size(), board.size());
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_EQ(resumed[i]->level, board[i]->level) << i;
        // Types are compared only where a card lies; for cells at level zero the level alone has
        // to match.
        if (board[i]->level > 0) {
            EXPECT_EQ(resumed[i]->type(), board[i]->type()) << i;
        }
    }
}

}  // namespace
