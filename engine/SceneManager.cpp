/*
 * Keeps a table of scenes by name and carries out the switches between them. A load at once only
 * records its name as pending, while an asynchronous one joins a list. Update does the building
 * for both, so the current screen stays whole until then. The functions share one State, which
 * also holds the roots that outlive a switch.
 */
#include "engine/SceneManager.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Statics.h"
#include "engine/World.h"

namespace engine {
namespace {

struct Entry {
    SceneManager::Builder builder;
    SceneManager::Preparation preparation;
};

struct State {
    std::map<std::string, Entry> scenes;
    std::string active;
    std::string pending;  // a switch asked for this frame
    std::vector<std::shared_ptr<AsyncOperation>> loading;
    std::vector<ObjectRef> kept;
};
// Created on first use and not deleted, so code running during static setup or at exit can still
// reach it.
State& S() {
    static State* s = new State();
    return *s;
}
// Running this empties everything together, scene registrations included, so scenes must be
// registered again before the next load.
const bool kReset = Statics::Register([] { S() = State{}; });

// A preparation that never says it is done would hold a load at once forever.
constexpr int kMaxStepsAtOnce = 100000;

// A ref whose object is gone gives null and matches no live root, so stale entries do no harm
// here.
bool IsKept(const SceneObject* root) {
    for (auto& ref : S().kept)
        if (ref.get() == root) return true;
    return false;
}

void LogUnknown(const std::string& name) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
}

void DestroyAllBut(const std::vector<ObjectRef>& spared) {
    // Gathered first, because destroying a root takes it out of the list being walked.
    std::vector<SceneObject*> doomed;
    for (auto& root : World::Get().roots()) {
        bool spare = IsKept(root.get()) || std::any_of(spared.begin(), spared.end(), [&](const ObjectRef& r) {
                         return r.get() == root.get();
                     });
        if (!spare) doomed.push_back(root.get());
    }
    for (auto* root : doomed) SceneObject::DestroyImmediate(root);
}

void Build(const std::string& name, LoadSceneMode mode) {
    State& s = S();
    auto it = s.scenes.find(name);
    if (it == s.scenes.end()) return;
    if (mode == LoadSceneMode::Single) {
        DestroyAllBut({});
        // Set before the builder runs, so a builder that asks for the active scene gets its own
        // name.
        s.active = name;
    }
    SceneManager::Builder builder = it->second.builder;  // the builder may register scenes itself
    if (builder) builder();
}

// A held single-scene load: its roots are made now, inactive, behind the screen.
void BuildAhead(const std::string& name, std::vector<ObjectRef>& roots) {
    auto it = S().scenes.find(name);
    if (it == S().scenes.end()) return;
    SceneManager::Builder builder = it->second.builder;
    // The refs own nothing, so Update can later tell whether any of these roots has been
    // destroyed.
    roots = World::Get().BuildInactive([&] {
        if (builder) builder();
    });
}

}  // namespace

// Registering a name again replaces its entry. A load under way keeps its old stepper but finds
// its builder by name, so it builds with the new one if that hasn't run yet.
void SceneManager::Register(const std::string& name, Builder builder, Preparation preparation) {
    S().scenes[name] = Entry{std::move(builder), std::move(preparation)};
}

bool SceneManager::Exists(const std::string& name) { return S().scenes.count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
    auto it = S().scenes.find(name);
    if (it == S().scenes.end()) {
        LogUnknown(name);
        return false;
    }
    if (it->second.preparation) {
        std::function<float()> step = it->second.preparation();
        int steps = 0;
        while (step && step() < 1.0f)
            if (++steps == kMaxStepsAtOnce) {
                Log::Warning("Scene '" + name + "': its preparation never finished; building it anyway");
                break;
            }
    }
    // A second call before the next Update overwrites this, so the last request wins.
    S().pending = name;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto it = S().scenes.find(name);
    if (it == S().scenes.end()) {
        LogUnknown(name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    op->mode_ = mode;
    if (it->second.preparation) op->step_ = it->second.preparation();
    S().loading.push_back(op);
    return op;
}

const std::string& SceneManager::activeScene() { return S().active; }

void SceneManager::DontDestroyOnLoad(SceneObject* root) {
    if (!root) return;
    // Stores the topmost ancestor at the time of the call, so passing a child keeps its whole
    // tree.
    S().kept.emplace_back(root->Root());
}

void SceneManager::Update() {
    State& s = S();
    std::string target = s.pending;
    // Cleared before any builder runs, so a LoadScene made by a builder waits for the next Update
    // instead of being lost.
    s.pending.clear();
    // Builders and preparations may start loads of their own.
    std::vector<std::shared_ptr<AsyncOperation>> loading = s.loading;
    std::vector<std::shared_ptr<AsyncOperation>> finished;
    bool switching = !target.empty();
    for (auto& op : loading) {
        if (op->progress_ < 0.9f) {
            if (op->step_) {
                // A stepper that returns 0.5 shows as progress 0.45; only a full 1 brings the load
                // to its hold point at 0.9.
                float done = std::clamp(op->step_(), 0.0f, 1.0f);
                op->progress_ = 0.9f * done;
                if (done >= 1.0f) op->step_ = nullptr;
            } else {
                op->progress_ = std::min(0.9f, op->progress_ + 0.9f / DEFAULT_LOAD_FRAMES);
            }
        }
        if (op->progress_ >= 0.9f && !op->allowSceneActivation && op->mode_ == LoadSceneMode::Single &&
            !op->builtAhead_) {
            op->builtAhead_ = true;
            BuildAhead(op->scene_, op->roots_);
        }
        if (op->progress_ < 0.9f || !op->allowSceneActivation) continue;
        if (op->mode_ == LoadSceneMode::Single) {
            if (switching) continue;  // one screen change a frame; this one waits
            switching = true;
        }
        finished.push_back(op);
    }
    // Goes before the finished operations, which are all additive in this case, so their roots
    // join the new scene instead of being destroyed by it.
    if (!target.empty()) Build(target, LoadSceneMode::Single);
    for (auto& op : finished) {
        // Roots built ahead are switched in whole; if a screen change since
        // took any of them, the scene is built again as at once.
        bool whole = op->builtAhead_ && std::all_of(op->roots_.begin(), op->roots_.end(),
                                                    [](const ObjectRef& r) { return r.get() != nullptr; });
        if (whole) {
            DestroyAllBut(op->roots_);
            s.active = op->scene_;
            World::ActivateRoots(op->roots_);
        } else {
            for (const ObjectRef& r : op->roots_)
                if (SceneObject* root = r.get()) SceneObject::DestroyImmediate(root);
            Build(op->scene_, op->mode_);
        }
        // Marked done only after the build, so code run by the builder still sees the load as
        // unfinished.
        op->progress_ = 1;
        op->done_ = true;
        std::erase(s.loading, op);
    }
}

}  // namespace engine
