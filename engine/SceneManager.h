#pragma once
// Named screens. A scene is a builder function that creates its root
// objects; loading one replaces every root except those kept across loads.
// An asynchronous load reports progress over frames and holds the switch
// until activation is allowed, so a splash can finish its own animation.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;

class AsyncOperation {
public:
    float progress() const { return progress_; }  // 0.9 while held, 1 when done
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(const std::string& name, Builder builder);
    static bool Exists(const std::string& name);
    // Switches at the end of the current frame. False for an unknown name.
    static bool LoadScene(const std::string& name);
    // Null for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const std::string& activeScene();
    // Keeps a root object (and its children) across scene loads.
    static void DontDestroyOnLoad(SceneObject* root);

    // The world calls this once per frame, after destroying objects.
    static void Update();
};

}  // namespace engine
