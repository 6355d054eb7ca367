#pragma once
// Loads screens by name, at once or in the background. A background load is
// a routine on the switcher: it starts the load with activation held, reads
// the progress once a frame until the load is at its hold point (90 %),
// keeps the handle in SceneModel and, when asked to switch by itself, lets
// the screen through. The switcher outlives every screen change.
#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "flow/SceneEnum.h"

namespace game {

class SceneSwitcher : public engine::Component {
public:
    static SceneSwitcher* instance;
    // The switcher, made (and kept across screen changes) if there is none yet.
    static SceneSwitcher* GetInstance();

    static void LoadScene(SceneEnum scene);
    // LoadSceneAdditive(scene, additiveScene, true).
    static engine::RoutineHandle LoadScenes(SceneEnum scene, SceneEnum additiveScene);
    // Both in the background, `additiveScene` joining `scene` when it comes
    // through; menuScene holds the first, gameScene the second.
    static engine::RoutineHandle LoadSceneAdditive(SceneEnum scene, SceneEnum additiveScene, bool autoSwitch);
    // The phone menu on phones, the HTML5 one elsewhere.
    static engine::RoutineHandle LoadMenuSceneAsyncStatic(bool autoSwitch);
    static engine::RoutineHandle LoadMenuSceneAsync(bool autoSwitch);
    static engine::RoutineHandle LoadGameSceneAsyncStatic(bool autoSwitch);
    static engine::RoutineHandle LoadGameSceneAsync(bool autoSwitch);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    enum class Slot { Menu, Game };
    static engine::RoutineHandle Background(SceneEnum scene, Slot slot, bool autoSwitch);
    static engine::Routine LoadInBackground(SceneEnum scene, Slot slot, bool autoSwitch);
    static engine::Routine LoadPair(SceneEnum scene, SceneEnum additiveScene, bool autoSwitch);
};

}  // namespace game
