#include "engine/SceneManager.h"

#include <map>
#include <set>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Statics.h"
#include "engine/World.h"

namespace engine {
namespace {

struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::string active;
    std::string pending;  // a switch asked for this frame
    std::vector<std::shared_ptr<AsyncOperation>> loading;
    std::vector<ObjectRef> kept;
};
State& S() {
    static State* s = new State();
    return *s;
}
const bool kReset = Statics::Register([] { S() = State{}; });

// Frames an asynchronous load takes to reach its hold point: long enough for
// a splash to show progress, short enough not to be noticed.
constexpr int kLoadFrames = 10;

bool IsKept(const SceneObject* root) {
    for (auto& ref : S().kept)
        if (ref.get() == root) return true;
    return false;
}

void Switch(const std::string& name) {
    State& s = S();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return;
    std::vector<SceneObject*> doomed;
    for (auto& root : World::Get().roots())
        if (!IsKept(root.get())) doomed.push_back(root.get());
    for (auto* root : doomed) SceneObject::DestroyImmediate(root);
    s.active = name;
    SceneManager::Builder builder = it->second;  // the builder may register scenes itself
    builder();
}

}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

bool SceneManager::Exists(const std::string& name) { return S().builders.count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    S().pending = name;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Exists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    S().loading.push_back(op);
    return op;
}

const std::string& SceneManager::activeScene() { return S().active; }

void SceneManager::DontDestroyOnLoad(SceneObject* root) {
    if (!root) return;
    S().kept.emplace_back(root->Root());
}

void SceneManager::Update() {
    State& s = S();
    std::string target = s.pending;
    s.pending.clear();
    std::vector<std::shared_ptr<AsyncOperation>> finished;
    for (auto& op : s.loading) {
        op->progress_ = std::min(0.9f, op->progress_ + 0.9f / kLoadFrames);
        if (op->progress_ >= 0.9f && op->allowSceneActivation && target.empty()) {
            target = op->scene_;
            finished.push_back(op);
        }
    }
    if (target.empty()) return;
    Switch(target);
    for (auto& op : finished) {
        op->progress_ = 1;
        op->done_ = true;
        std::erase(s.loading, op);
    }
}

}  // namespace engine
