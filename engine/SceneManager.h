#pragma once
// Named screens. A scene is a builder function that creates its root
// objects; loading one replaces every root except those kept across loads.
// An asynchronous load reports progress over frames and holds the switch
// until activation is allowed, so a splash can finish its own animation.
// A held load of a single scene builds its roots as soon as it is prepared,
// inactive behind the current screen (World::BuildInactive), so activation
// only swaps the roots and wakes the new ones.
//
// A scene may also have a preparation: the costly work it can do before its
// objects exist (reading data, warming caches, starting worker threads). An
// asynchronous load runs one step of it per frame while the old screen keeps
// drawing, and the load reaches its hold point only when the preparation is
// done. A load at once runs the whole preparation before the builder.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

class SceneObject;

enum class LoadSceneMode {
    Single,    // the new scene replaces every root not kept across loads
    Additive,  // the new scene's roots join the ones already there
};

class AsyncOperation {
public:
    float progress() const { return progress_; }  // 0.9 while held, 1 when done
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManager;
    std::string scene_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    std::function<float()> step_;  // the preparation's next step; its progress 0..1
    float progress_ = 0;
    bool done_ = false;
    // A held single-scene load builds its roots inactive behind the current
    // screen; activation then only swaps the roots.
    bool builtAhead_ = false;
    std::vector<ObjectRef> roots_;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Makes one load's stepper; each call of the stepper does one frame's
    // share of the work and returns how much is done, 0..1 (1 = finished).
    using Preparation = std::function<std::function<float()>()>;

    static void Register(const std::string& name, Builder builder, Preparation preparation = nullptr);
    static bool Exists(const std::string& name);
    // Switches at the end of the current frame. False for an unknown name.
    static bool LoadScene(const std::string& name);
    // Null for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // The last scene loaded in Single mode ("" before the first).
    static const std::string& activeScene();
    // Keeps a root object (and its children) across scene loads.
    static void DontDestroyOnLoad(SceneObject* root);

    // Frames an asynchronous load of a scene without a preparation takes to
    // reach its hold point: long enough for a splash to show progress, short
    // enough not to be noticed.
    static constexpr int DEFAULT_LOAD_FRAMES = 10;

    // The world calls this once per frame, after destroying objects.
    static void Update();
};

}  // namespace engine
