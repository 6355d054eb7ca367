// A whole classic game without a pointer: from the menu to the game over
// and back to the menu, once with only the keyboard and once with only a pad.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/InputHold.h"
#include "persistence/Preferences.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/BoardCursorController.h"
#include "ui/CardTypeDialogController.h"
#include "ui/MenuDialogController.h"

namespace {

using engine::Key;
using engine::PadButton;
using game::CardElementState;
using game::GameState;

struct Hands {
    const char* name;
    std::function<void(platform::HeadlessPlatform&)> right, up, confirm, back;
};

void PrintTo(const Hands& hands, std::ostream* os) { *os << hands.name; }

class KeysOnlyGameTest : public testsupport::GameScreenFixture, public ::testing::WithParamInterface<Hands> {
protected:
    static bool Settled(const game::DialogController* d) {
        return d->status == game::DialogStatus::Visible && !d->IsAnimating();
    }
    // The cell a simple player takes next: a card to merge, else an empty
    // cell, else a special card the coming card may cover.
    game::CardElementController* Target() const {
        if (auto* active = FirstCell(CardElementState::ACTIVE)) return active;
        if (auto* empty = FirstCell(CardElementState::EMPTY)) return empty;
        auto next = game::PipeLineController::GetCopyOfCurrentCardData();
        for (auto& ref : screen->scene.board->elementsList)
            if (auto* cell = ref.get(); cell && next && cell->GetData()->level == next->level &&
                                        game::CardElementController::IsReplaceable(cell->GetData()->type()))
                return cell;
        return nullptr;
    }
};

TEST_P(KeysOnlyGameTest, AClassicGamePlaysFromTheMenuToItsEndAndBack) {
    const Hands& hands = GetParam();
    game::TutorialModel::SetTutorialStarted(true);
    Launch();
    platform.PlugPad();
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
    hands.confirm(platform);  // shows the focus on Play
    hands.confirm(platform);  // and presses it
    ASSERT_TRUE(RunUntilState(GameState::PLAYING, 10));

    game::BoardCursorController* cursor = nullptr;
    for (auto& child : screen->scene.canvas->children())
        if (child->name() == "BoardCursor") cursor = child->GetComponent<game::BoardCursorController>();
    ASSERT_NE(cursor, nullptr);
    game::GameBoardController& board = *screen->scene.board;
    int moves = 0;
    for (; moves < 500 && State() != GameState::GAME_OVER; ++moves) {
        if (Settled(screen->cardType)) {
            hands.back(platform);  // a card met for the first time is explained
        } else if (State() == GameState::PLAYING && !game::InputHold::IsHeld()) {
            game::CardElementController* target = Target();
            ASSERT_NE(target, nullptr) << "in play with nothing to take";
            const int x = static_cast<int>(target->GetData()->x), y = static_cast<int>(target->GetData()->y);
            if (!cursor->IsShown()) hands.right(platform);
            // The cursor wraps, so one way round reaches every cell.
            for (int i = 0; i < board.columns && cursor->column() != x; ++i) hands.right(platform);
            for (int i = 0; i < board.rows && cursor->row() != y; ++i) hands.up(platform);
            ASSERT_EQ(cursor->column(), x);
            ASSERT_EQ(cursor->row(), y);
            hands.confirm(platform);
        }
        Wait(0.6);
    }
    ASSERT_EQ(State(), GameState::GAME_OVER) << moves << " moves";

    Wait(0.5);
    hands.back(platform);
    EXPECT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2)) << "back goes to the menu";
}

INSTANTIATE_TEST_SUITE_P(
    Hands, KeysOnlyGameTest,
    ::testing::Values(Hands{"Keyboard", [](auto& p) { p.PressKey(Key::Right); }, [](auto& p) { p.PressKey(Key::Up); },
                            [](auto& p) { p.PressKey(Key::Enter); }, [](auto& p) { p.PressKey(Key::Escape); }},
                      Hands{"Pad", [](auto& p) { p.PressPadButton(PadButton::DPadRight); },
                            [](auto& p) { p.PressPadButton(PadButton::DPadUp); },
                            [](auto& p) { p.PressPadButton(PadButton::A); },
                            [](auto& p) { p.PressPadButton(PadButton::B); }}),
    [](const ::testing::TestParamInfo<Hands>& info) { return std::string(info.param.name); });

}  // namespace
