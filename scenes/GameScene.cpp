/*
 * Checks the settings, then builds the game canvas, the empty nodes for its areas, and the board
 * and pipeline controllers that use those nodes. The nodes come first because the controllers are
 * given pointers to them. Each controller is added to an inactive object, filled in and then
 * activated, the board before the pipeline. The result is a plain set of pointers to objects under
 * the canvas, so copying it copies no scene object.
 */
#include "scenes/GameScene.h"

#include "board/GameBoardController.h"
#include "cards/CardElementTemplate.h"
#include "cards/PipeLineController.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/UI.h"
#include "persistence/StorageManager.h"
#include "scenes/UiKit.h"

namespace game {
namespace {
constexpr engine::Vector2 REFERENCE_RESOLUTION{1080, 1920};
// Heights are measured from the canvas centre. At its default 1300 the board area spans -770 to
// 530, and the 320-high pipeline at 760 spans 600 to 920, which leaves 70 between them.
constexpr float BOARD_AREA_Y = -120;
constexpr float TOP_ROW_Y = 760;
}  // namespace

std::optional<GameScene> GameScene::Build(const GameSceneSettings& settings) {
    // An empty string means the settings are usable. Checked before any object is created, so a
    // refusal leaves nothing to clean up.
    std::string problem = GameBoardController::CheckSettings(settings.rows, settings.columns, settings.poolCardsToCreate);
    if (!problem.empty()) {
        engine::Log::Error(problem + "; the game screen is not built");
        return std::nullopt;
    }
    using namespace engine;
    GameScene scene;
    scene.canvas = SceneObject::Create("GameCanvas");
    scene.canvas->AddComponent<Canvas>();
    auto* scaler = scene.canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = REFERENCE_RESOLUTION;
    // A screen wider than the layout (a tablet's 3:4) fits its height, so the
    // top row and the board stay on it; taller ones fit the width.
    if (engine::Screen::width() * REFERENCE_RESOLUTION.y > engine::Screen::height() * REFERENCE_RESOLUTION.x)
        scaler->matchWidthOrHeight = 1;
    // Applied after the match is chosen. A 1536 by 2048 screen compares 2949120 with 2211840 and
    // fits the height; 1080 by 2400 compares 2073600 with 2592000 and keeps the scaler's default.
    scaler->Apply();

    scene.holder = uikit::Node("Board", scene.canvas, {0, BOARD_AREA_Y}, settings.boardAreaSize);
    scene.slidePool = uikit::Node("SlidePool", scene.canvas, {0, BOARD_AREA_Y}, {0, 0});
    scene.pipelineObject = uikit::Node("Pipeline", scene.canvas, {0, TOP_ROW_Y}, {240, 320});
    scene.pipelineHolder = uikit::Node("Holder", scene.pipelineObject, {0, 0}, {0, 0});
    scene.pauseButton = uikit::Node("PauseButton", scene.canvas, {0, TOP_ROW_Y}, {160, 160});
    scene.textHoldersContent = uikit::Node("TextHolders", scene.canvas, {0, TOP_ROW_Y}, {480, 200});

    // Components wake up once their settings are in, as a loaded scene's do.
    SceneObject* boardObject = SceneObject::Create("GameBoard", scene.canvas);
    boardObject->SetActive(false);
    scene.board = boardObject->AddComponent<GameBoardController>();
    scene.board->rows = settings.rows;
    scene.board->columns = settings.columns;
    // A saved board may hold no more cards than this board has cells.
    StorageManager::SetBoardSize(settings.rows, settings.columns);
    scene.board->poolCardsToCreate = settings.poolCardsToCreate;
    scene.board->mainCanvas = scaler;
    scene.board->holder = scene.holder;
    scene.board->slidePool = scene.slidePool;
    scene.board->pipelineObject = scene.pipelineObject;
    scene.board->pauseButton = scene.pauseButton;
    scene.board->textHoldersContent = scene.textHoldersContent;
    scene.board->cardTemplate = CreateCardElement;
    // The board wakes here, before the pipeline has its controller, so its waking code cannot
    // count on one.
    boardObject->SetActive(true);

    // This node has been active since it was made, so it is switched off before the controller is
    // added.
    scene.pipelineObject->SetActive(false);
    scene.pipeline = scene.pipelineObject->AddComponent<PipeLineController>();
    scene.pipeline->holder = scene.pipelineHolder;
    scene.pipeline->cardTemplate = CreateCardElement;
    scene.pipelineObject->SetActive(true);
    return scene;
}

}  // namespace game
