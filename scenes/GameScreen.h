#pragma once
// The whole game screen: the board scene plus the flow (game manager, save
// store, tween host) wired together. This is what the app and the
// end-to-end tests build.
#include <optional>

#include "scenes/GameScene.h"

namespace game {

class GameManager;
class StorageManager;

struct GameScreen {
    GameScene scene;
    GameManager* manager = nullptr;
    StorageManager* storage = nullptr;

    // The manager starts with the next frame, as a loaded screen's does:
    // the menu, or the tutorial on a first start.
    static std::optional<GameScreen> Build(const GameSceneSettings& settings = {});
};

}  // namespace game
