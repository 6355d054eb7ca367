/*
 * Defines the shared load handles, which start out empty, and registers a reset that drops these
 * references so that no earlier load lingers.
 */
#include "flow/SceneModel.h"

#include "engine/Statics.h"

namespace game {

std::shared_ptr<engine::AsyncOperation> SceneModel::gameScene;
std::shared_ptr<engine::AsyncOperation> SceneModel::menuScene;
std::shared_ptr<engine::AsyncOperation> SceneModel::asyncLoadedScene;

namespace {
const bool kReset = engine::Statics::Register([] {
    SceneModel::gameScene.reset();
    SceneModel::menuScene.reset();
    SceneModel::asyncLoadedScene.reset();
});
}  // namespace

}  // namespace game
