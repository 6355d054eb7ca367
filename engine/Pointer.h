#pragma once
// Pointer events for UI components. A press goes to the topmost hit object's
// nearest handler (the object itself or an ancestor); moves, drags and the
// release then go to the objects that took the press, wherever the pointer
// is, so a drag that leaves its cell is still followed.
#include <map>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

struct PointerEventData {
    int pointerId = -1;           // -1 the mouse, 0.. the fingers
    Vector2 position;             // screen pixels, origin lower-left
    Vector2 pressPosition;
    Vector2 delta;                // since the previous event of this pointer
    ObjectRef pointerPress;       // the object that took the press
    ObjectRef pointerDrag;        // the object that takes drags
    ObjectRef pointerCurrentRaycast;  // the topmost hit under the pointer now
    bool dragging = false;
    float clickTime = 0;
    // A wheel or two-finger swipe: notches (fractions from a touchpad), y
    // positive away from the player, x positive to the right.
    Vector2 scrollDelta;
    bool used = false;
    void Use() { used = true; }
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Every movement of a pressed pointer, from the press on.
struct IPointerMoveHandler {
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A wheel turned or a touchpad swiped over the object (no press needed).
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// Components that can be hit by the pointer (images, texts) say so here.
struct IRaycastTarget {
    virtual ~IRaycastTarget() = default;
    virtual bool IsRaycastTarget() const = 0;
};

enum class PointerAction { Press, Move, Release };

struct PointerInput {
    PointerAction action;
    int pointerId;
    Vector2 position;
};

class PointerRouter {
public:
    // Pixels the pointer must travel from the press before a drag begins.
    float dragThreshold = 10;

    void Queue(PointerInput input);
    // A scroll at a screen point, delivered to the nearest scroll handler
    // of the topmost hit there, after the queued presses and moves.
    void QueueScroll(Vector2 position, Vector2 delta);
    // Input a replay will deliver in frames to come counts as queued, so a
    // window keeps its frames coming for it.
    bool HasQueued() const;
    bool AnyPressed() const { return !pointers_.empty(); }
    // Delivers every queued input, in order.
    void Dispatch();
    void Clear();

    // The topmost raycast target under a screen point, or null.
    static SceneObject* Raycast(Vector2 screenPoint);
    // Every raycast target under the point, topmost first.
    static std::vector<SceneObject*> RaycastAll(Vector2 screenPoint);

private:
    void Press(int id, Vector2 pos);
    void Move(int id, Vector2 pos);
    void Release(int id, Vector2 pos);

    struct PointerState {
        PointerEventData data;
        ObjectRef moveTarget;   // captured at the press
        ObjectRef clickTarget;  // a click needs the release over the same handler
    };
    struct ScrollInput {
        Vector2 position;
        Vector2 delta;
    };
    void Scroll(const ScrollInput& input);

    std::map<int, PointerState> pointers_;
    std::vector<PointerInput> queue_;
    std::vector<ScrollInput> scrolls_;
};

// The nearest object from `start` upwards with a component implementing T.
template <typename T> SceneObject* FindHandlerObject(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parent()) {
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && detail::CastComponent<T>(c.get())) return o;
    }
    return nullptr;
}

// Calls fn(handler) on each enabled component of `object` implementing T.
template <typename T, typename Fn> void ExecuteOn(SceneObject* object, Fn&& fn) {
    if (!object) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components())
        if (detail::CastComponent<T>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (c && c->isActiveAndEnabled()) fn(*detail::CastComponent<T>(c));
    }
}

}  // namespace engine
