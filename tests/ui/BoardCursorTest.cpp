/*
 * Plays the real game screen on a headless platform and checks how keys, pads and script commands
 * move the board cursor, fill cells, slide rows and open dialogs. SetUp starts a game and waits
 * until input is free, since a press made while a move or dialog holds input is refused. A test
 * then walks the cursor to a cell, presses something and compares the session's counts of placed
 * cards and used slides with those read before. Boards differ in their cards, so the tests search
 * for a suitable cell or row instead of naming one, and search again after the board has changed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "app/GameCommands.h"
#include "app/ScriptRunner.h"
#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/InputHold.h"
#include "engine/Gamepad.h"
#include "engine/Keyboard.h"
#include "flow/GameModel.h"
#include "tests/support/GameScreenFixture.h"
#include "persistence/Preferences.h"
#include "ui/MenuDialogController.h"
#include "ui/BoardCursorController.h"
#include "ui/CardTypeDialogController.h"
#include "ui/DialogFocusController.h"
#include "ui/DialogsManager.h"
#include "scenes/ScreenParts.h"
#include "ui/PauseDialogController.h"

namespace {

using engine::Key;
using engine::PadAxis;
using engine::PadButton;
using game::CardElementState;
using game::GameState;

class BoardCursorTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        // The order matters: the tutorial flag is set before the launch, and the menu must have
        // stopped moving before Play is tapped. Reaching PLAYING is not enough either, because
        // input may still be held then, so a second wait asks for AtRest. A failed ASSERT here
        // keeps the test body from running.
        GameScreenFixture::SetUp();
        game::TutorialModel::SetTutorialStarted(true);
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
        TapButton(game::buttons::PLAY);
        ASSERT_TRUE(RunUntilState(GameState::PLAYING, 10));
        ASSERT_TRUE(RunUntil([] { return AtRest(); }, 5));
        // The cursor is looked up by its object's name among the canvas's direct children, so
        // renaming or nesting that object leaves the pointer null and stops the test at the check
        // below.
        for (auto& child : screen->scene.canvas->children())
            if (child->name() == "BoardCursor") cursor = child->GetComponent<game::BoardCursorController>();
        ASSERT_NE(cursor, nullptr);
    }
    // A dialog that is still moving refuses presses, so tests wait for the end of the animation as
    // well as for the status.
    static bool Settled(const game::DialogController* d) {
        return d->status == game::DialogStatus::Visible && !d->IsAnimating();
    }
    // The state stays no proof by itself that a key will be taken: a running fill holds input, so
    // both are asked.
    static bool AtRest() { return State() == GameState::PLAYING && !game::InputHold::IsHeld(); }
    game::GameBoardController& Board() { return *screen->scene.board; }
    static int CardsPlaced() { return game::GameModel::gameSession()->cardsPlaced; }
    static int SlidesUsed() { return game::GameModel::gameSession()->slidesUsed; }
    bool OutlineDrawn() const {
        for (auto& bar : cursor->gameObject()->children())
            if (!bar->activeInHierarchy()) return false;
        // With no bars at all the loop finds nothing inactive; this check keeps such an empty
        // outline from counting as drawn.
        return !cursor->gameObject()->children().empty();
    }
    // Walks the cursor there with the arrows (it shows on the first one);
    // the cursor wraps, so one way round reaches every cell.
    void WalkTo(int column, int row) {
        // This press shows a hidden cursor or moves a shown one, and either is fine because the
        // loops count from wherever it stands. On a board five wide, going from column 5 to 4
        // takes four Rights: 1, 2, 3, 4. The helper returns void because a failing ASSERT leaves
        // it with a bare return.
        platform.PressKey(Key::Left);
        for (int i = 0; i < Board().columns && cursor->column() != column; ++i) platform.PressKey(Key::Right);
        for (int i = 0; i < Board().rows && cursor->row() != row; ++i) platform.PressKey(Key::Up);
        ASSERT_EQ(cursor->column(), column);
        ASSERT_EQ(cursor->row(), row);
    }
    // A row with room to drop into and nothing heavy to refuse a slide; 0 if none.
    int SlidableRow() {
        // Columns and rows count from 1, which leaves 0 free to mean that no row was found. The
        // first fitting row wins, so the answer can change after a slide or a drop.
        for (int y = 1; y <= Board().rows; ++y) {
            bool hasEmpty = false, heavy = false;
            for (int x = 1; x <= Board().columns; ++x) {
                auto* cell = Board().GetCardElementFromPosition(static_cast<float>(x), static_cast<float>(y));
                hasEmpty = hasEmpty || cell->GetState() == CardElementState::EMPTY;
                heavy = heavy || cell->GetData()->type() == game::CardType::HEAVY;
            }
            if (hasEmpty && !heavy) return y;
        }
        return 0;
    }
    // This just queues the change; it is seen when a frame is stepped. That lets a test hold Shift
    // down around a separate press of an arrow.
    void KeyDown(Key key) { engine::Keyboard::QueueKey(key, true); }
    void KeyUp(Key key) { engine::Keyboard::QueueKey(key, false); }
    // Runs a script on the game screen; its status, with what it said in `errors`.
    int RunScript(const std::string& script, std::string& errors) {
        // The runner is built at the first script, once the screen exists, and kept for the rest
        // of the test. One script can therefore plug a pad and a later one lean its stick.
        if (!runner) {
            runner.emplace(platform);
            app::AddGameCommands(*runner, platform, *screen, nullptr);
        }
        std::istringstream in(script);
        // What the script prints to `out` is dropped. `errors` is overwritten on each run, so a
        // caller can reuse one string without finding an earlier message in it.
        std::ostringstream out, err;
        const int status = runner->Run(in, out, err);
        errors = err.str();
        return status;
    }
    // A heavy card put in the row's second cell, which a slide cannot move.
    game::CardElementController* MakeHeavy(int row) {
        // The new data carries the same column and row as the cell it goes into, and level 1.
        // Whatever the cell held is replaced, so if it was the row's one empty cell the row is
        // full afterwards.
        auto* cell = Board().GetCardElementFromPosition(2, static_cast<float>(row));
        cell->SetData(std::make_shared<game::CardData>(2, static_cast<float>(row), 1, game::CardType::HEAVY));
        return cell;
    }
    // Frames the cursor's column changes over, holding the pad's stick.
    int ColumnChangesOver(double seconds) {
        // Counts frames, not distance: a wrap from the last column to the first is one change,
        // like any step. The time is simulated, one kStep a frame, so the result doesn't depend on
        // how fast the machine runs.
        int changes = 0;
        for (double t = 0; t < seconds; t += platform::HeadlessPlatform::kStep) {
            const int before = cursor->column();
            platform.StepFrame();
            changes += cursor->column() != before ? 1 : 0;
        }
        return changes;
    }

    // Empty until RunScript is first called, so tests without scripts never build one.
    std::optional<app::ScriptRunner> runner;

    // Belongs to the scene's object; the fixture just points at it.
    game::BoardCursorController* cursor = nullptr;
};

TEST_F(BoardCursorTest, HiddenUntilAnArrowWrapsAtTheEdgesAndHiddenByAPointerPress) {
    EXPECT_FALSE(cursor->IsShown());
    EXPECT_FALSE(OutlineDrawn());
    const int column = cursor->column();
    platform.PressKey(Key::Right);
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_TRUE(OutlineDrawn());
    EXPECT_EQ(cursor->column(), column) << "the first arrow only shows the cursor";

    WalkTo(Board().columns, 1);
    platform.PressKey(Key::Right);
    EXPECT_EQ(cursor->column(), 1) << "off the right edge, on at the left";
    platform.PressKey(Key::Left);
    EXPECT_EQ(cursor->column(), Board().columns);
    // From the first row one way is its neighbour, the other the last row.
    WalkTo(1, 1);
    // The test doesn't assume which way row numbers grow. With five rows, Up and Down from row 1
    // give 2 and 5 in one order or the other, so the smaller must be 2 and the larger 5. The Down
    // between them must undo the Up.
    platform.PressKey(Key::Up);
    const int up = cursor->row();
    platform.PressKey(Key::Down);
    EXPECT_EQ(cursor->row(), 1);
    platform.PressKey(Key::Down);
    const int down = cursor->row();
    EXPECT_EQ(std::min(up, down), 2);
    EXPECT_EQ(std::max(up, down), Board().rows);
    // Drawn over the cell it names.
    game::CardElementController* cell = cursor->Cell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cursor->gameObject()->position().xy(), cell->gameObject()->position().xy());

    // Checked before the release, so it is the press itself that has to hide the cursor and not
    // the finished tap.
    platform.Press(cell->gameObject()->position().xy());
    platform.StepFrame();
    EXPECT_FALSE(cursor->IsShown());
    EXPECT_FALSE(OutlineDrawn());
    platform.Release(cell->gameObject()->position().xy());
    platform.StepFrame();
}

TEST_F(BoardCursorTest, EnterFillsTheCellUnderTheCursorOnceAndNotWhileAMoveHolds) {
    game::CardElementController* empty = FirstCell(CardElementState::EMPTY);
    ASSERT_NE(empty, nullptr);
    const auto at = empty->GetData()->position();
    WalkTo(static_cast<int>(at.x), static_cast<int>(at.y));

    // Another move holding input: the key is refused as a finger would be.
    {
        // The token holds input until the closing brace destroys it, so both keys fall inside the
        // hold. The wait that follows gives a wrongly accepted fill time to show.
        game::InputHold::Token hold = game::InputHold::Acquire();
        platform.PressKey(Key::Enter);
        platform.PressKey(Key::Space);
    }
    Wait(0.5);
    EXPECT_EQ(empty->GetState(), CardElementState::EMPTY);

    const int placed = CardsPlaced();
    // Read before the press, because the drop uses up this card. The filled cell may end up at a
    // higher level through a merge, hence the "at least" in the last check.
    const int level = game::PipeLineController::GetCopyOfCurrentCardData()->level;
    // Enter, then Enter again each frame while that fill runs.
    KeyDown(Key::Enter);
    platform.StepFrame();
    EXPECT_TRUE(game::InputHold::IsHeld()) << "the fill holds input";
    // Up and down go in separate frames, so each round is a fresh press and not one key held. That
    // makes six more presses after the first, and the last one is still down when the loop ends.
    for (int i = 0; i < 6; ++i) {
        KeyUp(Key::Enter);
        platform.StepFrame();
        KeyDown(Key::Enter);
        platform.StepFrame();
    }
    KeyUp(Key::Enter);
    ASSERT_TRUE(RunUntil([] { return AtRest(); }, 5));
    EXPECT_EQ(CardsPlaced(), placed + 1) << "one card, not doubled";
    EXPECT_NE(empty->GetState(), CardElementState::EMPTY);
    EXPECT_GE(empty->GetData()->level, level);
}

TEST_F(BoardCursorTest, ShiftRightSlidesTheRowThroughTheDragPathAndDropsACard) {
    const int row = SlidableRow();
    ASSERT_NE(row, 0) << "no row to slide on this seed";
    WalkTo(1, row);
    const int slides = SlidesUsed(), placed = CardsPlaced();
    // Compared with one to spare below: if 7 cells were filled, a plain drop gives 8, and merges
    // may bring it down to 6 at the least.
    const auto before = Board().GetFilledCardsList().size();

    KeyDown(Key::Shift);
    platform.PressKey(Key::Right);
    KeyUp(Key::Shift);
    // Both conditions are needed, since the board could still be at rest before the slide has
    // begun.
    ASSERT_TRUE(RunUntil([&] { return SlidesUsed() == slides + 1 && AtRest(); }, 5)) << "the row slid";
    EXPECT_EQ(CardsPlaced(), placed + 1) << "the pipeline's card dropped";
    EXPECT_GE(Board().GetFilledCardsList().size() + 1, before) << "a drop may merge, never empty the row";
    EXPECT_TRUE(cursor->IsShown()) << "a keyed slide is no pointer press";

    // Without Shift the same arrow only moves the cursor.
    platform.PressKey(Key::Right);
    // Time for an unwanted slide to start and be counted. The cursor stayed in column 1 through
    // the slide, so this arrow takes it to 2.
    Wait(1);
    EXPECT_EQ(SlidesUsed(), slides + 1);
    EXPECT_EQ(cursor->column(), 2);
}

TEST_F(BoardCursorTest, ShiftArrowOnALineWithAHeavyCardShakesItAndSlidesNothing) {
    const int row = SlidableRow();
    ASSERT_NE(row, 0) << "no row to slide on this seed";
    auto* heavy = MakeHeavy(row);
    // The heavy card may have covered an empty cell. With room still left on the board, a refused
    // slide can't be put down to a full one.
    ASSERT_TRUE(Board().HasEmptyCard());
    WalkTo(1, row);
    const int slides = SlidesUsed(), placed = CardsPlaced();

    KeyDown(Key::Shift);
    platform.PressKey(Key::Right);  // a slide that would move without the heavy card
    KeyUp(Key::Shift);
    // The shake is watched for first, because waiting for rest first could let it pass unseen.
    EXPECT_TRUE(RunUntil([&] { return heavy->playingHeavyAnimation; }, 1)) << "the heavy card shakes";
    ASSERT_TRUE(RunUntil([] { return AtRest(); }, 5));
    Wait(1);
    EXPECT_EQ(SlidesUsed(), slides);
    EXPECT_EQ(CardsPlaced(), placed);
    EXPECT_EQ(heavy->GetData()->type(), game::CardType::HEAVY);
}

TEST_F(BoardCursorTest, TabExplainsTheComingCardAndPPausesOnlyWhereThePauseButtonCanBePressed) {
    platform.PressKey(Key::Tab);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->cardType); }, 2)) << "the explanation opens";
    // The dialog must explain the card the pipeline will drop next, matched here by its level.
    EXPECT_EQ(screen->cardType->cardData->level, game::PipeLineController::GetCopyOfCurrentCardData()->level);
    // The explanation covers the pause button: P is refused as a finger would be.
    platform.PressKey(Key::P);
    Wait(0.5);
    EXPECT_EQ(screen->pause->status, game::DialogStatus::Hidden);
    platform.PressKey(Key::Escape);
    // P works again once the dialog is hidden and input is free, so both are awaited before the
    // next press.
    ASSERT_TRUE(RunUntil([&] { return AtRest() && screen->cardType->status == game::DialogStatus::Hidden; }, 2));

    platform.PressKey(Key::P);
    // The state changes within the key press itself, while the pause dialog still needs time to
    // settle.
    EXPECT_EQ(State(), GameState::PAUSE);
    EXPECT_TRUE(RunUntil([&] { return Settled(screen->pause); }, 2));
}

TEST_F(BoardCursorTest, TheKeyScriptCommandPressesKeysWithAndWithoutShift) {
    std::string errors;
    const int column = cursor->column();
    // The first Left shows the cursor and the second moves it. The expected column has no wrap in
    // it, so this counts on a start to the right of column 1.
    ASSERT_EQ(RunScript("key Left\nkey Left\n", errors), 0) << errors;
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_EQ(cursor->column(), column - 1);

    const int row = SlidableRow();
    ASSERT_NE(row, 0) << "no row to slide on this seed";
    WalkTo(1, row);
    const int slides = SlidesUsed();
    // The script does its own waiting, so the slide is over when RunScript returns and the count
    // can be read at once.
    ASSERT_EQ(RunScript("key Right shift\nwait 2\n", errors), 0) << errors;
    EXPECT_EQ(SlidesUsed(), slides + 1);
    EXPECT_EQ(cursor->column(), 1) << "a slide leaves the cursor where it was";
    EXPECT_FALSE(engine::Keyboard::GetKey(Key::Shift)) << "shift is let go after the key";

    // In turn: no key, an unknown key, an unknown modifier and a word too many. Each must end with
    // status 2 and a message that names the command.
    for (const char* bad : {"key\n", "key Nowhere\n", "key Left ctrl\n", "key Left shift extra\n"}) {
        EXPECT_EQ(RunScript(bad, errors), 2) << bad;
        EXPECT_NE(errors.find("key"), std::string::npos) << bad;
    }
}

TEST_F(BoardCursorTest, ThePadsDPadAndStickMoveTheCursorAPlacesXExplainsAndBCloses) {
    platform.PlugPad();
    platform.PressPadButton(PadButton::DPadRight);
    EXPECT_TRUE(cursor->IsShown()) << "the first step only shows the cursor";
    const int column = cursor->column();
    platform.PressPadButton(PadButton::DPadRight);
    // One step right with the wrap, counting from 1: on five columns 3 gives 3 % 5 + 1 = 4, and 5
    // gives 5 % 5 + 1 = 1.
    EXPECT_EQ(cursor->column(), column % Board().columns + 1);

    // A stick leaned a little goes nowhere (0.6 is short of half the way
    // once the dead zone is taken out); leaned right over, it steps, then repeats.
    platform.SetPadAxis(PadAxis::LeftX, 0.6f);
    EXPECT_EQ(ColumnChangesOver(1), 0);
    platform.SetPadAxis(PadAxis::LeftX, -1);
    // The step comes at the lean, the repeats after the delay and after the delay plus one
    // interval. A third repeat would need two intervals, so stopping at one and a half leaves half
    // an interval to spare on either side of the count.
    const double held = engine::Gamepad::REPEAT_DELAY + 1.5 * engine::Gamepad::REPEAT_INTERVAL;
    EXPECT_EQ(ColumnChangesOver(held), 3) << "a step, then two repeats";
    platform.SetPadAxis(PadAxis::LeftX, 0);
    EXPECT_EQ(ColumnChangesOver(1), 0);

    game::CardElementController* empty = FirstCell(CardElementState::EMPTY);
    ASSERT_NE(empty, nullptr);
    // Walks with the keyboard while a pad is plugged in: both move the same cursor, and A then
    // acts on the cell it reached.
    WalkTo(static_cast<int>(empty->GetData()->x), static_cast<int>(empty->GetData()->y));
    const int placed = CardsPlaced();
    platform.PressPadButton(PadButton::A);
    ASSERT_TRUE(RunUntil([] { return AtRest(); }, 5));
    EXPECT_EQ(CardsPlaced(), placed + 1);
    EXPECT_NE(empty->GetState(), CardElementState::EMPTY);

    platform.PressPadButton(PadButton::X);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->cardType); }, 2)) << "the coming card explained";
    platform.PressPadButton(PadButton::B);
    EXPECT_TRUE(RunUntil([&] { return AtRest() && screen->cardType->status == game::DialogStatus::Hidden; }, 2));
}

TEST_F(BoardCursorTest, AShoulderWithTheDPadSlidesTheLineUnlessAHeavyCardHoldsIt) {
    platform.PlugPad();
    // The free line goes first and its slide changes the board, so the second round has to look
    // for its row again before putting a heavy card in it.
    for (const bool heavy : {false, true}) {
        SCOPED_TRACE(heavy ? "a heavy card in the line" : "a free line");
        const int row = SlidableRow();
        ASSERT_NE(row, 0) << "no row to slide on this seed";
        game::CardElementController* heavyCard = heavy ? MakeHeavy(row) : nullptr;
        WalkTo(1, row);
        const int slides = SlidesUsed(), placed = CardsPlaced();
        // Set down and not pressed, so the shoulder is still held when the D-pad is pushed, and
        // let go by hand afterwards.
        platform.SetPadButton(PadButton::RightShoulder, true);
        platform.PressPadButton(PadButton::DPadRight);
        platform.SetPadButton(PadButton::RightShoulder, false);
        if (heavyCard) EXPECT_TRUE(RunUntil([&] { return heavyCard->playingHeavyAnimation; }, 1)) << "it shakes";
        // With a heavy card the expected count is the old one, so this waits just for rest; on a
        // free line it waits for the slide as well.
        ASSERT_TRUE(RunUntil([&] { return SlidesUsed() == slides + (heavy ? 0 : 1) && AtRest(); }, 5));
        Wait(1);
        EXPECT_EQ(SlidesUsed(), slides + (heavy ? 0 : 1));
        EXPECT_EQ(CardsPlaced(), placed + (heavy ? 0 : 1));
        EXPECT_EQ(cursor->column(), 1) << "a slide leaves the cursor where it was";
        // The drop may bring a card the player has not met: its explanation waits for B.
        if (screen->cardType->status == game::DialogStatus::Visible) platform.PressPadButton(PadButton::B);
        ASSERT_TRUE(RunUntil([&] { return AtRest() && !game::DialogsManager::IsAnyDialogShown(); }, 2));
    }
}

TEST_F(BoardCursorTest, StartPausesTheDPadWalksThePauseDialogAndAResumes) {
    platform.PlugPad();
    platform.PressPadButton(PadButton::Start);
    EXPECT_EQ(State(), GameState::PAUSE);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->pause); }, 2));
    auto* focus = screen->scene.canvas->Find("DialogFocus")->GetComponent<game::DialogFocusController>();
    // The pad opened the dialog, so its first control has the focus without another press.
    ASSERT_NE(focus->Focused(), nullptr);
    EXPECT_EQ(focus->Focused()->name(), game::buttons::RESUME);
    platform.PressPadButton(PadButton::DPadDown);
    EXPECT_EQ(focus->Focused()->name(), game::buttons::RESTART);
    platform.PressPadButton(PadButton::DPadUp);
    EXPECT_EQ(focus->Focused()->name(), game::buttons::RESUME);
    platform.PressPadButton(PadButton::A);
    EXPECT_TRUE(RunUntil([&] { return AtRest() && !game::DialogsManager::IsAnyDialogShown(); }, 2));
}

TEST_F(BoardCursorTest, APadPluggedInOrPulledOutWhileTheGameRuns) {
    // Nothing plugged in: its buttons are nobody's.
    platform.PressPadButton(PadButton::DPadRight);
    EXPECT_FALSE(cursor->IsShown());

    platform.PlugPad(4);
    platform.PressPadButton(PadButton::DPadRight, 4);
    ASSERT_TRUE(cursor->IsShown());
    // Pulled out with the stick leaned: the cursor stops where it was.
    platform.SetPadAxis(PadAxis::LeftX, 1, 4);
    platform.StepFrame();
    platform.UnplugPad(4);
    platform.StepFrame();
    EXPECT_FALSE(engine::Gamepad::IsConnected(4));
    EXPECT_EQ(ColumnChangesOver(2), 0);

    // Plugged back in, at rest, and playing again.
    platform.PlugPad(4);
    // The lean from before the pull must not come back with the pad.
    EXPECT_EQ(ColumnChangesOver(1), 0);
    const int column = cursor->column();
    platform.PressPadButton(PadButton::DPadLeft, 4);
    EXPECT_EQ(cursor->column(), column == 1 ? Board().columns : column - 1);
    EXPECT_EQ(State(), GameState::PLAYING) << "plugging pads in and out pauses nothing";
}

TEST_F(BoardCursorTest, ThePadScriptCommandPlugsPressesHoldsAndLeansAndSaysWhatIsWrong) {
    std::string errors;
    EXPECT_EQ(RunScript("pad A\n", errors), 2);
    EXPECT_NE(errors.find("pad plug first"), std::string::npos) << errors;

    const int column = cursor->column();
    ASSERT_EQ(RunScript("pad plug\npad DPadLeft\npad DPadLeft\n", errors), 0) << errors;
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_EQ(cursor->column(), column - 1);
    // The cursor stands one column left of its start, so one step right brings it back. The sixty
    // frames after the stick is centred would show a repeat that went on.
    ASSERT_EQ(RunScript("pad LeftStickX 1\npad LeftStickX 0\nstep 60\n", errors), 0) << errors;
    EXPECT_EQ(cursor->column(), column) << "one lean, one step";

    const int row = SlidableRow();
    ASSERT_NE(row, 0) << "no row to slide on this seed";
    WalkTo(1, row);
    const int slides = SlidesUsed();
    // The second button is held around the first. The other shoulder was used in the test above,
    // so either one turns the D-pad into a slide.
    ASSERT_EQ(RunScript("pad DPadRight LeftShoulder\nwait 2\n", errors), 0) << errors;
    EXPECT_EQ(SlidesUsed(), slides + 1);
    EXPECT_FALSE(engine::Gamepad::GetButton(PadButton::LeftShoulder)) << "the shoulder is let go after the press";

    ASSERT_EQ(RunScript("pad unplug\n", errors), 0) << errors;
    EXPECT_EQ(engine::Gamepad::ConnectedCount(), 0);
    // The pad goes back in before the bad lines. Without one they could fail with the same status
    // for want of a pad, and prove nothing about their words.
    ASSERT_EQ(RunScript("pad plug\n", errors), 0) << errors;
    // A stick takes 1 but not 2, and a trigger nothing below zero; the rest are missing, unknown
    // or surplus words.
    for (const char* bad : {"pad\n", "pad Turbo\n", "pad LeftStickX\n", "pad LeftStickX 2\n", "pad LeftTrigger -0.5\n",
                            "pad LeftStickX soft\n", "pad A B C\n", "pad plug 2\n", "pad A Turbo\n"}) {
        EXPECT_EQ(RunScript(bad, errors), 2) << bad;
        EXPECT_NE(errors.find("pad"), std::string::npos) << bad << errors;
    }
}

}  // namespace
