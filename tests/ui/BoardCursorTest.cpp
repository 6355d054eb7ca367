#include <gtest/gtest.h>

#include <sstream>

#include "app/GameCommands.h"
#include "app/ScriptRunner.h"
#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/InputHold.h"
#include "engine/Keyboard.h"
#include "flow/GameModel.h"
#include "tests/support/GameScreenFixture.h"
#include "persistence/Preferences.h"
#include "ui/MenuDialogController.h"
#include "ui/BoardCursorController.h"
#include "ui/CardTypeDialogController.h"
#include "ui/PauseDialogController.h"

namespace {

using engine::Key;
using game::CardElementState;
using game::GameState;

class BoardCursorTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        game::TutorialModel::SetTutorialStarted(true);
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
        TapButton(game::buttons::PLAY);
        ASSERT_TRUE(RunUntilState(GameState::PLAYING, 10));
        ASSERT_TRUE(RunUntil([] { return AtRest(); }, 5));
        for (auto& child : screen->scene.canvas->children())
            if (child->name() == "BoardCursor") cursor = child->GetComponent<game::BoardCursorController>();
        ASSERT_NE(cursor, nullptr);
    }
    static bool Settled(const game::DialogController* d) {
        return d->status == game::DialogStatus::Visible && !d->IsAnimating();
    }
    static bool AtRest() { return State() == GameState::PLAYING && !game::InputHold::IsHeld(); }
    game::GameBoardController& Board() { return *screen->scene.board; }
    static int CardsPlaced() { return game::GameModel::gameSession()->cardsPlaced; }
    static int SlidesUsed() { return game::GameModel::gameSession()->slidesUsed; }
    bool OutlineDrawn() const {
        for (auto& bar : cursor->gameObject()->children())
            if (!bar->activeInHierarchy()) return false;
        return !cursor->gameObject()->children().empty();
    }
    // Walks the cursor there with the arrows (it shows on the first one).
    void WalkTo(int column, int row) {
        platform.PressKey(Key::Left);
        for (int i = 0; i < 10 && cursor->column() != column; ++i)
            platform.PressKey(cursor->column() < column ? Key::Right : Key::Left);
        for (int i = 0; i < 10 && cursor->row() != row; ++i) {
            const int before = cursor->row();
            platform.PressKey(Key::Up);
            if (std::abs(cursor->row() - row) > std::abs(before - row)) platform.PressKey(Key::Down), platform.PressKey(Key::Down);
        }
        ASSERT_EQ(cursor->column(), column);
        ASSERT_EQ(cursor->row(), row);
    }
    // A row with room to drop into and nothing heavy to refuse a slide; 0 if none.
    int SlidableRow() {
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
    void KeyDown(Key key) { engine::Keyboard::QueueKey(key, true); }
    void KeyUp(Key key) { engine::Keyboard::QueueKey(key, false); }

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
        game::InputHold::Token hold = game::InputHold::Acquire();
        platform.PressKey(Key::Enter);
        platform.PressKey(Key::Space);
    }
    Wait(0.5);
    EXPECT_EQ(empty->GetState(), CardElementState::EMPTY);

    const int placed = CardsPlaced();
    const int level = game::PipeLineController::GetCopyOfCurrentCardData()->level;
    // Enter, then Enter again each frame while that fill runs.
    KeyDown(Key::Enter);
    platform.StepFrame();
    EXPECT_TRUE(game::InputHold::IsHeld()) << "the fill holds input";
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
    const auto before = Board().GetFilledCardsList().size();

    KeyDown(Key::Shift);
    platform.PressKey(Key::Right);
    KeyUp(Key::Shift);
    ASSERT_TRUE(RunUntil([&] { return SlidesUsed() == slides + 1 && AtRest(); }, 5)) << "the row slid";
    EXPECT_EQ(CardsPlaced(), placed + 1) << "the pipeline's card dropped";
    EXPECT_GE(Board().GetFilledCardsList().size() + 1, before) << "a drop may merge, never empty the row";
    EXPECT_TRUE(cursor->IsShown()) << "a keyed slide is no pointer press";

    // Without Shift the same arrow only moves the cursor.
    platform.PressKey(Key::Right);
    Wait(1);
    EXPECT_EQ(SlidesUsed(), slides + 1);
    EXPECT_EQ(cursor->column(), 2);
}

TEST_F(BoardCursorTest, ShiftArrowOnALineWithAHeavyCardShakesItAndSlidesNothing) {
    const int row = SlidableRow();
    ASSERT_NE(row, 0) << "no row to slide on this seed";
    auto* heavy = Board().GetCardElementFromPosition(2, static_cast<float>(row));
    heavy->SetData(std::make_shared<game::CardData>(2, static_cast<float>(row), 1, game::CardType::HEAVY));
    ASSERT_TRUE(Board().HasEmptyCard());
    WalkTo(1, row);
    const int slides = SlidesUsed(), placed = CardsPlaced();

    KeyDown(Key::Shift);
    platform.PressKey(Key::Right);  // a slide that would move without the heavy card
    KeyUp(Key::Shift);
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
    EXPECT_EQ(screen->cardType->cardData->level, game::PipeLineController::GetCopyOfCurrentCardData()->level);
    // The explanation covers the pause button: P is refused as a finger would be.
    platform.PressKey(Key::P);
    Wait(0.5);
    EXPECT_EQ(screen->pause->status, game::DialogStatus::Hidden);
    platform.PressKey(Key::Escape);
    ASSERT_TRUE(RunUntil([&] { return AtRest() && screen->cardType->status == game::DialogStatus::Hidden; }, 2));

    platform.PressKey(Key::P);
    EXPECT_EQ(State(), GameState::PAUSE);
    EXPECT_TRUE(RunUntil([&] { return Settled(screen->pause); }, 2));
}

TEST_F(BoardCursorTest, TheKeyScriptCommandPressesKeysWithAndWithoutShift) {
    app::ScriptRunner runner(platform);
    app::AddGameCommands(runner, platform, *screen, nullptr);
    auto run = [&](const std::string& script, std::string& errors) {
        std::istringstream in(script);
        std::ostringstream out, err;
        int status = runner.Run(in, out, err);
        errors = err.str();
        return status;
    };
    std::string errors;
    const int column = cursor->column();
    ASSERT_EQ(run("key Left\nkey Left\n", errors), 0) << errors;
    EXPECT_TRUE(cursor->IsShown());
    EXPECT_EQ(cursor->column(), column - 1);

    const int row = SlidableRow();
    ASSERT_NE(row, 0) << "no row to slide on this seed";
    WalkTo(1, row);
    const int slides = SlidesUsed();
    ASSERT_EQ(run("key Right shift\nwait 2\n", errors), 0) << errors;
    EXPECT_EQ(SlidesUsed(), slides + 1);
    EXPECT_EQ(cursor->column(), 1) << "a slide leaves the cursor where it was";
    EXPECT_FALSE(engine::Keyboard::GetKey(Key::Shift)) << "shift is let go after the key";

    for (const char* bad : {"key\n", "key Nowhere\n", "key Left ctrl\n", "key Left shift extra\n"}) {
        EXPECT_EQ(run(bad, errors), 2) << bad;
        EXPECT_NE(errors.find("key"), std::string::npos) << bad;
    }
}

}  // namespace
