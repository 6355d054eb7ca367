#include "engine/Component.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

Component::Component() : slot_(std::make_shared<detail::LifeSlot>()) { slot_->ptr = this; }

Component::~Component() {
    slot_->ptr = nullptr;
    Scheduler::Get().StopAllFor(this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (started_) World::Get().MarkChangedFor(this);  // unstarted ones are not listed yet
    if (!object_ || !object_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        AwakeOnce();
        CallOnEnable();
    } else if (!enabled) {
        // Routines keep running on a disabled component; only deactivation
        // of its object ends them.
        CallOnDisable();
    }
}

// Marked, not dropped at once: the lists leave the component out the next
// time they are gathered anyway, and a call of an empty function until then
// costs less than gathering them again for it.
void Component::Update() { updateIsEmpty_ = true; }
void Component::LateUpdate() { lateUpdateIsEmpty_ = true; }

void Component::AwakeOnce() {
    if (awoken_) return;
    awoken_ = true;
    Awake();
}

void Component::CallOnEnable() {
    enabledCalled_ = true;
    OnEnable();
    if (!started_) World::Get().QueueStart(this);
}

void Component::CallOnDisable() {
    if (!enabledCalled_) return;
    enabledCalled_ = false;
    OnDisable();
}

void Component::RunDestroyCallbacks() {
    CallOnDisable();
    Scheduler::Get().StopAllFor(this);
    if (awoken_) OnDestroy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!object_ || !object_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the object '" +
                     (object_ ? object_->name() : std::string("?")) + "' is inactive");
        return {};
    }
    return Scheduler::Get().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { Scheduler::Get().Stop(handle); }

void Component::StopAllRoutines() { Scheduler::Get().StopAllFor(this); }

void Component::TrackRoutine(std::uint64_t id) {
    if (routines_.size() >= 16) {
        auto& scheduler = Scheduler::Get();
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                       [&](std::uint64_t r) { return !scheduler.IsRunning(r); }),
                        routines_.end());
    }
    routines_.push_back(id);
}

void Component::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    World::Get().QueueDestroy(component);
}

}  // namespace engine
