/*
 * Runs the launched game screen and checks what its dialogs display and how they affect the game:
 * the menu, pause, card-type, feedback and game-over panels. The fixture launches into the menu
 * with the tutorial marked as started, and tests then tap buttons by name, wait for a game state
 * and compare widgets with the colour, theme, sound and session models. Some tests feed a dialog
 * data directly to cover many cases without playing. Waits after taps let animations finish,
 * because presses are ignored while a dialog moves.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/GameBoardController.h"
#include "cards/ColorThemeManager.h"
#include "cards/ColorsModel.h"
#include "core/GameStateManager.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/UI.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/CardTypeDialogController.h"
#include "ui/FeedbackDialogController.h"
#include "ui/GameOverClassicDialogController.h"
#include "ui/MenuDialogController.h"
#include "ui/PauseDialogController.h"

using namespace game;

namespace {

class GameDialogsTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        // Has to be set before Launch, which decides what the player sees first.
        TutorialModel::SetTutorialStarted(true);  // the menu, not the tutorial
        Launch();
        Wait(0.5);  // the menu has popped in
    }
    MenuDialogController& Menu() { return *screen->menu; }
    // Play, then the pause dialog.
    void OpenPause() {
        TapButton("PlayButton");
        ASSERT_TRUE(RunUntilState(GameState::PLAYING));
        TapButton("PauseButton");
        Wait(0.5);
        ASSERT_EQ(screen->pause->status, DialogStatus::Visible);
    }
};

TEST_F(GameDialogsTest, MenuShowsTheBestColourOrLevelOnesWithoutASession) {
    // Without a session the menu falls back to level 1; with one it uses the highest level ever
    // reached, here 7.
    struct Case {
        bool withSession;
        int allTimeHighest;
        int expectedLevel;
    } cases[] = {{false, 0, 1}, {true, 7, 7}};
    for (const Case& c : cases) {
        auto player = std::make_shared<PlayerData>();
        player->gameSession = nullptr;
        if (c.withSession) {
            player->gameSession = std::make_shared<GameSessionData>();
            player->gameSession->allTimeHighestLevel = c.allTimeHighest;
        }
        // A fresh player replaces the one from launch, so the first case really has no session and
        // nothing carries over into the second.
        GameModel::SetPlayerData(player);
        Menu().UpdateUI();
        // Copied by value, so the expected name and colour are fixed before the widgets are
        // compared.
        CardColor expected = *ColorsModel::GetCardColorByLevel(c.expectedLevel);
        EXPECT_EQ(Menu().topColorText->text, std::to_string(c.expectedLevel) + "\n" + expected.FullName);
        EXPECT_EQ(Menu().topColorText->color, expected.color());
        EXPECT_EQ(Menu().levelText->text, std::to_string(c.expectedLevel));
        // The casts give widgets of different classes one common type, which the braced list
        // needs. All of them take the colour of the best level, not just the text that names it.
        for (engine::Graphic* g : {static_cast<engine::Graphic*>(Menu().topColorImage.get()),
                                   static_cast<engine::Graphic*>(Menu().tutorialText.get()),
                                   static_cast<engine::Graphic*>(Menu().soundToggleImage.get()),
                                   static_cast<engine::Graphic*>(Menu().upgradesImage.get()),
                                   static_cast<engine::Graphic*>(Menu().leaderboardImage.get())})
            EXPECT_EQ(g->color, expected.color()) << g->gameObject()->name();
        if (!c.withSession) {
            // The fallback to level 1 is for display; drawing the menu must not create a session
            // for the player.
            EXPECT_EQ(GameModel::GetPlayerData()->gameSession, nullptr) << "the default is not stored";
        }
    }
}

// A toggle that is on stands for the light theme. The test goes from light to dark in the pause
// dialog and back to light in the menu, and after each tap checks the toggle of the dialog that
// was not touched. Setting that toggle must not count as a press, or the theme would flip straight
// back.
TEST_F(GameDialogsTest, ThemeTogglesOfMenuAndPauseStayInStep) {
    ASSERT_EQ(screen->themes->activeTheme.type, ColorThemeType::LIGHT);
    EXPECT_TRUE(Menu().colorSchemeToggle->isOn());
    OpenPause();
    TapButton("ThemeToggle");  // the pause dialog's
    EXPECT_EQ(screen->themes->activeTheme.type, ColorThemeType::DARK);
    EXPECT_FALSE(screen->pause->colorSchemeToggle->isOn());
    EXPECT_FALSE(Menu().colorSchemeToggle->isOn()) << "the menu's toggle follows";
    EXPECT_EQ(screen->themes->activeTheme.type, ColorThemeType::DARK) << "without switching the theme back";

    TapButton("MenuButton");
    // The pause dialog has a toggle of the same name, so the menu must have replaced it before the
    // next tap.
    Wait(0.5);
    TapButton("ThemeToggle");  // the menu's
    EXPECT_EQ(screen->themes->activeTheme.type, ColorThemeType::LIGHT);
    EXPECT_TRUE(screen->pause->colorSchemeToggle->isOn());
}

TEST_F(GameDialogsTest, SoundToggleWritesTheSettingAndTheOtherDialogShowsIt) {
    ASSERT_TRUE(SoundModel::soundEnabled());
    TapButton("SoundToggle");  // the menu's
    EXPECT_FALSE(SoundModel::soundEnabled());
    // The pause dialog is opened after the setting changed, so its toggle has to reflect the
    // stored value and not its own starting state.
    OpenPause();
    EXPECT_FALSE(screen->pause->soundToggle->isOn());
    TapButton("SoundToggle");  // the pause dialog's
    EXPECT_TRUE(SoundModel::soundEnabled());
}

TEST_F(GameDialogsTest, CardTypeDialogExplainsEachType) {
    CardTypeDialogController& dialog = *screen->cardType;
    // Two different colours are in play: the number on some card types uses the active theme's
    // colour, while the title, the description, the card and the close button use the colour of
    // level 5.
    const engine::Color theme = screen->themes->GetActiveColor();
    const engine::Color lc = ColorsModel::GetColorByLevel(5);
    struct Case {
        CardType type;
        const char* title;
        const char* description;
        // True where the number is drawn in ink, false where it takes the theme's colour.
        bool levelInInk;
    } cases[] = {
        {CardType::STANDARD, "Standard", "Simple, elegant colored card", false},
        {CardType::OBSTACLE, "Obstacle", "It's only half filled. \n Fill it with the same color to use it", true},
        {CardType::HEAVY, "Heavy", "Blocks the slide. \n Fill it with the same color to change it.", false},
        {CardType::BOMB, "Bomb", "Fills adjacent cards with color", false},
        {CardType::STRIPE_H, "Stripey Horizontal",
         "Can only form chains vertically.\n Fill it with the same color to change it", true},
        {CardType::STRIPE_V, "Stripey Vertical",
         "Can only form chains horizontally.\n Fill it with the same color to change it", true},
        // A card without a type keeps the title and number colour of the one before.
        {CardType::NULL_, "Stripey Vertical", "", true},
    };
    // The order of the cases matters. One dialog is reused throughout, and the last case, a card
    // without a type, expects the title and number colour left by the vertical stripe before it,
    // with an empty description.
    for (const Case& c : cases) {
        dialog.SetData(std::make_shared<CardData>(1, 1, 5, c.type));
        EXPECT_EQ(dialog.typeText->text, c.title) << ToString(c.type);
        EXPECT_EQ(dialog.typeDescriptionText->text, c.description) << ToString(c.type);
        EXPECT_EQ(dialog.levelText->text, "5");
        EXPECT_EQ(dialog.levelText->color, c.levelInInk ? ColorThemeManager::InkColor() : theme) << ToString(c.type);
        for (engine::Graphic* g : {static_cast<engine::Graphic*>(dialog.closeButtonImage.get()),
                                   static_cast<engine::Graphic*>(dialog.typeText.get()),
                                   static_cast<engine::Graphic*>(dialog.cardBackground.get()),
                                   static_cast<engine::Graphic*>(dialog.typeDescriptionText.get())})
            EXPECT_EQ(g->color, lc) << g->gameObject()->name();
    }
}

// Where the object's rectangle lies on the screen, in pixels.
struct ScreenRect {
    engine::Vector2 min, max;
};
// Scales the size by the whole chain of parents and spreads it evenly around the position, which
// fits unrotated objects with a centred pivot. A 1080 wide object at scale 1 centred on x = 540
// spans 0 to 1080.
ScreenRect OnScreen(const engine::SceneObject* o) {
    const engine::Vector3 scale = o->lossyScale();
    const engine::Vector2 half{o->rectSize().x * scale.x / 2, o->rectSize().y * scale.y / 2};
    const engine::Vector2 centre = o->position().xy();
    return {centre - half, centre + half};
}

// The backdrop and the panel animate separately: the backdrop has its full size from the start and
// fades in, while the panel grows. If the backdrop were scaled along with the panel, its rectangle
// would fall short of the screen edges on the first frame.
TEST_F(GameDialogsTest, APoppingDialogDimsTheWholeScreenFromItsFirstFrame) {
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    // Lets the menu finish leaving, so it can be shown again below like the other two dialogs.
    Wait(0.5);
    screen->cardType->SetData(std::make_shared<CardData>(1, 1, 4, CardType::OBSTACLE));
    DialogController* dialogs[] = {screen->menu, screen->pause, screen->cardType};
    for (DialogController* dialog : dialogs) {
        SCOPED_TRACE(ToString(dialog->dialogId));
        engine::SceneObject* backdrop = dialog->backdrop.get();
        engine::SceneObject* panel = dialog->panel.get();
        ASSERT_NE(backdrop, nullptr);
        ASSERT_NE(panel, nullptr);
        // Read before Show, which lowers the alpha to fade it in. This is the value the fade has
        // to come back to.
        const float resting = backdrop->GetComponent<engine::Image>()->color.a;
        ASSERT_GT(resting, 0.9f);

        dialog->Show(true);
        // One frame is needed because the pop-in starts from nothing; after it both alpha and
        // scale lie strictly between their start and end values.
        platform.StepFrame();
        const ScreenRect dim = OnScreen(backdrop);
        EXPECT_NEAR(dim.min.x, 0, 0.5f);
        EXPECT_NEAR(dim.min.y, 0, 0.5f);
        EXPECT_NEAR(dim.max.x, static_cast<float>(engine::Screen::width()), 0.5f);
        EXPECT_NEAR(dim.max.y, static_cast<float>(engine::Screen::height()), 0.5f);
        const float alpha = backdrop->GetComponent<engine::Image>()->color.a;
        EXPECT_GT(alpha, 0) << "fading in";
        EXPECT_LT(alpha, resting);
        EXPECT_GT(panel->localScale.x, 0);
        EXPECT_LT(panel->localScale.x, 1) << "the panel pops in";

        // The extra 0.05 seconds carry the animation past its last frame, so the final values can
        // be compared without a tolerance for the tween.
        Wait(dialog->showAnimationDuration + 0.05);
        EXPECT_FLOAT_EQ(backdrop->GetComponent<engine::Image>()->color.a, resting);
        // The pop-in works on x and y and leaves z at 0.
        EXPECT_EQ(panel->localScale, (engine::Vector3{1, 1, 0}));
        // Hidden without animation, so it is out of the way before the next dialog is shown.
        dialog->Hide(false);
    }
}

// Sets the same card on a board cell and in the dialog, then compares sprite, background colour
// and number colour. The cell serves as the reference, so a change in how the board draws a type
// must be matched by the dialog.
TEST_F(GameDialogsTest, TheExplainedCardLooksAsItDoesOnTheBoard) {
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    Wait(0.5);
    CardElementController* cell = screen->scene.board->GetCardElementFromPosition(1, 1);
    ASSERT_NE(cell, nullptr);
    CardTypeDialogController& dialog = *screen->cardType;
    for (CardType type : {CardType::STANDARD, CardType::OBSTACLE, CardType::HEAVY, CardType::BOMB,
                          CardType::STRIPE_H, CardType::STRIPE_V}) {
        auto card = std::make_shared<CardData>(1, 1, 6, type);
        // The cell gets its own copy, so whatever the board does to its card cannot alter the one
        // the dialog explains.
        cell->SetData(card->GetCopy());
        Wait(0.5);
        // A cell still in transition may be drawn differently, so the comparison waits for it to
        // come to rest.
        ASSERT_EQ(cell->GetState(), CardElementState::PASSIVE) << ToString(type);
        dialog.SetData(card);
        EXPECT_EQ(dialog.cardBackground->sprite, cell->parts().backgroundImage->sprite) << ToString(type);
        EXPECT_EQ(dialog.cardBackground->color, cell->parts().backgroundImage->color) << ToString(type);
        EXPECT_EQ(dialog.levelText->color, cell->parts().levelText->color) << ToString(type);
    }
    // By now both hold the vertical stripe. Without this check the loop would also pass if each
    // type were drawn with the plain sprite.
    EXPECT_NE(dialog.cardBackground->sprite, cell->cardGraphics->passive) << "a special card is not drawn plain";
}

// Either field alone is enough; sending is refused when both are empty. The dialog is assembled by
// hand here from bare widgets, and Clear must empty the status after a refusal as well as after a
// success.
TEST_F(GameDialogsTest, FeedbackAsksForANameOrAMessage) {
    engine::SceneObject* o = engine::SceneObject::Create("Feedback");
    auto field = [o](const char* name) {
        return engine::SceneObject::Create(name, o)->AddComponent<engine::InputField>();
    };
    auto* feedback = o->AddComponent<FeedbackDialogController>();
    feedback->nameInput = field("Name");
    feedback->feedbackInput = field("Message");
    feedback->statusText = engine::SceneObject::Create("Status", o)->AddComponent<engine::Text>();
    struct Case {
        const char* name;
        const char* message;
        const char* status;
    } cases[] = {
        {"", "", FeedbackDialogController::MISSING_TEXT},
        {"Ada", "", "Thank you"},
        {"", "Lovely colours", "Thank you"},
        {"Ada", "Lovely colours", "Thank you"},
    };
    for (const Case& c : cases) {
        feedback->nameInput->SetText(c.name);
        feedback->feedbackInput->SetText(c.message);
        feedback->SendFeedback();
        EXPECT_EQ(feedback->statusText->text, c.status) << "'" << c.name << "' '" << c.message << "'";
        feedback->Clear();
        EXPECT_EQ(feedback->statusText->text, "");
    }
}

TEST_F(GameDialogsTest, TutorialPressedTwiceOrDuringTheMenusAnimationStartsOneTutorial) {
    int starts = 0;
    auto start = screen->manager->hooks.startTutorial;
    // Counts the starts and passes each one on to the hook it replaces, so the tutorial really
    // begins. The earlier hook is captured by copy; calling through the manager instead would
    // reach this wrapper again.
    screen->manager->hooks.startTutorial = [&, start] {
        ++starts;
        start();
    };
    engine::SceneObject* button = FindButton("TutorialButton");
    ASSERT_NE(button, nullptr);
    // Taken before the menu moves, so the third press lands where the button was when the first
    // two hit it.
    const engine::Vector2 at = button->position().xy();
    // Two fingers in one frame, then a third press while the menu slides away.
    platform.Press(at, 1);
    platform.Press(at, 2);
    platform.StepFrame();
    platform.Release(at, 1);
    platform.Release(at, 2);
    platform.StepFrame();
    platform.Tap(at);
    // Long enough for the menu to leave and the tutorial to begin, so a second start that came
    // late would be counted too.
    Wait(2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(GameModel::gameModeData()->mode(), GameMode::TUTORIAL);
}

// --- the game-over panel and the best colour under the board ------------------

TEST_F(GameDialogsTest, TheGameOverPanelSaysNewBestOnlyWhenTheGameRaisedTheBest) {
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    GameOverClassicDialogController& panel = *screen->hud.gameOver;
    auto session = GameModel::gameSession();
    engine::SceneObject* badge = panel.newBestBadge.get();
    ASSERT_NE(badge, nullptr);
    struct Case {
        const char* name;
        int storedBest;  // when the game begins
        int reached;     // what the game raises its level to, in play
        bool sameFrame;  // raised in the frame the game ends
        bool newBest;
    } cases[] = {
        {"below the best", 12, 9, false, false},
        {"equal to it", 12, 12, false, false},
        {"past it", 12, 13, false, true},
        {"past it in the very last move", 12, 14, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game: the session cleared (its best kept), then the best as stored.
        session->Clear();
        // Written after Clear, which keeps the best. Otherwise the 13 reached in one case would be
        // the stored best of the next.
        session->allTimeHighestLevel = c.storedBest;
        // Gives the stored best a frame of its own before the raise, as in a game where play
        // starts from a known best.
        platform.StepFrame();
        session->SetMaxBlockLevel(c.reached);
        // When this step is skipped, UpdateUI runs in the frame of the raise, so the panel must
        // notice a best that no frame has passed over yet.
        if (!c.sameFrame) platform.StepFrame();
        panel.UpdateUI();
        EXPECT_EQ(panel.newBest, c.newBest);
        EXPECT_EQ(badge->activeSelf(), c.newBest);
    }
}

// Follows one whole game: the best-colour row shows during play, hides at game over, and returns
// once a new game runs. The row catches up on the next frame, hence the single steps before it is
// read.
TEST_F(GameDialogsTest, AtGameOverThePanelLeadsToTheMenuAndTheBestColourStepsAside) {
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    platform.StepFrame();
    engine::SceneObject* row = screen->scene.canvas->Find("BestRow");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->activeSelf()) << "shown while the game runs";
    const int best = GameModel::GetPlayerData()->gameSession->allTimeHighestLevel;
    auto* level = row->Find("Card/Level")->GetComponent<engine::Text>();
    EXPECT_EQ(level->text, std::to_string(best));
    // A new best shows at once, in its colour and by its name.
    GameModel::gameSession()->SetMaxBlockLevel(best + 3);
    platform.StepFrame();
    EXPECT_EQ(level->text, std::to_string(best + 3));
    EXPECT_EQ(row->Find("Card")->GetComponent<engine::Image>()->color, ColorsModel::GetColorByLevel(best + 3));
    EXPECT_EQ(row->Find("Name")->GetComponent<engine::Text>()->text, ColorsModel::GetCardColorByLevel(best + 3)->FullName);

    ASSERT_TRUE(PlayUntil([] { return State() == GameState::GAME_OVER; }, 3000));
    // Waits for the panel to reach full size, so its menu button can take the tap below.
    ASSERT_TRUE(RunUntil([&] { return screen->hud.gameOverPanel->localScale.x == 1; }, 2));
    EXPECT_FALSE(row->activeSelf()) << "the panel has the news";
    EXPECT_TRUE(screen->hud.gameOver->newBest);

    TapButton(buttons::GAME_OVER_MENU);
    // Visible is set when the pop-in starts, so the wait also asks for the animation to be over; a
    // tap on Play before that would be dropped.
    ASSERT_TRUE(RunUntil([&] { return Menu().status == DialogStatus::Visible && !Menu().IsAnimating(); }, 1));
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    // The game-over panel is put away by scale, so 0 means it is gone from view.
    EXPECT_EQ(screen->hud.gameOverPanel->localScale.x, 0) << "a new game";
    platform.StepFrame();
    EXPECT_TRUE(row->activeSelf());
}

}  // namespace
