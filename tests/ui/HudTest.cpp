/*
 * Runs the small HUD components in a headless scene and checks the text, sprites, scale and colour
 * they leave behind. The component tests build their objects under the canvas made in SetUp, move
 * time on with StepFrame or StepSeconds, and then read the result. Where a component needs its
 * fields before it wakes, its object is switched off, filled in and switched on again. The
 * top-colour tests share a session held by GameModel and use ActionsModel::OnTopColorChanged both
 * ways: as the output of the text that announces, and as the input of the followers that tint. The
 * text-fitting test calls plain functions and needs no scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimatorExecutive.h"
#include "cards/ColorsModel.h"
#include "core/ActionsModel.h"
#include "core/GameSessionData.h"
#include "flow/GameModel.h"
#include "engine/PlatformInfo.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "tests/support/EngineTest.h"
#include "services/ConnectivityManager.h"
#include "ui/AbstractTextComponentController.h"
#include "ui/DialogController.h"
#include "ui/DialogsManager.h"
#include "ui/ExtensionMethods.h"
#include "ui/FpsTextController.h"
#include "ui/PauseButtonController.h"
#include "ui/PlayButtonController.h"
#include "ui/RatingButtonController.h"
#include "ui/TextFit.h"
#include "ui/ToggleButtonController.h"
#include "ui/TopColorTextController.h"
#include "ui/TopColorTransitionController.h"
#include "ui/VersionTextController.h"

using namespace engine;

namespace {

class HudTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform.StepFrame();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        // Applied by hand, so the canvas has its scale before a test puts anything on it.
        canvas->AddComponent<CanvasScaler>()->Apply();
    }

    // A full-screen button, so a tap at the centre hits it.
    SceneObject* MakeButton(const char* name, SceneObject* parent) {
        // Callers add their controller to the returned object, so the Button is already there when
        // the controller arrives.
        SceneObject* o = SceneObject::Create(name, parent);
        o->StretchToParent();
        o->AddComponent<Image>();
        o->AddComponent<Button>();
        return o;
    }

    // The centre of a 1080 by 1920 screen.
    void Tap() { platform.Tap({540, 960}); }

    SceneObject* canvas = nullptr;
};

// --- texts -------------------------------------------------------------------------

TEST_F(HudTest, TextComponentStartsEmptyAndSwitchesItsText) {
    SceneObject* o = SceneObject::Create("Label", canvas);
    auto* text = o->AddComponent<Text>();
    text->text = "from the scene";
    auto* label = o->AddComponent<game::AbstractTextComponentController>();
    // No frame has passed: adding the controller is enough to clear what the scene had stored.
    EXPECT_EQ(text->text, "");

    label->SetText("7\nCrimson");
    EXPECT_EQ(label->GetText(), "7\nCrimson");
    // The controller's own flag and the Text component's enabled state have to move together, so
    // both are checked after each switch.
    label->DisableText();
    EXPECT_FALSE(text->enabled());
    EXPECT_FALSE(label->isEnabled);
    label->EnableText();
    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(label->isEnabled);

    // Without a Text the getter still answers with an empty string. The single error counted below
    // covers adding the component and reading it together.
    auto* bare = SceneObject::Create("Bare", canvas)->AddComponent<game::AbstractTextComponentController>();
    EXPECT_EQ(bare->GetText(), "");
    EXPECT_EQ(CountLogs(LogLevel::Error, "There is no Text component attached to the game object"), 1);
}

TEST_F(HudTest, VersionTextNamesTheReleaseBuildAndVersion) {
    SceneObject* o = SceneObject::Create("Version", canvas);
    auto* text = o->AddComponent<Text>();
    o->AddComponent<game::VersionTextController>();
    platform.StepFrame();
    EXPECT_EQ(text->text, "Release Version " + PlatformInfo::version());
}

TEST_F(HudTest, FpsOverlayWritesTheRatesTenTimesASecond) {
    SceneObject* o = SceneObject::Create("Fps", canvas);
    // Kept off until frequency and fpsText are set, so the overlay does not wake half configured.
    o->SetActive(false);
    auto* text = o->AddComponent<Text>();
    auto* fps = o->AddComponent<game::FpsTextController>();
    fps->frequency = 1;  // follow every frame exactly
    fps->fpsText = text;
    o->SetActive(true);
    platform.StepFrame();
    EXPECT_EQ(game::FpsTextController::instance, fps);
    // The first frame registers the instance but writes nothing yet, as a tenth of a second has
    // not passed.
    EXPECT_EQ(text->text, "");

    // At 60 frames a second this is six frames, one writing interval. A frame lasts 1000 / 60 =
    // 16.67 ms, which the first line shows rounded as 17.
    platform.StepSeconds(0.1);
    EXPECT_NEAR(fps->GetCurrentFPS(), 60, 0.01);
    EXPECT_NEAR(fps->GetAverageFPS(), 60, 0.01);
    EXPECT_EQ(text->text, "MLS: 17\nAverage FPS: 60\nCurrent FPS: 60");
}

// --- buttons -----------------------------------------------------------------------

TEST_F(HudTest, ToggleButtonDrawsItsStateAndTheSilentSetterWaitsForARefresh) {
    SceneObject* o = SceneObject::Create("Sound", canvas);
    o->SetActive(false);
    auto* image = o->AddComponent<Image>();
    auto* toggle = o->AddComponent<Toggle>();
    // On before the controller wakes, so the first drawing has to be the enabled pair of sprites.
    toggle->SetIsOnWithoutNotify(true);
    auto* button = o->AddComponent<game::ToggleButtonController>();
    button->enabledSpriteUp = "sound_on";
    button->enabledSpriteDown = "sound_on_pressed";
    button->disabledSpriteUp = "sound_off";
    button->disabledSpriteDown = "sound_off_pressed";
    // Planted so the check below can tell that the controller clears it.
    toggle->spriteState.highlightedSprite = "glow";
    o->SetActive(true);

    // No image was set: the object's own is taken and shows the state at once.
    EXPECT_EQ(button->buttonImage.get(), image);
    EXPECT_EQ(image->sprite, "sound_on");
    EXPECT_EQ(toggle->spriteState.pressedSprite, "sound_on_pressed");
    EXPECT_EQ(toggle->spriteState.highlightedSprite, "");

    int notified = 0;
    toggle->onValueChanged.Add([&](bool) { ++notified; });
    // The last argument decides whether listeners hear of the change. With false the toggle is off
    // but the picture still says on, until RefreshValue redraws it from the toggle.
    game::ExtensionMethods::Set(toggle, false, false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(image->sprite, "sound_on");
    button->RefreshValue();
    EXPECT_EQ(image->sprite, "sound_off");
    EXPECT_EQ(toggle->spriteState.pressedSprite, "sound_off_pressed");

    // With true the listener is called once and the sprite follows without a RefreshValue.
    game::ExtensionMethods::Set(toggle, true, true);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(image->sprite, "sound_on");
}

TEST_F(HudTest, ToggleButtonWithoutAnImageSaysSo) {
    SceneObject* o = SceneObject::Create("Theme", canvas);
    o->AddComponent<Toggle>();
    // There is neither a buttonImage nor an Image on the object to fall back on, so the refresh
    // can only report it.
    o->AddComponent<game::ToggleButtonController>()->RefreshValue();
    EXPECT_EQ(CountLogs(LogLevel::Error, "You forgot to set an image for this toggle."), 1);
}

TEST_F(HudTest, PlayButtonPulsesWhileEnabledAndRestsAtFullSizeWhenDisabled) {
    SceneObject* o = SceneObject::Create("Play", canvas);
    o->SetActive(false);
    auto* play = o->AddComponent<game::PlayButtonController>();
    play->animatingTarget = o;
    o->SetActive(true);

    // The scale reaches PULSE_SCALE at 1.7 s. Another 0.2 s and 0.85 s later, the latter half of
    // 1.7, the shrink is half way, so the expected value is the mean of 1 and PULSE_SCALE.
    platform.StepSeconds(1.7);
    EXPECT_NEAR(o->localScale.x, game::PlayButtonController::PULSE_SCALE, 1e-3);
    platform.StepSeconds(0.2 + 0.85);
    EXPECT_NEAR(o->localScale.x, (1 + game::PlayButtonController::PULSE_SCALE) / 2, 0.01);

    // The size returns to 1 within the call itself; no frame is stepped before the check.
    play->SetEnabled(false);
    EXPECT_EQ(o->localScale, Vector3(1, 1, 1));
    // The shrink that was under way must not carry on either.
    platform.StepSeconds(0.3);
    EXPECT_EQ(o->localScale, Vector3(1, 1, 1));

    // Enabled again, it starts a fresh pulse from rest.
    play->SetEnabled(true);
    // Half of the 1.7 s growth, so the scale must lie strictly between rest and the peak.
    platform.StepSeconds(0.85);
    EXPECT_GT(o->localScale.x, 1.0f);
    EXPECT_LT(o->localScale.x, game::PlayButtonController::PULSE_SCALE);
}

TEST_F(HudTest, PlayAndPauseRunTheirHookOncePerPressAndNotWhileADialogMoves) {
    // The menu holds the play button; the pause button sits on the game screen.
    SceneObject* menuObject = SceneObject::Create("Menu", canvas);
    menuObject->SetActive(false);
    auto* menu = menuObject->AddComponent<game::DialogController>();
    menu->dialogId = game::DialogId::MenuDialog;
    menu->startupStatus = game::DialogStatus::Visible;
    menuObject->SetActive(true);

    SceneObject* playObject = MakeButton("Play", menuObject);
    auto* play = playObject->AddComponent<game::PlayButtonController>();
    play->animatingTarget = playObject;
    int starts = 0;
    // The hook starts hiding the menu that holds the button. The second tap therefore lands while
    // the dialog is moving and must not count.
    play->action = [&] {
        ++starts;
        game::DialogsManager::HideDialog(game::DialogId::MenuDialog, true);
    };
    Tap();
    Tap();
    EXPECT_EQ(starts, 1);
    // Long enough for the hide to finish and switch the menu object off. That also clears the
    // centre of the screen for the pause button, which fills the same canvas.
    platform.StepSeconds(0.2);
    EXPECT_FALSE(menuObject->activeSelf());

    SceneObject* pauseObject = MakeButton("Pause", canvas);
    auto* pause = pauseObject->AddComponent<game::PauseButtonController>();
    EXPECT_EQ(game::PauseButtonController::GetInstance(), pause);
    int pauses = 0;
    pause->action = [&] { ++pauses; };
    Tap();
    EXPECT_EQ(pauses, 1);
    // While the menu pops in, the pause button waits.
    game::DialogsManager::ShowDialog(game::DialogId::MenuDialog, true);
    // Pressed directly rather than tapped, so the outcome rests on the button's own guard and not
    // on which control lies on top.
    pause->Press();
    EXPECT_EQ(pauses, 1);
    // Once the pop-in is over the next press counts, but its twin in the same frame does not: 1 +
    // 1 = 2.
    platform.StepSeconds(0.25);
    pause->Press();
    pause->Press();  // the same frame
    EXPECT_EQ(pauses, 2);
}

TEST_F(HudTest, RatingButtonOpensTheStoreOnlyWhenOnline) {
    std::vector<std::string> opened;
    // Stands in for the system's opener, so addresses are recorded in order and nothing is
    // launched.
    PlatformInfo::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    SceneObject* o = MakeButton("Rate", canvas);
    auto* rating = o->AddComponent<game::RatingButtonController>();
    rating->AppID = "com.dyeworks.game";
    platform.StepFrame();

    Tap();  // no connectivity check yet: offline
    rating->isOnline = [] { return false; };
    Tap();
    EXPECT_TRUE(opened.empty());

    rating->isOnline = [] { return true; };
    Tap();
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.dyeworks.game"});

    // Without a question of its own it follows the connectivity check.
    rating->isOnline = nullptr;
    auto* connectivity = SceneObject::Create("Connectivity", canvas)->AddComponent<game::ConnectivityManager>();
    platform.StepFrame();
    connectivity->Connected = false;
    Tap();
    // Still the one address from the earlier online tap.
    EXPECT_EQ(opened.size(), 1u);
    connectivity->Connected = true;
    Tap();
    EXPECT_EQ(opened.size(), 2u);
}

// --- the top colour ------------------------------------------------------------------

class TopColorTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        session = std::make_shared<game::GameSessionData>();
        session->cardsList = std::make_shared<game::CardList>();
        // In place before the controllers are made, as they take the top colour from this
        // session's cards.
        game::GameModel::SetGameSession(session);
        SceneObject* o = SceneObject::Create("TopColor", canvas);
        text = o->AddComponent<Text>();
        topColor = o->AddComponent<game::TopColorTextController>();
        game::ActionsModel::OnTopColorChanged.Add([this](Color c) { announced.push_back(c); });
    }
    // Adds to the back of the list. With 3 and then 5 placed, the tests expect 5 to be the top.
    void PlaceTop(int level) { session->cardsList->push_back(std::make_shared<game::CardData>(1, 1, level)); }
    // The label expected for a level: the number, a line break, the colour's full name. The level
    // must have a colour, as the result is read without a check.
    static std::string Name(int level) {
        auto c = game::ColorsModel::GetCardColorByLevel(level);
        return std::to_string(level) + "\n" + c->FullName;
    }

    std::shared_ptr<game::GameSessionData> session;
    Text* text = nullptr;
    game::TopColorTextController* topColor = nullptr;
    std::vector<Color> announced;
};

TEST_F(TopColorTest, AnnouncesOnlyANewTopColour) {
    EXPECT_EQ(game::TopColorTextController::GetInstance(), topColor);
    EXPECT_FALSE(text->enabled());  // hidden until the game shows it
    topColor->Reset();
    topColor->EnableText();

    PlaceTop(3);
    // The second argument asks for the wait before the animation. With it the announcement falls
    // between 0.45 s and 0.55 s, and the size is back to 1 by 0.85 s.
    topColor->UpdateUI(true, true);
    // Waits, squeezes, then swells into the colour before it names it.
    platform.StepSeconds(0.45);
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(text->text, "");
    platform.StepSeconds(0.1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], game::ColorsModel::GetColorByLevel(3));
    EXPECT_EQ(text->text, Name(3));
    EXPECT_EQ(text->color, game::ColorsModel::GetColorByLevel(3));
    platform.StepSeconds(0.3);
    EXPECT_EQ(topColor->gameObject()->localScale, Vector3(1, 1, 1));

    // A second check with the same top colour says nothing.
    topColor->UpdateUI(true, true);
    platform.StepSeconds(1);
    EXPECT_EQ(announced.size(), 1u);

    // Without the wait the name comes 0.2 s sooner.
    PlaceTop(5);
    topColor->UpdateUI(true, false);
    // Taking 0.2 s off the 0.45 to 0.55 s window gives 0.25 to 0.35 s, so by now the name must be
    // there.
    platform.StepSeconds(0.35);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1], game::ColorsModel::GetColorByLevel(5));
    EXPECT_EQ(text->text, Name(5));

    // Reset starts over from level 1: a level-1 top is not news.
    topColor->Reset();
    EXPECT_EQ(text->text, "");
    // The 3 and the 5 have to go, or the level-1 card would not be the top.
    session->cardsList->clear();
    PlaceTop(1);
    topColor->UpdateUI(true, true);
    platform.StepSeconds(1);
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(TopColorTest, FollowersTintWithTheTopColourUnlessLocked) {
    SceneObject* o = SceneObject::Create("Follower", canvas);
    o->SetActive(false);
    auto* image = o->AddComponent<Image>();
    // Differs from defaultColor, so the check after activation proves that waking applies the
    // default.
    image->color = Color::Black();
    auto* follower = o->AddComponent<game::TopColorTransitionController>();
    follower->defaultColor = Color(0.5f, 0.5f, 0.5f);
    o->SetActive(true);
    EXPECT_EQ(image->color, Color(0.5f, 0.5f, 0.5f));

    const Color red{1, 0, 0}, blue{0, 0, 1};
    // Raised by hand, so the follower is tested without the text that normally announces.
    game::ActionsModel::OnTopColorChanged.Invoke(red);
    platform.StepSeconds(0.25);
    EXPECT_EQ(image->color, red);

    follower->blockColorChange = true;
    game::ActionsModel::OnTopColorChanged.Invoke(blue);
    platform.StepSeconds(0.25);
    EXPECT_EQ(image->color, red);
    // A locked follower still remembers the latest colour. That is what lets UpdateColorInstant
    // jump to blue after unlocking, with no new announcement.
    EXPECT_EQ(follower->animationColor, blue);
    follower->blockColorChange = false;
    follower->UpdateColorInstant();
    EXPECT_EQ(image->color, blue);

    // Switched off it keeps its tint, and catches up with the session when back on.
    o->SetActive(false);
    // Sent while the follower is off, so it is missed: the tint stays blue, and later comes from
    // the session's level-4 card rather than from this red.
    game::ActionsModel::OnTopColorChanged.Invoke(red);
    platform.StepSeconds(0.25);
    EXPECT_EQ(image->color, blue);
    PlaceTop(4);
    game::AnimatorExecutive::GetInstance();
    o->SetActive(true);
    platform.StepSeconds(0.25);
    EXPECT_EQ(image->color, game::ColorsModel::GetColorByLevel(4));
}

// --- names sized to their line ------------------------------------------------------

TEST(TextFitTest, ALineGetsTheLargestSizeAtWhichItFitsWithinTheBounds) {
    // The size follows the width per character: 468 / 19 = 24.6 gives 36, and 300 / 11 = 27.3
    // gives 40. The é takes two bytes in UTF-8, so counting bytes would divide 300 by 12 and come
    // out smaller. An empty line has nothing to fit and gets the largest size.
    struct Case {
        const char* line;
        float width;
        int expected;
    } cases[] = {
        {"Olive", 468, 64},                        // short: the largest size
        {"Madder Scarlet Lake", 468, 36},          // 19 characters shrink to fit
        {"A Very Long Colour Name Indeed Here", 468, 28},  // never below the smallest
        {"Rosé Quartz", 300, 40},                  // é is one character, not two bytes
        {"", 468, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::FitFontSize(c.line, c.width, 64, 28), c.expected) << c.line;
    EXPECT_EQ(game::CountCharacters("Rosé"), 4);
}

}  // namespace
