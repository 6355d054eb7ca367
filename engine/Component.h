#pragma once
// The base of everything that lives on a scene object. Lifecycle, in order:
// Awake (when the object is first active), OnEnable, Start (before the first
// Update), Update once per frame, OnDisable, OnDestroy.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class SceneObject;

namespace detail {
struct LifeSlot {
    void* ptr = nullptr;
};
}  // namespace detail

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* gameObject() const { return object_; }
    SceneObject* sceneObject() const { return object_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a routine hosted by this component; refused (with a warning and
    // an empty handle) while the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <typename T> T* GetComponent() const;

    // Deferred to the end of the frame, like the object's own destroy.
    static void Destroy(Component* component);

    const std::shared_ptr<detail::LifeSlot>& slot() const { return slot_; }

    // Bookkeeping for the scheduler: the routines this component hosts.
    void TrackRoutine(std::uint64_t id);
    const std::vector<std::uint64_t>& TrackedRoutines() const { return routines_; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that keeps these as they are is left out of the frame's
    // updates after its first one (most components have nothing to do per
    // frame); one that overrides them must not call these.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;

    // The lifecycle steps activation, enabling, attaching and destroying share.
    void AwakeOnce();
    void CallOnEnable();   // OnEnable, and Start queued if it has not run yet
    void CallOnDisable();  // OnDisable, only if OnEnable ran
    void RunDestroyCallbacks();

    SceneObject* object_ = nullptr;
    std::shared_ptr<detail::LifeSlot> slot_;
    std::vector<std::uint64_t> routines_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool pendingDestroy_ = false;
    bool updateIsEmpty_ = false;      // Update() is this base's own, which does nothing
    bool lateUpdateIsEmpty_ = false;  // LateUpdate() likewise

    // Whether T keeps the base's Update (LateUpdate), known from its type
    // when it is added, so that starting it need not gather the update lists
    // again. An override T hides from us counts as one that does something.
    template <typename T> static constexpr bool KeepsBaseUpdate() {
        if constexpr (requires { &T::Update; })
            return std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        return false;
    }
    template <typename T> static constexpr bool KeepsBaseLateUpdate() {
        if constexpr (requires { &T::LateUpdate; })
            return std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        return false;
    }
    std::uint64_t listedIn_ = 0;      // the gathering of the update lists that last took it
};

// A weak handle to a component; empty once the component is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* component) {
        if (component) slot_ = component->slot();
    }
    T* get() const { return slot_ && slot_->ptr ? static_cast<T*>(static_cast<Component*>(slot_->ptr)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }

private:
    std::shared_ptr<detail::LifeSlot> slot_;
};

}  // namespace engine

// SceneObject completes the templates above.
#include "engine/SceneObject.h"
