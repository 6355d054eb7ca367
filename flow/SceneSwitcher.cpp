/*
 * Turns screen values into registered names and has the scene manager load them, either directly
 * or through a coroutine. Background requests create the switcher when there is none and run on
 * it, because it is kept across screen changes. The coroutine publishes its handle in SceneModel
 * only after the wait. Whoever asked without autoSwitch has to set allowSceneActivation on that
 * handle later to show the screen.
 */
#include "flow/SceneSwitcher.h"

#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/SceneObject.h"
#include "engine/Statics.h"
#include "flow/SceneModel.h"

namespace game {

using engine::AsyncOperation;
using engine::LoadSceneMode;
using engine::Routine;
using engine::RoutineHandle;
using engine::SceneManager;

SceneSwitcher* SceneSwitcher::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { SceneSwitcher::instance = nullptr; });

// The screen's registered name; empty, after an error naming the value, for
// a value outside the enumeration.
std::string NameOf(SceneEnum scene) {
    if (!IsDefined(scene)) {
        engine::Log::Error("SceneSwitcher: there is no screen number " + ToString(scene));
        return "";
    }
    return ToString(scene);
}

// Starts a held background load; null (the scene manager names the screen
// in its error) when the screen is unknown.
std::shared_ptr<AsyncOperation> StartHeld(SceneEnum scene, LoadSceneMode mode) {
    std::string name = NameOf(scene);
    if (name.empty()) return nullptr;
    auto op = SceneManager::LoadSceneAsync(name, mode);
    // Held right from the start: a quick load could otherwise activate its screen before the
    // routine has stored the handle.
    if (op) op->allowSceneActivation = false;
    return op;
}

// A load whose activation is held stops at 0.9, so waiting for full completion would never end. A
// null handle counts as not held, which also ends a wait.
bool Held(const std::shared_ptr<AsyncOperation>& op) { return op && op->progress() < 0.9f; }
}  // namespace

SceneSwitcher* SceneSwitcher::GetInstance() {
    // Awake sets instance while the component is being added, and the return below depends on
    // that.
    if (!instance) engine::SceneObject::Create("SceneSwitcher")->AddComponent<SceneSwitcher>();
    return instance;
}

void SceneSwitcher::Awake() {
    if (instance && instance != this) {
        engine::Log::Warning("A second SceneSwitcher is ignored");
        return;
    }
    instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
}

void SceneSwitcher::OnDestroy() {
    // The test matters for an ignored second switcher, whose end must not clear the pointer to the
    // active one.
    if (instance == this) instance = nullptr;
}

void SceneSwitcher::LoadScene(SceneEnum scene) {
    std::string name = NameOf(scene);
    if (!name.empty()) SceneManager::LoadScene(name);
}

RoutineHandle SceneSwitcher::LoadScenes(SceneEnum scene, SceneEnum additiveScene) {
    return LoadSceneAdditive(scene, additiveScene, true);
}

RoutineHandle SceneSwitcher::LoadSceneAdditive(SceneEnum scene, SceneEnum additiveScene, bool autoSwitch) {
    return GetInstance()->StartRoutine(LoadPair(scene, additiveScene, autoSwitch));
}

RoutineHandle SceneSwitcher::LoadMenuSceneAsyncStatic(bool autoSwitch) {
    SceneEnum menu = engine::PlatformInfo::isPhone() ? SceneEnum::MenuScene : SceneEnum::MenuSceneHTML5;
    return Background(menu, Slot::Menu, autoSwitch);
}

// Takes MenuScene on every platform, unlike LoadMenuSceneAsyncStatic.
RoutineHandle SceneSwitcher::LoadMenuSceneAsync(bool autoSwitch) {
    return Background(SceneEnum::MenuScene, Slot::Menu, autoSwitch);
}

RoutineHandle SceneSwitcher::LoadGameSceneAsyncStatic(bool autoSwitch) {
    return Background(SceneEnum::GameScene, Slot::Game, autoSwitch);
}

RoutineHandle SceneSwitcher::LoadGameSceneAsync(bool autoSwitch) {
    return Background(SceneEnum::GameScene, Slot::Game, autoSwitch);
}

RoutineHandle SceneSwitcher::Background(SceneEnum scene, Slot slot, bool autoSwitch) {
    return GetInstance()->StartRoutine(LoadInBackground(scene, slot, autoSwitch));
}

Routine SceneSwitcher::LoadInBackground(SceneEnum scene, Slot slot, bool autoSwitch) {
    auto op = StartHeld(scene, LoadSceneMode::Single);
    // A load that could not start leaves SceneModel as it was, so a handle from an earlier load
    // may still be there.
    if (!op) co_return;
    while (Held(op)) co_await engine::WaitForFrame();
    (slot == Slot::Menu ? SceneModel::menuScene : SceneModel::gameScene) = op;
    // Follows the latest load of either slot. Both handles are stored before activation is
    // allowed, so the incoming screen can find them.
    SceneModel::asyncLoadedScene = op;
    if (autoSwitch) op->allowSceneActivation = true;
}

Routine SceneSwitcher::LoadPair(SceneEnum scene, SceneEnum additiveScene, bool autoSwitch) {
    auto first = StartHeld(scene, LoadSceneMode::Single);
    auto second = StartHeld(additiveScene, LoadSceneMode::Additive);
    if (!first || !second) co_return;
    while (Held(first) && Held(second)) co_await engine::WaitForFrame();
    SceneModel::menuScene = first;
    SceneModel::gameScene = second;
    SceneModel::asyncLoadedScene = first;
    if (autoSwitch) first->allowSceneActivation = true;
}

}  // namespace game
