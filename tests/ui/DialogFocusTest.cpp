/*
 * Walks the dialogs of the running game with the keyboard alone and checks which control has the
 * focus, what a key presses and when keys are refused. The tests start at the settled menu and go
 * on from there to play, pause, upgrades or game over. The first key shows a hidden focus without
 * pressing anything, so a test spends one key on that before it moves or presses. When no dialog
 * is left the same keys work the board cursor, and while a name is being typed they belong to the
 * text field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/InputHold.h"
#include "engine/Keyboard.h"
#include "engine/Layout.h"
#include "flow/GameModel.h"
#include "persistence/Preferences.h"
#include "scenes/LeaderboardDialogScene.h"
#include "scenes/ScreenParts.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/BoardCursorController.h"
#include "ui/DialogFocusController.h"
#include "ui/DialogsManager.h"
#include "ui/MenuDialogController.h"
#include "ui/PauseDialogController.h"

namespace {

using engine::Key;
using game::GameState;

class DialogFocusTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        game::TutorialModel::SetTutorialStarted(true);
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
        // Both controllers sit on direct children of the canvas and are found by name. The scene
        // owns them; the fixture keeps plain pointers.
        for (auto& child : screen->scene.canvas->children()) {
            if (child->name() == "DialogFocus") focus = child->GetComponent<game::DialogFocusController>();
            if (child->name() == "BoardCursor") cursor = child->GetComponent<game::BoardCursorController>();
        }
        ASSERT_NE(focus, nullptr);
        ASSERT_NE(cursor, nullptr);
    }
    // Enter is refused while a dialog still moves, so a test waits for this before it presses a
    // control.
    static bool Settled(const game::DialogController* d) {
        return d->status == game::DialogStatus::Visible && !d->IsAnimating();
    }
    // Gives an empty name when nothing has the focus, so callers can compare names without a null
    // check.
    std::string FocusedName() const { return focus->Focused() ? focus->Focused()->name() : ""; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto* o : focus->Controls()) names.push_back(o->name());
        return names;
    }

    // Tab until `name` has the focus; fails the test when it never does.
    void TabTo(const std::string& name) {
        // One press more than there are controls, because the first may merely show the focus:
        // with four controls, up to five Tabs. A hidden focus keeps its place, so if `name`
        // already has it no key is sent and it stays hidden; the tests show it with another key
        // first.
        for (std::size_t i = 0; i <= focus->Controls().size() && FocusedName() != name; ++i) platform.PressKey(Key::Tab);
        ASSERT_EQ(FocusedName(), name);
    }
    void ShiftTab() {
        // Queued ahead of the Tab, so Shift is down when the Tab is read. The release is queued
        // too and takes effect with the next frame stepped.
        engine::Keyboard::QueueKey(Key::Shift, true);
        platform.PressKey(Key::Tab);
        engine::Keyboard::QueueKey(Key::Shift, false);
    }
    // A key with the text it types, as the window sends them: the key, then its text.
    void Type(Key key, const std::string& text) {
        engine::Keyboard::QueueKey(key, true);
        if (!text.empty()) engine::Keyboard::QueueText(text);
        platform.StepFrame();
        engine::Keyboard::QueueKey(key, false);
        platform.StepFrame();
    }
    bool AtRest() const { return State() == GameState::PLAYING && !game::InputHold::IsHeld(); }

    game::DialogFocusController* focus = nullptr;
    game::BoardCursorController* cursor = nullptr;
};

TEST_F(DialogFocusTest, HiddenUntilAKeyThenWalksTheMenusControlsInReadingOrderAndHidesOnAPointerPress) {
    EXPECT_FALSE(focus->IsShown());
    const std::vector<engine::SceneObject*> controls = focus->Controls();
    ASSERT_GE(controls.size(), 4u);
    // Rows from the top, each from the left: whatever buttons the menu has.
    for (std::size_t i = 1; i < controls.size(); ++i) {
        // Heights grow upwards, and two controls within 1 of each other share a row. After one at
        // (100, 300), a control at (200, 300.5) passes as the next in the row and one at (50, 200)
        // as the start of a lower row.
        const auto a = controls[i - 1]->position(), b = controls[i]->position();
        EXPECT_TRUE(b.y < a.y - 1 || (std::abs(b.y - a.y) <= 1 && b.x > a.x))
            << controls[i - 1]->name() << " then " << controls[i]->name();
    }
    EXPECT_EQ(controls.front()->name(), game::buttons::PLAY) << "play is the menu's first control";
    // Kept for the last check: walking over the sound switch must not have flipped it.
    const bool sound = game::SoundModel::soundEnabled();

    // Enter is the telling key here, since on a focus already shown it would press Play and the
    // menu would leave.
    platform.PressKey(Key::Enter);
    EXPECT_TRUE(focus->IsShown());
    EXPECT_EQ(FocusedName(), game::buttons::PLAY);
    EXPECT_TRUE(Settled(screen->menu)) << "the first key only shows the focus";
    // Drawn around the control it names.
    EXPECT_NEAR(focus->gameObject()->position().x, controls.front()->position().x, 1);
    EXPECT_NEAR(focus->gameObject()->position().y, controls.front()->position().y, 1);

    // Tab visits every control once and comes round; Shift+Tab goes back.
    std::vector<std::string> visited;
    // The walk starts on control 0. With four controls the Tabs visit 1, 2, 3 and 0, which is what
    // i % size gives for i from 1 to 4.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        platform.PressKey(Key::Tab);
        visited.push_back(FocusedName());
    }
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= controls.size(); ++i) expected.push_back(controls[i % controls.size()]->name());
    EXPECT_EQ(visited, expected);
    ShiftTab();
    EXPECT_EQ(FocusedName(), controls.back()->name());
    // From the last control across goes round to the first, and Left comes back the same way.
    platform.PressKey(Key::Right);
    EXPECT_EQ(FocusedName(), controls.front()->name()) << "across is the reading order too";
    platform.PressKey(Key::Left);
    EXPECT_EQ(FocusedName(), controls.back()->name());

    // Down goes to the nearest lower row, and from the bottom round to the top.
    TabTo(game::buttons::SOUND);
    platform.PressKey(Key::Down);
    EXPECT_EQ(FocusedName(), game::buttons::UPGRADES) << "straight down from the sound switch";
    platform.PressKey(Key::Up);
    EXPECT_EQ(FocusedName(), game::buttons::SOUND);
    // The last control is in the lowest row, so Down has nothing below it and must come round to
    // the first.
    TabTo(controls.back()->name());
    platform.PressKey(Key::Down);
    EXPECT_EQ(FocusedName(), controls.front()->name());

    // A press anywhere hides it; the next key only shows it again.
    platform.Tap({10, 10});
    EXPECT_FALSE(focus->IsShown());
    // Read while the focus is hidden: it remembers its control, and the next Tab must show that
    // one instead of moving on.
    const std::string before = FocusedName();
    platform.PressKey(Key::Tab);
    EXPECT_TRUE(focus->IsShown());
    EXPECT_EQ(FocusedName(), before);
    EXPECT_EQ(game::SoundModel::soundEnabled(), sound) << "no key pressed anything";
}

TEST_F(DialogFocusTest, EnterOrSpacePressesTheFocusedControlAsATapAndPlayStartsOneGame) {
    // Spent on showing the focus, so the Enter below is free to press.
    platform.PressKey(Key::Down);
    TabTo(game::buttons::SOUND);
    const bool sound = game::SoundModel::soundEnabled();
    // Two presses, one with each key, flip the switch and flip it back, which shows that both work
    // and leaves the setting as it was.
    platform.PressKey(Key::Enter);
    EXPECT_EQ(game::SoundModel::soundEnabled(), !sound);
    platform.PressKey(Key::Space);
    EXPECT_EQ(game::SoundModel::soundEnabled(), sound);

    // Enter held down over several frames is one press.
    TabTo(game::buttons::PLAY);
    engine::Keyboard::QueueKey(Key::Enter, true);
    platform.StepFrames(10);
    engine::Keyboard::QueueKey(Key::Enter, false);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 10));
    EXPECT_EQ(screen->menu->status, game::DialogStatus::Hidden);
    EXPECT_FALSE(focus->IsShown()) << "the board has the keys now";
    platform.PressKey(Key::Left);
    EXPECT_TRUE(cursor->IsShown());
}

TEST_F(DialogFocusTest, PauseShowsTheFocusOnResumeRefusedWhileTheDialogMovesThenResumesWithoutTappingTheBoard) {
    TapButton(game::buttons::PLAY);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 10));
    platform.PressKey(Key::Right);  // the board cursor shows
    ASSERT_TRUE(cursor->IsShown());
    // Compared at the end, when the Enter that presses Resume must not have filled the cell under
    // the shown cursor.
    const int placed = game::GameModel::gameSession()->cardsPlaced;

    // Sent by hand with a single frame in between, to catch the dialog while it is still opening.
    engine::Keyboard::QueueKey(Key::P, true);
    platform.StepFrame();
    engine::Keyboard::QueueKey(Key::P, false);
    ASSERT_EQ(State(), GameState::PAUSE);
    // The keys are in use: the opening dialog's first control is framed at once.
    ASSERT_TRUE(RunUntil([&] { return focus->Focused() != nullptr; }, 0.1));
    ASSERT_TRUE(screen->pause->IsAnimating()) << "still popping in";
    EXPECT_EQ(FocusedName(), game::buttons::RESUME);
    platform.PressKey(Key::Enter);
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->pause); }, 2));
    EXPECT_EQ(State(), GameState::PAUSE) << "refused while the dialog moved, as a tap would be";

    // The same key as before, now on a dialog at rest, so the refusal above was due to the
    // movement alone.
    platform.PressKey(Key::Enter);
    EXPECT_EQ(State(), GameState::PLAYING);
    ASSERT_TRUE(RunUntil([&] { return AtRest() && !game::DialogsManager::IsAnyDialogShown(); }, 5));
    // Time for a card dropped by mistake to be counted.
    Wait(1);
    EXPECT_EQ(game::GameModel::gameSession()->cardsPlaced, placed) << "the Enter on Resume did not fall through";
    EXPECT_TRUE(cursor->IsShown()) << "the cursor waited under the dialog";
}

TEST_F(DialogFocusTest, EscapeClosesADialogWithAWayBackAndTheFocusGoesBackToTheMenu) {
    platform.PressKey(Key::Down);
    TabTo(game::buttons::UPGRADES);
    platform.PressKey(Key::Enter);
    auto* upgrades = game::DialogsManager::GetDialog(game::DialogId::UpgradesDialog);
    ASSERT_NE(upgrades, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Settled(upgrades); }, 2));
    ASSERT_NE(focus->Focused(), nullptr);
    // Any control inside the dialog will do; what matters is that the focus has left the menu
    // behind it.
    EXPECT_TRUE(focus->Focused()->IsChildOf(upgrades->gameObject())) << FocusedName();

    platform.PressKey(Key::Escape);
    ASSERT_TRUE(RunUntil([&] { return upgrades->status == game::DialogStatus::Hidden && !upgrades->IsAnimating(); }, 2));
    // The menu may settle before the focus has found a control again, so both are awaited before
    // the pointer is used.
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu) && focus->Focused() != nullptr; }, 2));
    EXPECT_TRUE(focus->Focused()->IsChildOf(screen->menu->gameObject())) << FocusedName();
    EXPECT_TRUE(focus->IsShown());
}

TEST_F(DialogFocusTest, TheGameOverPanelsNameFieldTakesEveryTypedKeyUntilItsEditEnds) {
    TapButton(game::buttons::PLAY);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    // The game is played until it is lost, with a bound so that one that never ends fails the
    // test. The pause after it lets the panel open.
    ASSERT_TRUE(PlayUntil([] { return State() == GameState::GAME_OVER; }, 3000));
    Wait(0.5);
    platform.PressKey(Key::Down);
    ASSERT_TRUE(focus->IsShown()) << "the game-over panel has the keys";
    TabTo(game::LEADERBOARD_NAME_INPUT);
    auto* field = focus->Focused()->GetComponent<engine::InputField>();
    ASSERT_NE(field, nullptr);
    // The field keeps the focus and starts an edit; the loop below then clears any name already
    // filled in, so the typed text can be compared whole.
    platform.PressKey(Key::Enter);
    ASSERT_TRUE(field->isFocused()) << "Enter works the field as a tap does";
    while (!field->text().empty()) platform.PressKey(Key::Backspace);

    // P would pause, Space and Enter press, Tab and the arrows move the focus:
    // while the name is typed they are only letters and the end of the edit.
    Type(Key::P, "P");
    Type(Key::A, "a");
    Type(Key::Space, " ");
    Type(Key::Tab, "");
    Type(Key::Left, "");
    // Typed after Left to show that the arrow moved nothing: had the caret gone back one place,
    // the text would read "PaQ " and not "Pa Q".
    Type(Key::Q, "Q");
    EXPECT_EQ(field->text(), "Pa Q");
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(FocusedName(), game::LEADERBOARD_NAME_INPUT);
    Type(Key::Enter, "");
    EXPECT_FALSE(field->isFocused()) << "Enter ends the edit";
    EXPECT_EQ(screen->menu->status, game::DialogStatus::Hidden);
    EXPECT_EQ(FocusedName(), game::LEADERBOARD_NAME_INPUT) << "and presses nothing more";

    // Escape ends an edit and nothing else; with no edit it goes back to the menu.
    platform.PressKey(Key::Enter);
    ASSERT_TRUE(field->isFocused());
    platform.PressKey(Key::Escape);
    EXPECT_FALSE(field->isFocused());
    // Leaves time for the menu to appear if the first Escape had closed the panel as well as
    // ending the edit.
    Wait(0.5);
    EXPECT_EQ(screen->menu->status, game::DialogStatus::Hidden);
    EXPECT_EQ(field->text(), "Pa Q");
    platform.PressKey(Key::Escape);
    EXPECT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
}

}  // namespace
