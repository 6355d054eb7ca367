// The HUD around the board: the theme-coloured background, the pause button
// right above the board, the top-colour and tutorial texts between the
// pipeline and the pause button, and the game-over panel with its restart
// and the row that posts the result to the leaderboard.
#include "board/GameBoardController.h"
#include "cards/ColorThemeChangerController.h"
#include "cards/ColorsModel.h"
#include "engine/UI.h"
#include "flow/GameManager.h"
#include "scenes/LeaderboardDialogScene.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "tutorial/TutorialTextController.h"
#include "ui/GameOverClassicDialogController.h"
#include "ui/PauseButtonController.h"
#include "ui/ThemeTintController.h"
#include "ui/TopColorTextController.h"
#include "ui/TopColorTransitionController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

namespace {

constexpr float GAME_OVER_TITLE_Y = 400;
constexpr float GAME_OVER_RESULT_Y = -300;
constexpr float PLAY_AGAIN_Y = -540;
constexpr float LEADERBOARD_POSTING_Y = -810;

SceneObject* BuildBackground(SceneObject* canvas) {
    SceneObject* background = Cover("Background", canvas);
    background->SetAsFirstSibling();
    background->SetActive(false);
    AddImage(background, "", engine::Color::White());
    background->AddComponent<ColorThemeChangerController>();
    background->SetActive(true);
    return background;
}

// Empty cells wear the theme colour, as the background does: a faint panel
// of ink behind the grid shows where they are.
void BuildBoardBacking(GameScene& scene) {
    GameBoardController* board = scene.board;
    engine::Vector2 grid{board->cardSize.x * static_cast<float>(board->columns),
                         board->cardSize.y * static_cast<float>(board->rows)};
    // Beside the board area, not in it: the board clears its area's children on its first build.
    SceneObject* backing = Node("BoardBacking", scene.canvas, scene.holder->anchoredPosition, grid + engine::Vector2{28, 28});
    backing->SetSiblingIndex(scene.holder->GetSiblingIndex());
    AddImage(backing, "", engine::Color::White());
    backing->SetActive(false);
    auto* tint = backing->AddComponent<ThemeTintController>();
    tint->opaqueMix = true;
    tint->alpha = 0.06f;
    backing->SetActive(true);
}

PauseButtonController* BuildPauseButton(SceneObject* o) {
    o->SetActive(false);
    AddImage(o, "circle", engine::Color::White(), true);
    // The button wears the game's top colour.
    auto* follower = o->AddComponent<TopColorTransitionController>();
    follower->defaultColor = ColorsModel::GetColorByLevel(1);
    o->AddComponent<engine::Button>();
    auto* pause = o->AddComponent<PauseButtonController>();
    pause->action = [] {
        if (auto* manager = GameManager::GetInstance()) manager->PauseButtonHandler();
    };
    for (float x : {-17.0f, 17.0f}) {
        SceneObject* bar = Node(x < 0 ? "BarLeft" : "BarRight", o, {x, 0}, {20, 64});
        AddImage(bar, "rounded", engine::Color::White());
        FollowTheme(bar, false);
    }
    o->SetActive(true);
    return pause;
}

TopColorTextController* BuildTopColorText(SceneObject* holders) {
    SceneObject* o = Node("TopColorText", holders, {0, 0}, {460, 200});
    o->SetActive(false);
    auto* text = o->AddComponent<engine::Text>();
    text->fontSize = HEADING_SIZE;
    text->bold = true;
    auto* controller = o->AddComponent<TopColorTextController>();
    o->SetActive(true);
    return controller;
}

TutorialTextController* BuildTutorialText(SceneObject* holders) {
    SceneObject* o = Node("TutorialText", holders, {0, 0}, {470, 330});
    o->SetActive(false);
    auto* text = o->AddComponent<engine::Text>();
    text->fontSize = 38;
    text->bold = true;
    FollowTheme(o, true);
    auto* controller = o->AddComponent<TutorialTextController>();
    o->SetActive(true);
    return controller;
}

// A theme-coloured plate that keeps a text readable over the board.
SceneObject* Plate(const char* name, SceneObject* parent, float y, engine::Vector2 size) {
    SceneObject* plate = Node(name, parent, {0, y}, size);
    AddImage(plate, "rounded", engine::Color::White());
    FollowTheme(plate, false, 0.94f);
    return plate;
}

void BuildGameOverPanel(SceneObject* canvas, HudParts& hud) {
    SceneObject* panel = Cover("GameOverPanel", canvas);
    panel->SetActive(false);
    SceneObject* titlePlate = Plate("TitlePlate", panel, GAME_OVER_TITLE_Y, {640, 150});
    Label("Title", titlePlate, "Game over", 80, {0, 0}, {640, 150}, true);

    SceneObject* resultPlate = Plate("ResultPlate", panel, GAME_OVER_RESULT_Y, {760, 210});
    engine::Text* name = Label("ColorName", resultPlate, "", HEADING_SIZE, {0, 40}, {740, 90}, true);
    engine::Text* caption = Label("LevelCaption", resultPlate, "Level", BODY_SIZE, {-110, -50}, {200, 70});
    caption->alignment = engine::TextAnchor::MiddleRight;
    engine::Text* level = Label("Level", resultPlate, "", BODY_SIZE, {110, -50}, {200, 70}, true);
    level->alignment = engine::TextAnchor::MiddleLeft;

    auto* controller = panel->AddComponent<GameOverClassicDialogController>();
    controller->colorNameText = name;
    controller->blockLevel = level;
    controller->leaderboardContent = panel;
    BuildLeaderboardPosting(panel, LEADERBOARD_POSTING_Y, controller);
    panel->localScale = {0, 0, 1};
    panel->SetActive(true);
    hud.gameOverPanel = panel;
    hud.gameOver = controller;

    ButtonParts again = MakeButton(buttons::PLAY_AGAIN, canvas, "Play again", {0, PLAY_AGAIN_Y}, {560, 150},
                                   ButtonStyle::Primary, [] {
                                       if (auto* manager = GameManager::GetInstance()) manager->Restart(false);
                                   });
    again.object->localScale = {0, 0, 1};
    hud.restartButton = again.object;
}

}  // namespace

HudParts BuildHud(GameScene& scene) {
    HudParts hud;
    hud.background = BuildBackground(scene.canvas);
    BuildBoardBacking(scene);
    hud.pauseButton = BuildPauseButton(scene.pauseButton);
    hud.topColorText = BuildTopColorText(scene.textHoldersContent);
    hud.tutorialText = BuildTutorialText(scene.textHoldersContent);
    BuildGameOverPanel(scene.canvas, hud);
    return hud;
}

}  // namespace game
