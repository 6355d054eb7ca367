#pragma once
// Builds the game screen's scene objects: the root canvas, the board area,
// the spare-cell pool, the pipeline and the places of the pause button and
// the top texts. Later screens add their parts to the same build.
#include <optional>

#include "engine/SceneObject.h"

namespace game {

class GameBoardController;
class PipeLineController;

struct GameSceneSettings {
    int rows = 4;
    int columns = 4;
    // Spare cells for slides: at least one less than the longer line.
    int poolCardsToCreate = 3;
    // The board area before the layout fits it to the canvas.
    engine::Vector2 boardAreaSize{980, 1300};
};

struct GameScene {
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* holder = nullptr;     // the board area, parent of the cells
    engine::SceneObject* slidePool = nullptr;  // parent of the spare cells
    engine::SceneObject* pipelineObject = nullptr;
    engine::SceneObject* pipelineHolder = nullptr;
    engine::SceneObject* pauseButton = nullptr;
    engine::SceneObject* textHoldersContent = nullptr;
    GameBoardController* board = nullptr;
    PipeLineController* pipeline = nullptr;

    // Nothing is built, and the reason is logged as an error, when the
    // settings cannot make a playable board.
    static std::optional<GameScene> Build(const GameSceneSettings& settings = {});
};

}  // namespace game
