#pragma once
// The handles of screens loaded in the background. Each is empty until its
// load has reached its hold point (90 %), and outlives the screen that
// started it, so the next screen can let it through.
#include <memory>

#include "engine/SceneManager.h"

namespace game {

class SceneModel {
public:
    static std::shared_ptr<engine::AsyncOperation> gameScene;
    static std::shared_ptr<engine::AsyncOperation> menuScene;
    static std::shared_ptr<engine::AsyncOperation> asyncLoadedScene;
};

}  // namespace game
