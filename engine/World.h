#pragma once
// The world: the root scene objects and the frame. One tick runs
//   (1) web replies that arrived, queued pointer input -> UI handlers
//   (2) Start of newly enabled components, then Update and LateUpdate
//   (3) routines whose waits are over
//   (4) removal of destroyed objects and components, then a scene switch if one is due
// and leaves (5) drawing to the platform.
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

    // Destroys every object at once and drops every routine (tests, shutdown).
    void Clear();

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
    void CollectUpdatable(SceneObject* o, std::vector<Component*>& out) const;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<ObjectRef> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Component*> updateScratch_;
    PointerRouter pointers_;
};

}  // namespace engine
