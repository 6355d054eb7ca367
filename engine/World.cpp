#include "engine/World.h"

#include <algorithm>

#include "engine/Http.h"
#include "engine/Keyboard.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace engine {
namespace {
const bool kReset = Statics::Register([] { World::Get().Clear(); });
}

World& World::Get() {
    static World* world = new World();  // outlives every static that may touch it
    return *world;
}

std::vector<ObjectRef> World::BuildInactive(const std::function<void()>& build) {
    std::vector<ObjectRef> made;
    std::vector<ObjectRef>* outer = inactiveRoots_;
    inactiveRoots_ = &made;
    ++buildingInactive_;
    // Restores on return and on an exception alike, so after a nested build new roots go to the
    // outer build's list again.
    struct Restore {
        World& w;
        std::vector<ObjectRef>* outer;
        ~Restore() {
            --w.buildingInactive_;
            w.inactiveRoots_ = outer;
        }
    } restore{*this, outer};
    if (build) build();
    return made;
}

void World::ActivateRoots(const std::vector<ObjectRef>& roots) {
    // A ref that no longer resolves to an object is skipped.
    for (const ObjectRef& ref : roots)
        if (SceneObject* root = ref.get()) root->SetActive(true);
}

void World::AddRoot(std::unique_ptr<SceneObject> root) {
    root->parent_ = nullptr;
    roots_.push_back(std::move(root));
    MarkChangedUnder(roots_.back().get());  // a moved root may bring started components
}

// A component already in the current lists matters even if it has just been disabled, because its
// pointer is still in them. Generation 0 means nothing has been gathered yet, so an equal stamp
// proves nothing then.
bool World::Matters(const Component* c) const {
    if (c->listedIn_ == listGeneration_ && listGeneration_ != 0) return true;
    return c->started_ && c->enabled_ && !(c->updateIsEmpty_ && c->lateUpdateIsEmpty_);
}

bool World::MattersUnder(const SceneObject* o) const {
    for (auto& c : o->components_)
        if (Matters(c.get())) return true;
    // Below an inactive child nothing is listed, nor will this change list it.
    for (auto& child : o->children_)
        if (child->active_ && MattersUnder(child.get())) return true;
    return false;
}

void World::MarkChangedUnder(const SceneObject* o) {
    // When the versions already differ a gathering is due anyway, so the subtree walk is skipped.
    if (updatableVersion_ == structureVersion_ && MattersUnder(o)) MarkStructureChanged();
}

void World::MarkChangedFor(const Component* c) {
    if (updatableVersion_ == structureVersion_ && Matters(c)) MarkStructureChanged();
}

// Hands ownership to the caller, or returns null when the object is not a root. The pointer is
// moved out first, so the erase removes an empty slot and not the object.
std::unique_ptr<SceneObject> World::TakeRoot(SceneObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    roots_.erase(it);  // DetachFromParent has marked the lists if need be
    return owned;
}

void World::QueueStart(Component* c) { pendingStart_.emplace_back(c); }
void World::QueueDestroy(SceneObject* o) { destroyObjects_.emplace_back(o); }
void World::QueueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

void World::Tick(double unscaledDt) {
    Time::BeginFrame(unscaledDt);
    // Only root canvases map to the screen; their order does not matter here.
    for (auto& root : roots_)
        if (auto* scaler = root->GetComponent<CanvasScaler>()) scaler->Apply();
    Http::Poll();
    Keyboard::BeginFrame();
    pointers_.Dispatch();
    // Comes after replies and input, so a component their handlers queue can start and get its
    // first Update in this same tick.
    RunStarts();
    RunUpdates();
    Scheduler::Get().Tick();
    // Follows updates and routines, so what they queued for destruction is gone before the scene
    // manager runs.
    RunDestroys();
    SceneManager::Update();
}

void World::RunStarts() {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        MarkChangedFor(c);  // listed only when it has an Update or a LateUpdate
        c->Start();
    }
}

// Lists an object's own components before those of its children; an inactive object cuts off its
// whole subtree.
void World::CollectUpdatable(SceneObject* o) {
    if (!o->active_) return;
    for (auto& c : o->components_) {
        if (!c->enabled_ || !c->started_) continue;
        if (c->updateIsEmpty_ && c->lateUpdateIsEmpty_) continue;
        if (!c->updateIsEmpty_) updaters_.push_back(c.get());
        if (!c->lateUpdateIsEmpty_) lateUpdaters_.push_back(c.get());
        c->listedIn_ = listGeneration_;
    }
    for (auto& child : o->children_) CollectUpdatable(child.get());
}

void World::RunUpdates() {
    if (updatableVersion_ != structureVersion_) {
        updaters_.clear();
        lateUpdaters_.clear();
        // A new generation outdates every earlier listedIn_ stamp at once, without visiting the
        // components.
        ++listGeneration_;
        for (auto& root : roots_) CollectUpdatable(root.get());
        updatableVersion_ = structureVersion_;
    }
    // Destroy is deferred, so these pointers stay valid for the whole phase;
    // activity is checked again because an earlier Update may change it.
    // A change made during the phase takes effect from the next frame, as
    // when the lists were gathered afresh each frame. The phase walks
    // copies: nothing may clear the lists under it.
    updateScratch_ = updaters_;
    for (std::size_t i = 0; i < updateScratch_.size(); ++i)
        if (updateScratch_[i]->isActiveAndEnabled()) updateScratch_[i]->Update();
    updateScratch_ = lateUpdaters_;
    for (std::size_t i = 0; i < updateScratch_.size(); ++i)
        if (updateScratch_[i]->isActiveAndEnabled()) updateScratch_[i]->LateUpdate();
}

void World::RunDestroys() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            c->RunDestroyCallbacks();
            SceneObject* o = c->object_;
            auto& list = o->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            MarkChangedFor(c);
            o->ForgetLookups();  // its destructor must not be given itself
            if (it != list.end()) list.erase(it);
            o->ForgetLookups();
            o->RefreshHitKinds();
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) SceneObject::DestroyImmediate(o);
    }
}

std::vector<SceneObject*> World::RootsInDrawOrder() const {
    // A handful of roots, asked for by every frame: each one's order found
    // once, then an insertion sort, which keeps equal ones in their order.
    std::vector<std::pair<int, SceneObject*>> keyed;
    keyed.reserve(roots_.size());
    for (auto& r : roots_) {
        auto* canvas = r->GetComponent<Canvas>();
        keyed.emplace_back(canvas ? canvas->sortingOrder : 0, r.get());
    }
    for (std::size_t i = 1; i < keyed.size(); ++i)
        for (std::size_t j = i; j > 0 && keyed[j - 1].first > keyed[j].first; --j) std::swap(keyed[j - 1], keyed[j]);
    std::vector<SceneObject*> out;
    out.reserve(keyed.size());
    for (auto& [order, root] : keyed) out.push_back(root);
    return out;
}

SceneObject* World::Find(const std::string& path) const { return SceneObject::FindIn(roots_, path); }

bool World::HasActiveWork() const {
    return Scheduler::Get().RunningCount() > 0 || Http::Pending() > 0 || !pendingStart_.empty() || !destroyObjects_.empty() ||
           !destroyComponents_.empty() || pointers_.HasQueued() || pointers_.AnyPressed() ||
           Keyboard::HasQueued();
}

// Tests the same conditions as HasActiveWork except running routines, which report their own wake
// time; a condition added to one belongs in the other too.
double World::SecondsUntilWork() const {
    if (Http::Pending() > 0 || !pendingStart_.empty() || !destroyObjects_.empty() || !destroyComponents_.empty() ||
        pointers_.HasQueued() || pointers_.AnyPressed() || Keyboard::HasQueued())
        return 0;
    return Scheduler::Get().SecondsUntilNextWake();
}

void World::Clear() {
    pointers_.Clear();
    while (!roots_.empty()) SceneObject::DestroyImmediate(roots_.back().get());
    // Emptied after the objects are destroyed, since their destroy callbacks may have queued more
    // work.
    pendingStart_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    Scheduler::Get().Clear();
    // These raw pointers would otherwise name freed components; the version change below makes the
    // next RunUpdates gather afresh.
    updaters_.clear();
    lateUpdaters_.clear();
    MarkStructureChanged();
}

}  // namespace engine
