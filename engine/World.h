#pragma once
// The world: the root scene objects and the frame. One tick runs
//   (1) web replies that arrived, queued pointer input -> UI handlers
//   (2) Start of newly enabled components, then Update and LateUpdate
//   (3) routines whose waits are over
//   (4) removal of destroyed objects and components, then a scene switch if one is due
// and leaves (5) drawing to the platform.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/SceneObject.h"

namespace engine {

class World {
public:
    static World& Get();

    void Tick(double unscaledDt);
    PointerRouter& pointers() { return pointers_; }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Roots in drawing order: canvases by sorting order, then creation order.
    std::vector<SceneObject*> RootsInDrawOrder() const;
    // A root by name, or a path from a root ("Canvas/Board").
    SceneObject* Find(const std::string& path) const;

    // True while something will change without new input: routines waiting,
    // components to start, objects to destroy, input queued or held.
    bool HasActiveWork() const;
    // Wall seconds until that work needs a frame: 0 when it needs the next
    // one, the soonest timed wait of a routine when only those remain,
    // infinity when there is none.
    double SecondsUntilWork() const;

    // Destroys every object at once and drops every routine (tests, shutdown).
    void Clear();

    // Runs `build` with every root object it creates held inactive from the
    // start, so a screen can be built behind another one: nothing under those
    // roots is updated, drawn or hit by the pointer, and their components get
    // neither Awake nor OnEnable nor Start (routines cannot start on them
    // either). Returns those roots; ActivateRoots (or SetActive(true) on each)
    // brings them in: Awake and OnEnable at once, Start before their first
    // Update, at the start of the next frame's updates.
    std::vector<ObjectRef> BuildInactive(const std::function<void()>& build);
    static void ActivateRoots(const std::vector<ObjectRef>& roots);

    // Something that decides which components update, or in which order,
    // has changed: a node made, moved, reordered, (de)activated or removed, a
    // component added, enabled, disabled, started or removed. The list of
    // components to update is gathered again on the next frame.
    void MarkStructureChanged() { ++structureVersion_; }
    // The same, but only when the change can matter: when `o`'s subtree (its
    // active part) holds a component that is listed or could be.
    void MarkChangedUnder(const SceneObject* o);
    void MarkChangedFor(const Component* c);

private:
    friend class SceneObject;
    friend class Component;

    void AddRoot(std::unique_ptr<SceneObject> root);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject* root);
    void QueueStart(Component* c);
    void QueueDestroy(SceneObject* o);
    void QueueDestroy(Component* c);
    void RunStarts();
    void RunUpdates();
    void RunDestroys();
    void CollectUpdatable(SceneObject* o);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    int buildingInactive_ = 0;               // BuildInactive calls under way
    std::vector<ObjectRef>* inactiveRoots_ = nullptr;  // the innermost one's roots
    std::vector<Ref<Component>> pendingStart_;
    std::vector<ObjectRef> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    // The components to update and to late-update, in hierarchy order, as of
    // structureVersion_ `updatableVersion_`; most frames change nothing and
    // reuse them.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> updateScratch_;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t updatableVersion_ = 0;
    std::uint64_t listGeneration_ = 0;  // how many times the lists were gathered
    bool Matters(const Component* c) const;
    bool MattersUnder(const SceneObject* o) const;
    PointerRouter pointers_;
};

}  // namespace engine
