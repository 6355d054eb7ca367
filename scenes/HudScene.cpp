// The HUD around the board: the theme-coloured background, the pause button
// right above the board, the top-colour and tutorial texts between the
// pipeline and the pause button, the best colour under the board, the layer
// the merges' bursts play on, the tutorial's hints, and the game-over panel
// with its restart, its way to the menu and the row that posts the result
// to the leaderboard.
#include <algorithm>

#include "animation/FeedbackLayerController.h"
#include "board/GameBoardController.h"
#include "cards/ColorThemeChangerController.h"
#include "cards/ColorsModel.h"
#include "engine/UI.h"
#include "flow/GameManager.h"
#include "scenes/LeaderboardDialogScene.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "tutorial/TutorialHintController.h"
#include "tutorial/TutorialTextController.h"
#include "ui/BestLevelController.h"
#include "ui/BoardSurroundController.h"
#include "ui/DialogsManager.h"
#include "ui/GameOverClassicDialogController.h"
#include "ui/PauseButtonController.h"
#include "ui/ThemeTintController.h"
#include "ui/TopColorTextController.h"
#include "ui/TopColorTransitionController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

namespace {

constexpr float GAME_OVER_TITLE_Y = 385;
constexpr float GAME_OVER_RESULT_Y = -300;
constexpr float PLAY_AGAIN_Y = -540;
constexpr float LEADERBOARD_POSTING_Y = -810;
// Light enough that the final board reads through it, strong enough for the plates.
constexpr float GAME_OVER_VEIL_ALPHA = 0.45f;

// The pause button's half width and the air kept between it, the pipeline's
// cards and the colour name.
constexpr float PAUSE_HALF_WIDTH = 80;
constexpr float TOP_ROW_GAP = 22;
// The best colour's row sits at least this far under the board, the
// tutorial's progress this far over it.
constexpr float BEST_ROW_DROP = 110;
constexpr float PROGRESS_RISE = 52;

// Where the board's grid ends, in the canvas's units: its backing reaches
// half a margin further.
constexpr float BACKING_MARGIN = 28;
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
// of ink behind the grid shows where they are. Sized and placed with the
// best-colour row once the board has laid itself out.
SceneObject* BuildBoardBacking(GameScene& scene) {
    // Beside the board area, not in it: the board clears its area's children on its first build.
    SceneObject* backing = Node("BoardBacking", scene.canvas, scene.holder->anchoredPosition, {0, 0});
    backing->SetSiblingIndex(scene.holder->GetSiblingIndex());
    AddImage(backing, "", engine::Color::White());
    backing->SetActive(false);
    // The theme's own board colour, which empty cells stand out from.
    backing->AddComponent<ThemeTintController>()->board = true;
    backing->SetActive(true);
    return backing;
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

// The level over the name, never more: as wide as the room between the
// pipeline's cards and the pause button, the name sized to that width.
// Its width is set with the board's surroundings, once the board is laid out.
TopColorTextController* BuildTopColorText(SceneObject* holders) {
    SceneObject* o = Node("TopColorText", holders, {0, 0}, {0, 180});
    o->SetActive(false);
    auto* text = o->AddComponent<engine::Text>();
    text->fontSize = HEADING_SIZE;
    text->bold = true;
    auto* controller = o->AddComponent<TopColorTextController>();
    controller->maxFontSize = HEADING_SIZE;
    o->SetActive(true);
    return controller;
}

// "Best colour", a small card of it with its level, and its name, centred
// under the board: the band there would be empty otherwise.
SceneObject* BuildBestRow(GameScene& scene) {
    SceneObject* row = Node("BestRow", scene.canvas, {0, 0}, {1000, 100});
    engine::Text* caption = Label("Caption", row, "Best colour", SMALL_SIZE, {-270, 0}, {300, 90});
    caption->alignment = engine::TextAnchor::MiddleRight;
    SceneObject* card = Node("Card", row, {-72, 0}, {66, 88});
    engine::Image* swatch = AddImage(card, "rounded", engine::Color::White());
    engine::Text* level = Label("Level", card, "", SMALL_SIZE, {0, 0}, {66, 88}, true, false);
    FollowTheme(level->gameObject(), false);
    constexpr float NAME_WIDTH = 480;
    engine::Text* name = Label("Name", row, "", BODY_SIZE, {-10 + NAME_WIDTH / 2, 0}, {NAME_WIDTH, 90}, true);
    name->alignment = engine::TextAnchor::MiddleLeft;

    auto* best = scene.canvas->AddComponent<BestLevelController>();
    best->row = row;
    best->swatch = swatch;
    best->levelText = level;
    best->nameText = name;
    best->nameWidth = NAME_WIDTH;
    best->maxFontSize = BODY_SIZE;
    row->SetActive(false);
    return row;
}

// Over the board, under the panels: the merges' bursts; under the cards the
// tutorial's halo, and its "level N of 8" between the top row and the board.
SceneObject* BuildBoardOverlays(GameScene& scene) {
    SceneObject* layer = Cover("Feedback", scene.canvas);
    layer->AddComponent<FeedbackLayerController>();
    TutorialHintController* hint = TutorialHintController::Create(scene.canvas);
    // Under the cards, over their backing: the halo shows round the card it points at.
    hint->gameObject()->SetSiblingIndex(scene.holder->GetSiblingIndex());
    // Placed over the board with the board's surroundings.
    engine::Text* progress = Label("TutorialProgress", scene.canvas, "", BODY_SIZE, {0, 0}, {600, 76}, true);
    progress->SetEnabled(false);
    hint->progressText = progress;
    return progress->gameObject();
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
SceneObject* Plate(const char* name, SceneObject* parent, engine::Vector2 position, engine::Vector2 size) {
    SceneObject* plate = Node(name, parent, position, size);
    AddImage(plate, "rounded", engine::Color::White());
    FollowTheme(plate, false, 0.94f);
    return plate;
}

void BuildGameOverPanel(SceneObject* canvas, HudParts& hud) {
    SceneObject* panel = Cover("GameOverPanel", canvas);
    panel->SetActive(false);
    AddImage(panel, "", engine::Color::White());
    FollowTheme(panel, false, GAME_OVER_VEIL_ALPHA);
    SceneObject* titlePlate = Plate("TitlePlate", panel, {0, GAME_OVER_TITLE_Y}, {640, 190});
    Label("Title", titlePlate, "Game over", 80, {0, 28}, {640, 110}, true);
    // The news on a tab of the game's top colour, lettered like a card of it.
    SceneObject* newBest = Node("NewBest", titlePlate, {0, -52}, {300, 64});
    AddImage(newBest, "rounded", engine::Color::White());
    auto* newBestColour = newBest->AddComponent<TopColorTransitionController>();
    newBestColour->defaultColor = ColorsModel::GetColorByLevel(1);
    engine::Text* newBestText = Label("Caption", newBest, "New best!", SMALL_SIZE, {0, 0}, {300, 64}, true, false);
    FollowTheme(newBestText->gameObject(), false);
    newBest->SetActive(false);

    SceneObject* resultPlate = Plate("ResultPlate", panel, {0, GAME_OVER_RESULT_Y}, {760, 210});
    engine::Text* name = Label("ColorName", resultPlate, "", HEADING_SIZE, {0, 40}, {740, 90}, true);
    engine::Text* caption = Label("LevelCaption", resultPlate, "Level", BODY_SIZE, {-110, -50}, {200, 70});
    caption->alignment = engine::TextAnchor::MiddleRight;
    engine::Text* level = Label("Level", resultPlate, "", BODY_SIZE, {110, -50}, {200, 70}, true);
    level->alignment = engine::TextAnchor::MiddleLeft;

    auto* controller = panel->AddComponent<GameOverClassicDialogController>();
    controller->colorNameText = name;
    controller->blockLevel = level;
    controller->leaderboardContent = panel;
    controller->newBestBadge = newBest;
    BuildLeaderboardPosting(panel, LEADERBOARD_POSTING_Y, controller);
    // On a plate of its own: a soft button alone would let the board show through its caption.
    SceneObject* menuPlate = Plate("MenuPlate", panel, {290, PLAY_AGAIN_Y}, {280, 150});
    MakeButton(buttons::GAME_OVER_MENU, menuPlate, "Menu", {0, 0}, {280, 150}, ButtonStyle::Soft,
               [] { DialogsManager::ShowDialog(DialogId::MenuDialog, true); });
    panel->localScale = {0, 0, 1};
    panel->SetActive(true);
    hud.gameOverPanel = panel;
    hud.gameOver = controller;

    ButtonParts again = MakeButton(buttons::PLAY_AGAIN, canvas, "Play again", {-125, PLAY_AGAIN_Y}, {490, 150},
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
    SceneObject* backing = BuildBoardBacking(scene);
    hud.pauseButton = BuildPauseButton(scene.pauseButton);
    hud.topColorText = BuildTopColorText(scene.textHoldersContent);
    hud.tutorialText = BuildTutorialText(scene.textHoldersContent);
    SceneObject* bestRow = BuildBestRow(scene);
    SceneObject* progress = BuildBoardOverlays(scene);
    backing->SetActive(false);
    auto* surround = backing->AddComponent<BoardSurroundController>();
    surround->board = scene.board;
    surround->holder = scene.holder;
    surround->canvas = scene.canvas;
    surround->backing = backing;
    surround->backingMargin = BACKING_MARGIN;
    surround->bestRow = bestRow;
    surround->bestRowDrop = BEST_ROW_DROP;
    surround->topColorText = hud.topColorText;
    surround->topColorInset = PAUSE_HALF_WIDTH + TOP_ROW_GAP;
    surround->overBoard = progress;
    surround->overBoardRise = PROGRESS_RISE;
    backing->SetActive(true);
    BuildGameOverPanel(scene.canvas, hud);
    return hud;
}

}  // namespace game
