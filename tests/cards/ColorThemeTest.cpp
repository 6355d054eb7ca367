/*
 * Checks how the light and dark colour themes are chosen, stored and shown. A ColorThemeManager
 * activates a theme as it is created and announces it, like each later switch, through the static
 * OnColorThemeChangedEvent; theme-aware components are then checked for the colour they end up
 * with. Most tests build just the objects they need on the bare engine, while one plays on the
 * game screen with cells and pipeline cards. The last test covers the stored reveal flags of card
 * types, which share only the preference store with the themes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "cards/CardTypeModel.h"
#include "cards/ColorThemeChangerController.h"
#include "cards/ColorThemeManager.h"
#include "cards/PipeLineController.h"
#include "engine/Prefs.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "tests/support/GameSceneFixture.h"
#include "ui/ThemeTintController.h"

using namespace game;
using engine::Color;
using engine::LogLevel;
using engine::SceneObject;

namespace {

const Color LIGHT = ColorThemeManager::LIGHT_THEME_COLOR;
const Color DARK = ColorThemeManager::DARK_THEME_COLOR;

// Listen has to run before CreateManager where a test wants the first announcement, because the
// manager announces its theme during creation. The listener writes into this fixture's own list,
// so it must not be called once the fixture is gone.
class ColorThemeTest : public testsupport::EngineTest {
protected:
    ColorThemeManager* CreateManager() {
        return SceneObject::Create("Themes")->AddComponent<ColorThemeManager>();
    }
    std::vector<Color> announced;
    void Listen() {
        ColorThemeManager::OnColorThemeChangedEvent.Add([this](Color c) { announced.push_back(c); });
    }
};

// Names are matched exactly, case included: "dark" is as unknown as "PURPLE" and costs one
// warning, while a missing entry gives light without one.
TEST_F(ColorThemeTest, TheStoredThemeIsActivatedAndAnUnknownOneFallsBackToLight) {
    struct Case {
        std::optional<std::string> stored;
        ColorThemeType active;
        const char* storedAfter;
        int warnings;
    } cases[] = {
        {std::nullopt, ColorThemeType::LIGHT, "LIGHT", 0},
        {"LIGHT", ColorThemeType::LIGHT, "LIGHT", 0},
        {"DARK", ColorThemeType::DARK, "DARK", 0},
        {"PURPLE", ColorThemeType::LIGHT, "LIGHT", 1},
        {"dark", ColorThemeType::LIGHT, "LIGHT", 1},
        {"", ColorThemeType::LIGHT, "LIGHT", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        // The event is static and outlives each round's manager. Without this, the second round
        // would have two listeners and record its theme twice, failing the comparison with a
        // one-element list.
        ColorThemeManager::OnColorThemeChangedEvent.Clear();
        engine::Prefs::DeleteAll();
        logs.clear();
        announced.clear();
        if (c.stored) engine::Prefs::SetString("Color Theme", *c.stored);
        Listen();
        auto* manager = CreateManager();
        EXPECT_EQ(ColorThemeManager::GetInstance(), manager);
        EXPECT_EQ(manager->activeTheme.type, c.active);
        Color expected = c.active == ColorThemeType::DARK ? DARK : LIGHT;
        EXPECT_EQ(manager->GetActiveColor(), expected);
        EXPECT_EQ(announced, std::vector<Color>{expected});
        EXPECT_EQ(CountLogs(LogLevel::Info, "ColorThemeManager Instancing"), 1);
        EXPECT_EQ(CountLogs(LogLevel::Warning, "colour theme"), c.warnings);
        engine::Prefs::Close();  // as after a restart
        // The fallback is written back: a stored "PURPLE" reads "LIGHT" afterwards, so the next
        // start finds a known name.
        EXPECT_EQ(engine::Prefs::GetString("Color Theme"), c.storedAfter);
        // Removes this round's manager, since the next round expects GetInstance to return the one
        // it creates.
        engine::World::Get().Clear();
    }
}

TEST_F(ColorThemeTest, SwitchingStoresAndAnnouncesTheTheme) {
    Listen();
    auto* manager = CreateManager();
    manager->SwitchTheme();
    EXPECT_EQ(engine::Prefs::GetString("Color Theme"), "DARK");
    EXPECT_EQ(manager->GetActiveColor(), DARK);
    manager->SwitchTheme();
    EXPECT_EQ(engine::Prefs::GetString("Color Theme"), "LIGHT");
    // The first LIGHT comes from the manager's creation, the other two from the switches.
    EXPECT_EQ(announced, (std::vector<Color>{LIGHT, DARK, LIGHT}));
}

class ThemeOnGameScreenTest : public testsupport::GameSceneFixture {};

TEST_F(ThemeOnGameScreenTest, ASwitchRecoloursEmptyCellsAndLevelNumbers) {
    StartPlaying();
    SetPipeline({{4, CardType::STANDARD}, {5, CardType::OBSTACLE}});
    auto* manager = SceneObject::Create("Themes")->AddComponent<ColorThemeManager>();
    Put(1, 1, 7);
    Put(3, 1, 9, CardType::OBSTACLE);
    Put(1, 4, 3, CardType::STRIPE_V);
    Refresh();
    auto* pipeCard = PipeLineController::elementsList.at(0).get();
    auto* pipeObstacle = PipeLineController::elementsList.at(1).get();
    // Held as references, so the checks below read the live colour after each switch.
    const engine::Text& obstacle = *Cell(3, 1)->parts().levelText;
    const engine::Text& stripe = *Cell(1, 4)->parts().levelText;
    ASSERT_EQ(obstacle.color, DARK) << "see-through faces carry their number in the light theme's ink";
    // SwitchTheme toggles, so this order relies on starting in light: the first pass reaches dark,
    // the second returns to light.
    for (Color theme : {DARK, LIGHT}) {
        SCOPED_TRACE(theme == DARK ? "to dark" : "to light");
        // Ink is the opposite theme's colour: in the dark theme an obstacle's number is LIGHT,
        // while the number on a standard card is DARK.
        const Color ink = theme == DARK ? LIGHT : DARK;
        manager->SwitchTheme();
        // Re-inked at once, with no frame in the old ink or the level colour.
        for (int frame = 0; frame < 18; ++frame) {
            // Checked before the frame is stepped, so frame 0 sees the colour right after the
            // switch. Eighteen frames of 1/60 s then cover 0.3 s, which also gives the colours
            // checked after the loop time to settle.
            EXPECT_EQ(obstacle.color, ink) << "frame " << frame;
            EXPECT_EQ(stripe.color, ink) << "frame " << frame;
            EXPECT_EQ(pipeObstacle->parts().levelText->color, ink) << "frame " << frame;
            platform.StepFrame();
        }
        EXPECT_EQ(Cell(2, 2)->parts().emptyBackgroundImage->color, theme);
        EXPECT_EQ(Cell(2, 2)->parts().backgroundImage->color, theme);
        EXPECT_EQ(Cell(1, 1)->parts().levelText->color, theme);
        EXPECT_EQ(Cell(1, 1)->parts().levelText->text, "7");
        EXPECT_EQ(pipeCard->parts().levelText->color, theme);
        EXPECT_EQ(obstacle.text, "9");
        EXPECT_EQ(Cell(3, 1)->parts().backgroundImage->color, CardElementController::LevelColor(9))
            << "the face keeps its level colour";
    }
}

TEST_F(ColorThemeTest, ThemedGraphicsBlendToTheNewColourAndCatchUpWhenShown) {
    auto* manager = CreateManager();
    auto* object = SceneObject::Create("Label");
    auto* image = object->AddComponent<engine::Image>();
    // Green is neither theme's colour, so finding LIGHT later proves the controller wrote it.
    image->color = Color{0, 1, 0};
    auto* changer = object->AddComponent<ColorThemeChangerController>();
    platform.StepFrame();
    EXPECT_EQ(image->color, LIGHT) << "takes the theme when it starts";

    manager->SwitchTheme();
    platform.StepSeconds(0.15);
    // Red alone is enough to place the blend between its ends, as LIGHT has more of it than DARK.
    // The blend must still be running at 0.15 s and be over by 0.35 s.
    EXPECT_GT(image->color.r, DARK.r);
    EXPECT_LT(image->color.r, LIGHT.r) << "half way through the blend";
    platform.StepSeconds(0.2);
    EXPECT_EQ(image->color, DARK);

    object->SetActive(false);
    manager->SwitchTheme();
    EXPECT_EQ(image->color, DARK) << "hidden graphics are left alone";
    object->SetActive(true);
    // No frame is stepped after SetActive, so the catching up has to happen within the activation
    // itself, without a blend.
    EXPECT_EQ(image->color, LIGHT) << "and catch up at once when shown";

    changer->blockColorChange = true;
    manager->SwitchTheme();
    // Longer than the blend checked above, so an unchanged picture cannot just be one still on its
    // way.
    platform.StepSeconds(0.5);
    EXPECT_EQ(image->color, LIGHT) << "a blocked graphic keeps its colour";
    EXPECT_EQ(changer->animationColor, DARK) << "but remembers the theme";

    SceneObject::Destroy(object);
    platform.StepFrame();
    manager->SwitchTheme();  // must not reach the destroyed controller
    // This test never calls Listen, so a remaining listener would be the destroyed controller's.
    EXPECT_EQ(ColorThemeManager::OnColorThemeChangedEvent.ListenerCount(), 0u);
}

// The board behind the cells is its theme's own colour, not a veil of ink
// over the background, whatever strength the picture was given.
TEST_F(ColorThemeTest, ABoardTintTakesTheBoardColourOfEachTheme) {
    auto* object = SceneObject::Create("BoardBacking");
    auto* image = object->AddComponent<engine::Image>();
    // Kept inactive until board and alpha are set, so that the tint's first colouring on
    // activation already uses them.
    object->SetActive(false);
    auto* tint = object->AddComponent<ThemeTintController>();
    tint->board = true;
    tint->alpha = 0.06f;
    object->SetActive(true);
    EXPECT_EQ(image->color, ColorThemeManager::LIGHT_BOARD_COLOR) << "without a manager, the light board";
    auto* manager = CreateManager();
    manager->ChangeTheme(manager->darkTheme);
    EXPECT_EQ(image->color, ColorThemeManager::DARK_BOARD_COLOR);
    manager->SwitchTheme();
    EXPECT_EQ(image->color, ColorThemeManager::LIGHT_BOARD_COLOR);
}

TEST_F(ColorThemeTest, WithoutAManagerATextTakesItsDefaultColour) {
    auto* object = SceneObject::Create("Title");
    auto* text = object->AddComponent<engine::Text>();
    auto* changer = object->AddComponent<ColorThemeChangerController>();
    changer->defaultColor = Color{0.2f, 0.4f, 0.6f};
    platform.StepFrame();
    EXPECT_EQ(text->color, changer->defaultColor);
    // The colour must be there when the call returns, as no frame is stepped before the check.
    changer->UpdateColor(Color::Black(), 0);
    EXPECT_EQ(text->color, Color::Black()) << "no duration, no blend";
}

TEST_F(ColorThemeTest, TypeRevealFlagsAreStoredPerType) {
    EXPECT_FALSE(CardTypeModel::GetCardTypeRevealed(CardType::OBSTACLE));
    EXPECT_TRUE(engine::Prefs::HasKey("BLOCK TYPE REVEAL - OBSTACLE")) << "a first ask stores the flag";
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Prefs::GetInt("BLOCK TYPE REVEAL - OBSTACLE", -1), 0);

    CardTypeModel::SetCardTypeRevealed(CardType::OBSTACLE);
    // Closing the store makes the next question read the flag back from what was saved.
    engine::Prefs::Close();
    EXPECT_TRUE(CardTypeModel::GetCardTypeRevealed(CardType::OBSTACLE));
    EXPECT_FALSE(CardTypeModel::GetCardTypeRevealed(CardType::STRIPE_H)) << "each type has its own flag";
    EXPECT_EQ(CardTypeModel::RevealKey(CardType::NULL_), "BLOCK TYPE REVEAL - NULL");

    engine::Prefs::SetInt("BLOCK TYPE REVEAL - BOMB", 2);
    EXPECT_FALSE(CardTypeModel::GetCardTypeRevealed(CardType::BOMB)) << "only a stored 1 counts";
}

}  // namespace
