/*
 * Exercises the dialog registry, the show and hide animations, the off-screen parking places, the
 * double-press guard and the alerts on a simulated platform whose frames are stepped by hand. The
 * fixtures build a canvas with a panels container; a dialog made under the canvas moves into the
 * container when shown and back to the canvas when hidden. Tests act through DialogsManager or on
 * a dialog directly, step frames, then inspect status, parent, offsets or scale. How many frames
 * lie between an action and its check matters, since a moving dialog changes state on a particular
 * frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "tests/support/EngineTest.h"
#include "ui/DialogController.h"
#include "ui/DialogInputGuard.h"
#include "ui/DialogNavigatorController.h"
#include "ui/DialogsManager.h"
#include "ui/GeneralAlertController.h"
#include "ui/MessageAlertController.h"

using namespace engine;
using game::DialogController;
using game::DialogId;
using game::DialogsManager;
using game::DialogStatus;

namespace {

// Tolerance for positions that come out of divisions or tweens. A finished scale of 1 and a parked
// dialog's pair of offsets are compared exactly instead.
constexpr float EPS = 0.01f;
// The dialog's name is appended directly, so the closing colon and space belong to the expected
// text: a missing shop dialog ends in "first: ShopDialog".
const char* const MISSING = "No Dialog with this key has been found, register a dialog first: ";

class DialogTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform.StepFrame();  // tweens below start with a whole frame's delta
        BuildCanvas();
    }

    // Called again by the parking test after it destroys the canvas and changes the screen size.
    // Applying the scaler right here means dialogs made next meet a canvas already sized for the
    // current screen. Both pointers are overwritten, so copies of the old ones are stale after a
    // second call.
    void BuildCanvas() {
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>()->Apply();
        panels = SceneObject::Create("Panels", canvas);
        panels->StretchToParent();
    }

    // Built inactive and switched on once its settings are in, as a loaded scene's are.
    DialogController* MakeDialog(DialogId id, DialogStatus startup = DialogStatus::Hidden) {
        SceneObject* o = SceneObject::Create(game::ToString(id), canvas);
        o->SetActive(false);
        auto* dialog = o->AddComponent<DialogController>();
        dialog->dialogId = id;
        dialog->startupStatus = startup;
        dialog->parentWhenVisible = panels;
        // The dialog wakes here: it registers under dialogId and, when its startup status is
        // Hidden, parks and switches itself off again. The object can therefore be inactive when
        // the function returns.
        o->SetActive(true);
        return dialog;
    }

    // One corner is enough to describe the displacement, because a dialog that keeps its parent's
    // size has the same offset at both corners.
    static Vector2 Offsets(const DialogController* d) { return d->gameObject()->offsetMin(); }

    SceneObject* canvas = nullptr;
    SceneObject* panels = nullptr;
};

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, EPS);
    EXPECT_NEAR(actual.y, expected.y, EPS);
}

// Parked means more than hidden: the object is off, back under the given parent, and its two
// offsets are equal. With stretched anchors equal offsets mean the dialog was shifted without
// being resized, for example (540, 5440) at both corners.
void ExpectParked(const DialogController* d, SceneObject* parent) {
    EXPECT_EQ(d->status, DialogStatus::Hidden);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(d->gameObject()->parent(), parent);
    EXPECT_EQ(d->gameObject()->offsetMin(), d->gameObject()->offsetMax());
}

// --- registry -----------------------------------------------------------------------

TEST_F(DialogTest, FirstRegistrationOfAnIdWins) {
    DialogController* first = MakeDialog(DialogId::MenuDialog);
    DialogController* second = MakeDialog(DialogId::MenuDialog);
    EXPECT_EQ(DialogsManager::GetDialog(DialogId::MenuDialog), first);

    // Goes through the id, not the pointer, so it shows which of the two dialogs the manager acts
    // on. The second must stay parked even though it carries the same id.
    DialogsManager::ShowDialog(DialogId::MenuDialog, false);
    EXPECT_EQ(first->status, DialogStatus::Visible);
    EXPECT_EQ(second->status, DialogStatus::Hidden);
    EXPECT_FALSE(second->gameObject()->activeSelf());

    // The duplicate going away leaves the id with its holder.
    SceneObject::Destroy(second->gameObject());
    platform.StepFrame();
    EXPECT_EQ(DialogsManager::GetDialog(DialogId::MenuDialog), first);

    // The other dialog is already gone, so no candidate is left for the id. Lookup then gives null
    // and a show request logs one error.
    SceneObject::Destroy(first->gameObject());
    platform.StepFrame();
    EXPECT_EQ(DialogsManager::GetDialog(DialogId::MenuDialog), nullptr);
    DialogsManager::ShowDialog(DialogId::MenuDialog, false);
    EXPECT_EQ(CountLogs(LogLevel::Error, std::string(MISSING) + "MenuDialog"), 1);
}

// The menu starts visible, which also makes it the active dialog, and the pause dialog starts
// parked. Each call names an id nobody registered, so a change to either of them or to the active
// record would mean the failed lookup had side effects.
TEST_F(DialogTest, UnregisteredIdLogsTheErrorAndChangesNothing) {
    DialogController* menu = MakeDialog(DialogId::MenuDialog, DialogStatus::Visible);
    DialogController* pause = MakeDialog(DialogId::PauseDialog);
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"show", [] { DialogsManager::ShowDialog(DialogId::ShopDialog, false); }},
        {"show animated", [] { DialogsManager::ShowDialog(DialogId::ShopDialog, true); }},
        {"hide", [] { DialogsManager::HideDialog(DialogId::ShopDialog, false); }},
        {"hide animated", [] { DialogsManager::HideDialog(DialogId::ShopDialog, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        c.call();
        // Ten frames give an animated form the time to do something late, such as logging a second
        // error. The log is cleared for each case, so the count of one covers this call and these
        // frames.
        platform.StepFrames(10);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].level, LogLevel::Error);
        EXPECT_EQ(logs[0].text, std::string(MISSING) + "ShopDialog");
        EXPECT_EQ(menu->status, DialogStatus::Visible);
        EXPECT_TRUE(menu->gameObject()->activeSelf());
        EXPECT_EQ(pause->status, DialogStatus::Hidden);
        EXPECT_EQ(DialogsManager::activeDialog, DialogId::MenuDialog);
    }
}

TEST_F(DialogTest, DialogsWakingUnderOneContainerAllRegister) {
    // Each parks itself under the canvas as it wakes, leaving the container
    // while the container is still switching its children on.
    panels->SetActive(false);
    const DialogId ids[] = {DialogId::MenuDialog, DialogId::PauseDialog, DialogId::CardTypeDialog};
    // The container is off, so adding the component does not wake it yet, and the id assigned
    // afterwards is in place by the time it registers.
    for (DialogId id : ids) SceneObject::Create(game::ToString(id), panels)->AddComponent<DialogController>()->dialogId = id;
    panels->SetActive(true);
    for (DialogId id : ids) {
        SCOPED_TRACE(game::ToString(id));
        DialogController* d = DialogsManager::GetDialog(id);
        ASSERT_NE(d, nullptr);
        // They were created under panels, so finding them under the canvas proves the move took
        // place during waking.
        ExpectParked(d, canvas);
    }
}

// --- showing -----------------------------------------------------------------------

TEST_F(DialogTest, InstantShowCoversTheVisibleParent) {
    DialogController* menu = MakeDialog(DialogId::MenuDialog);
    ASSERT_FALSE(menu->gameObject()->activeSelf());

    DialogsManager::ShowDialog(DialogId::MenuDialog, false);
    SceneObject* o = menu->gameObject();
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(menu->status, DialogStatus::Visible);
    EXPECT_EQ(DialogsManager::activeDialog, DialogId::MenuDialog);
    EXPECT_EQ(o->parent(), panels);
    Vector2 mine[4], parent[4];
    // World corners take position, size and scale together, so the comparison holds although the
    // two objects sit at different levels of the hierarchy.
    o->GetWorldCorners(mine);
    panels->GetWorldCorners(parent);
    for (int i = 0; i < 4; ++i) ExpectNear(mine[i], parent[i]);

    // Hiding another dialog keeps the record of the last one shown.
    MakeDialog(DialogId::PauseDialog, DialogStatus::Visible);
    DialogsManager::HideDialog(DialogId::PauseDialog, false);
    EXPECT_EQ(DialogsManager::activeDialog, DialogId::PauseDialog);
}

// The fixture sets no separate panel, so the scale is read on the dialog object itself. Status
// becomes Visible at the start of the pop-in, not at its end; IsAnimating is what tells the two
// apart.
TEST_F(DialogTest, AnimatedShowPopsFromZeroToFullScaleInTheShowDuration) {
    DialogController* menu = MakeDialog(DialogId::MenuDialog);
    SceneObject* o = menu->gameObject();

    DialogsManager::ShowDialog(DialogId::MenuDialog, true);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(menu->status, DialogStatus::Visible);
    EXPECT_EQ(o->localScale.x, 0);
    EXPECT_EQ(o->localScale.y, 0);
    EXPECT_TRUE(menu->IsAnimating());

    platform.StepSeconds(0.1);
    // Halfway through the 0.2 seconds the scale is already past 0.5, so the growth is faster at
    // first than a linear one would be.
    EXPECT_GT(o->localScale.x, 0.5f);
    EXPECT_LT(o->localScale.x, 1.0f);

    platform.StepSeconds(0.1);
    EXPECT_NEAR(o->localScale.x, 1, 1e-4);
    EXPECT_NEAR(o->localScale.y, 1, 1e-4);
    // At 0.2 seconds the scale may still be off by a rounding error. One more frame ends the
    // animation and leaves exactly 1.
    platform.StepFrame();
    EXPECT_EQ(o->localScale.x, 1);
    EXPECT_EQ(o->localScale.y, 1);
    EXPECT_FALSE(menu->IsAnimating());
}

// --- hiding and parking ------------------------------------------------------------

struct ParkingCase {
    DialogId id;
    float x;  // in canvas widths
    float y;  // in canvas heights
};

// The eight ids fill a grid of four columns and two rows. Neighbouring cells lie one canvas width
// or height apart (17/6 - 11/6 = 1), so parked dialogs of canvas size do not overlap. On a 1080 by
// 1920 canvas the menu dialog parks at (-540, 5440) and the shop dialog at (-1620, 3520).
TEST_F(DialogTest, HiddenDialogsParkAboveTheScreenInTheirOwnCell) {
    const ParkingCase cells[] = {
        {DialogId::Preloader, -1.5f, 17.0f / 6},     {DialogId::MenuDialog, -0.5f, 17.0f / 6},
        {DialogId::PauseDialog, 0.5f, 17.0f / 6},    {DialogId::CardTypeDialog, 1.5f, 17.0f / 6},
        {DialogId::ShopDialog, -1.5f, 11.0f / 6},    {DialogId::LeaderboardDialog, -0.5f, 11.0f / 6},
        {DialogId::UpgradesDialog, 0.5f, 11.0f / 6}, {DialogId::FeedbackDialog, 1.5f, 11.0f / 6},
    };
    // The reference height stays 1920; the width follows the screen's aspect.
    const struct {
        // For the taller screen the canvas width is 1920 * 1080 / 2400 = 864.
        int screenW, screenH;
        float canvasW;
    } screens[] = {{1080, 1920, 1080}, {1080, 2400, 864}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.screenH);
        // Removing the old canvas takes its dialogs along, which frees their ids before the same
        // eight are made again. The new canvas is built after the size change because that is when
        // its scaler is applied.
        SceneObject::DestroyImmediate(canvas);
        platform.SetScreenSize(screen.screenW, screen.screenH);
        BuildCanvas();
        for (const auto& cell : cells) {
            SCOPED_TRACE(game::ToString(cell.id));
            DialogController* d = MakeDialog(cell.id);
            ExpectParked(d, canvas);
            ExpectNear(Offsets(d), {cell.x * screen.canvasW, cell.y * 1920});
            // Wholly above the visible area.
            Vector2 corners[4];
            d->gameObject()->GetWorldCorners(corners);
            EXPECT_GT(corners[0].y, static_cast<float>(screen.screenH));
        }
    }
}

// The direction of the slide is random, so 24 rounds with a fixed seed are run and the directions
// collected; the final comparison demands that all four occurred.
TEST_F(DialogTest, AnimatedHideSlidesOneCanvasAwayThenParks) {
    Random::InitState(7);
    DialogController* menu = MakeDialog(DialogId::PauseDialog);
    // Four whole frames, so the last frame of the slide lands on its end.
    menu->hideAnimationDuration = 4 * Time::deltaTime();
    const float w = 1080, h = 1920;
    const Vector2 directions[4] = {{0, h}, {w, 0}, {0, -h}, {-w, 0}};
    std::set<int> seen;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        menu->Show(false);
        // A slide starts from the centre, so a leftover displacement from the previous round would
        // spoil the distances measured below.
        ASSERT_EQ(menu->gameObject()->anchoredPosition, Vector2(0, 0));
        DialogsManager::HideDialog(DialogId::PauseDialog, true);
        platform.StepFrames(4);
        // Still shown while it slides.
        EXPECT_EQ(menu->status, DialogStatus::Visible);
        EXPECT_TRUE(menu->gameObject()->activeSelf());
        EXPECT_TRUE(menu->IsAnimating());
        Vector2 at = menu->gameObject()->anchoredPosition;
        // Stays -1 when the dialog stopped anywhere but one canvas width or height away. That
        // value also goes into the set and fails the last check.
        int match = -1;
        for (int d = 0; d < 4; ++d)
            if (Vector2::Distance(at, directions[d]) < EPS) match = d;
        EXPECT_NE(match, -1) << "slid to " << at.x << ", " << at.y;
        seen.insert(match);

        // The slide ended on the fourth frame; parking, switching off and the change of status
        // come on the fifth.
        platform.StepFrame();
        ExpectParked(menu, canvas);
        ExpectNear(Offsets(menu), {0.5f * w, 17.0f / 6 * h});
        EXPECT_FALSE(menu->IsAnimating());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

// Two frames into the slide the dialog is off centre. Showing it must bring it back and cancel the
// rest of the hide, which would otherwise park it during the half second that follows.
TEST_F(DialogTest, ShowDuringTheSlideKeepsTheDialogShown) {
    DialogController* menu = MakeDialog(DialogId::MenuDialog, DialogStatus::Visible);
    menu->Hide(true);
    platform.StepFrames(2);
    menu->Show(false);
    platform.StepSeconds(0.5);
    EXPECT_EQ(menu->status, DialogStatus::Visible);
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    ExpectNear(Offsets(menu), {0, 0});
}

TEST_F(DialogTest, AnimatedHideOfAParkedDialogDoesNothing) {
    DialogController* menu = MakeDialog(DialogId::MenuDialog);
    Vector2 parked = Offsets(menu);
    // Drops whatever building the dialog logged, so the empty log at the end speaks for the hide
    // alone.
    logs.clear();
    DialogsManager::HideDialog(DialogId::MenuDialog, true);
    platform.StepFrames(10);
    ExpectParked(menu, canvas);
    EXPECT_EQ(Offsets(menu), parked);
    EXPECT_TRUE(logs.empty());
}

TEST_F(DialogTest, HideAllHidesEveryRegisteredDialogAtOnce) {
    const struct {
        const char* name;
        std::function<void()> hideAll;
    } ways[] = {
        {"manager", [] { DialogsManager::HideAllDialogs(); }},
        {"manager instance", [] { DialogsManager().HideDialogsAll(); }},
        {"navigator", [] { game::DialogNavigatorController::GetInstance()->HideAll(); }},
    };
    SceneObject* nav = SceneObject::Create("Navigator", canvas);
    nav->AddComponent<game::DialogNavigatorController>();
    DialogController* menu = MakeDialog(DialogId::MenuDialog);
    DialogController* pause = MakeDialog(DialogId::PauseDialog);
    DialogController* cardType = MakeDialog(DialogId::CardTypeDialog);
    platform.StepFrame();  // the navigator starts
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        menu->Show(false);
        // Leaves this dialog in the middle of its pop-in while the menu is fully shown and the
        // third is parked already. No frame is stepped before the checks, so each way has to cut
        // the animation short and park at once.
        pause->Show(true);
        way.hideAll();
        for (DialogController* d : {menu, pause, cardType}) ExpectParked(d, canvas);
    }
}

// --- the double-press guard --------------------------------------------------------

class DialogButtonTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        menu = MakeDialog(DialogId::MenuDialog, DialogStatus::Visible);
        // The button fills the dialog, so it is still under the finger while the dialog moves.
        SceneObject* b = SceneObject::Create("Play", menu->gameObject());
        b->StretchToParent();
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
    }
    // Press and release in a single frame.
    void QuickTap(int pointerId = -1) {
        platform.Press(CENTRE, pointerId);
        platform.Release(CENTRE, pointerId);
        platform.StepFrame();
    }
    // The middle of a 1080 by 1920 screen, which the button covers while the menu is at rest.
    static constexpr Vector2 CENTRE{540, 960};
    DialogController* menu = nullptr;
    Button* button = nullptr;
    int presses = 0;
};

TEST_F(DialogButtonTest, TwoFingersInOneFrameRunTheActionOnce) {
    // Both releases fall in one frame, so without the guard the action would run twice. The two
    // taps afterwards each take a frame of their own: 1 + 1 + 1 = 3.
    game::DialogInputGuard::Bind(button, [this] { ++presses; });
    platform.Press(CENTRE, 0);
    platform.Press(CENTRE, 1);
    platform.Release(CENTRE, 0);
    platform.Release(CENTRE, 1);
    platform.StepFrame();
    EXPECT_EQ(presses, 1);
    // Presses in later frames are the player's own and go through.
    QuickTap();
    QuickTap();
    EXPECT_EQ(presses, 3);
}

TEST_F(DialogButtonTest, PressesWhileADialogMovesAreDropped) {
    game::DialogInputGuard::Bind(button, [this] {
        ++presses;
        DialogsManager::HideDialog(DialogId::MenuDialog, true);
    });
    QuickTap();
    ASSERT_EQ(presses, 1);
    // Confirms the reason the next two taps are dropped: the first one started a slide that is
    // still running, and the button is still under the tap point.
    ASSERT_TRUE(menu->IsAnimating());
    QuickTap();
    QuickTap();
    EXPECT_EQ(presses, 1);

    // Popping in again: ignored until the pop-in is over.
    platform.StepSeconds(0.2);
    DialogsManager::ShowDialog(DialogId::MenuDialog, true);
    // Six frames in, the dialog is large enough to be hit but has not finished growing, so the tap
    // reaches the button and the guard turns it away.
    platform.StepFrames(6);
    QuickTap();
    EXPECT_EQ(presses, 1);
    platform.StepSeconds(0.2);
    QuickTap();
    EXPECT_EQ(presses, 2);
}

// --- alerts ------------------------------------------------------------------------

TEST_F(DialogTest, AlertsShowAndHideByScaleAndIgnoreTheAnimatedForms) {
    SceneObject* o = SceneObject::Create("Alert", canvas);
    auto* alert = o->AddComponent<game::GeneralAlertController>();
    auto scale = [o] { return Vector2(o->localScale.x, o->localScale.y); };
    EXPECT_EQ(alert->status, game::AlertStatus::Visible);

    alert->HideInstant();
    EXPECT_EQ(scale(), Vector2(0, 0));
    EXPECT_EQ(alert->status, game::AlertStatus::Hidden);
    // An animated request leaves both scale and status alone. Thirty frames are stepped so that a
    // delayed change would show as well; Hide(true) below is checked the same way from the visible
    // state.
    alert->Show(true);
    platform.StepFrames(30);
    EXPECT_EQ(scale(), Vector2(0, 0));
    EXPECT_EQ(alert->status, game::AlertStatus::Hidden);

    alert->Show(false);
    EXPECT_EQ(scale(), Vector2(1, 1));
    EXPECT_EQ(alert->status, game::AlertStatus::Visible);
    alert->Hide(true);
    platform.StepFrames(30);
    EXPECT_EQ(scale(), Vector2(1, 1));
    EXPECT_EQ(alert->status, game::AlertStatus::Visible);

    alert->Hide();
    EXPECT_EQ(scale(), Vector2(0, 0));
    EXPECT_EQ(alert->status, game::AlertStatus::Hidden);
}

TEST_F(DialogTest, MessageAlertShowsItsMessage) {
    SceneObject* o = SceneObject::Create("Message", canvas);
    o->SetActive(false);
    auto* text = SceneObject::Create("Text", o)->AddComponent<Text>();
    auto* alert = o->AddComponent<game::MessageAlertController>();
    alert->descriptionText = text;
    alert->message = "Connecting";
    // Waking copies the message into the text, so both have to be set while the object is still
    // off.
    o->SetActive(true);
    EXPECT_EQ(game::MessageAlertController::GetInstance(), alert);
    EXPECT_EQ(text->text, "Connecting");

    alert->SetMessage("No internet connection");
    EXPECT_EQ(text->text, "No internet connection");
    // Assigning the field does not touch the text on screen. SetMessage updates it at once, while
    // a direct assignment waits for UpdateUI.
    alert->message = "Try again later";
    EXPECT_EQ(text->text, "No internet connection");
    alert->UpdateUI();
    EXPECT_EQ(text->text, "Try again later");
}

}  // namespace
