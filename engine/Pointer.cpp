/*
 * Queues pointer and scroll input and, on Dispatch, turns it into handler calls on scene objects.
 * Each event walks the object tree in drawing order to find what lies under the point, then climbs
 * from the topmost hit to the nearest object with a fitting handler. A press stores the objects it
 * found under its pointer id; later moves and the release read that record, so a move or release
 * without a press is dropped. Presses, moves and releases are delivered before scrolls, which keep
 * no state between events.
 */
#include "engine/Pointer.h"

#include <algorithm>

#include "engine/InputRecording.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "engine/World.h"

namespace engine {
namespace {

bool HasRaycastTarget(const SceneObject* o) {
    for (auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (auto* t = detail::CastComponent<IRaycastTarget>(c.get()); t && t->IsRaycastTarget()) return true;
    }
    return false;
}

// Depth-first in drawing order; later hits are drawn on top. Where the point
// lies is asked only of objects that may take hits or clip them.
void CollectHits(SceneObject* o, Vector2 p, std::vector<SceneObject*>& hits) {
    // An inactive object hides its whole subtree from the pointer.
    if (!o->activeSelf()) return;
    if (o->mayTakeHits() || o->mayMaskHits()) {
        bool inside = o->ContainsWorldPoint(p);
        if (inside && o->mayTakeHits() && HasRaycastTarget(o)) hits.push_back(o);
        if (!inside && o->mayMaskHits()) {
            auto* mask = o->GetComponent<Mask>();
            if (mask && mask->enabled()) return;  // a mask clips its children's hits too
        }
    }
    // Children are visited even when the point lies outside their parent, so a child that sticks
    // out can still be hit unless an enabled mask returned above.
    for (auto& child : o->children()) CollectHits(child.get(), p, hits);
}

}  // namespace

std::vector<SceneObject*> PointerRouter::RaycastAll(Vector2 screenPoint) {
    std::vector<SceneObject*> hits;
    // Nothing moves during the walk, so each node's place is checked once.
    SceneObject::TransformQuery query;
    for (SceneObject* root : World::Get().RootsInDrawOrder()) CollectHits(root, screenPoint, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

SceneObject* PointerRouter::Raycast(Vector2 screenPoint) {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

void PointerRouter::Queue(PointerInput input) {
    // An installed tap sees the input first, and returning false keeps it out of the queue.
    if (InputTap* tap = InputRecording::tap(); tap && !tap->Pointer(input)) return;
    queue_.push_back(input);
}

void PointerRouter::QueueScroll(Vector2 position, Vector2 delta) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->Scroll(position, delta)) return;
    scrolls_.push_back({position, delta});
}

bool PointerRouter::HasQueued() const {
    InputTap* tap = InputRecording::tap();
    return !queue_.empty() || !scrolls_.empty() || (tap && tap->HasInputToCome());
}

void PointerRouter::Dispatch() {
    // Once a frame, after the clock moved and before any input is delivered.
    if (InputTap* tap = InputRecording::tap()) tap->FrameBegun();
    // Handlers may queue more input (tests do); take a snapshot first.
    auto inputs = std::move(queue_);
    queue_.clear();
    for (auto& in : inputs) {
        switch (in.action) {
            case PointerAction::Press: Press(in.pointerId, in.position); break;
            case PointerAction::Move: Move(in.pointerId, in.position); break;
            case PointerAction::Release: Release(in.pointerId, in.position); break;
        }
    }
    // Taken only now, so a scroll queued by a press or move handler above still goes out in this
    // Dispatch, while a press queued there waits for the next.
    auto scrolls = std::move(scrolls_);
    scrolls_.clear();
    for (auto& s : scrolls) Scroll(s);
}

void PointerRouter::Scroll(const ScrollInput& input) {
    PointerEventData e;
    e.position = e.pressPosition = input.position;
    e.scrollDelta = input.delta;
    SceneObject* hit = Raycast(input.position);
    e.pointerCurrentRaycast = hit;
    if (SceneObject* target = FindHandlerObject<IScrollHandler>(hit))
        ExecuteOn<IScrollHandler>(target, [&](auto& h) { h.OnScroll(e); });
}

// Pressed pointers are forgotten without an up or end-drag call, and their later releases find no
// record.
void PointerRouter::Clear() {
    pointers_.clear();
    queue_.clear();
    scrolls_.clear();
}

void PointerRouter::Press(int id, Vector2 pos) {
    // The old press is closed at the new position, so its handlers get their up call, and possibly
    // a click, before the new press is recorded.
    if (pointers_.count(id)) Release(id, pos);  // a press without its release: close the old one
    PointerState& state = pointers_[id];
    PointerEventData& e = state.data;
    e.pointerId = id;
    e.position = e.pressPosition = pos;
    e.delta = {0, 0};
    e.clickTime = Time::unscaledTime();
    SceneObject* hit = Raycast(pos);
    e.pointerCurrentRaycast = hit;

    SceneObject* pressObject = FindHandlerObject<IPointerDownHandler>(hit);
    state.clickTarget = FindHandlerObject<IPointerClickHandler>(hit);
    state.moveTarget = FindHandlerObject<IPointerMoveHandler>(hit);
    // An object that handles only clicks still counts as the pressed one, though it gets no down
    // call.
    e.pointerPress = pressObject ? ObjectRef(pressObject) : state.clickTarget;
    e.pointerDrag = FindHandlerObject<IDragHandler>(hit);
    if (pressObject) ExecuteOn<IPointerDownHandler>(pressObject, [&](auto& h) { h.OnPointerDown(e); });
    if (auto* drag = e.pointerDrag.get())
        ExecuteOn<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(e); });
}

void PointerRouter::Move(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;  // hover is not tracked
    PointerState& state = it->second;
    PointerEventData& e = state.data;
    e.delta = pos - e.position;
    e.position = pos;
    e.pointerCurrentRaycast = Raycast(pos);
    if (auto* target = state.moveTarget.get())
        ExecuteOn<IPointerMoveHandler>(target, [&](auto& h) { h.OnPointerMove(e); });
    SceneObject* drag = e.pointerDrag.get();
    if (!drag) return;
    // Distance is measured from the press, not the last move: with the default threshold of 10,
    // moves to 4, 8 and 12 pixels away begin the drag on the third, which also sends the first
    // OnDrag.
    if (!e.dragging && Vector2::Distance(pos, e.pressPosition) >= dragThreshold) {
        e.dragging = true;
        ExecuteOn<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(e); });
    }
    // Read again because OnBeginDrag may have changed pointerDrag through the event.
    if (e.dragging && e.pointerDrag.get())
        ExecuteOn<IDragHandler>(e.pointerDrag.get(), [&](auto& h) { h.OnDrag(e); });
}

void PointerRouter::Release(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;  // a release without a press does nothing
    PointerState state = std::move(it->second);
    // Erased before any handler runs, so AnyPressed no longer counts this pointer during the up,
    // click and end-drag calls.
    pointers_.erase(it);
    PointerEventData& e = state.data;
    e.delta = pos - e.position;
    e.position = pos;
    SceneObject* hit = Raycast(pos);
    e.pointerCurrentRaycast = hit;
    if (auto* press = e.pointerPress.get())
        ExecuteOn<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
    SceneObject* clickNow = FindHandlerObject<IPointerClickHandler>(hit);
    // Only Move sets dragging, so once a drag has begun, coming back to the pressed object gives
    // no click.
    if (clickNow && state.clickTarget.get() == clickNow && !e.dragging)
        ExecuteOn<IPointerClickHandler>(clickNow, [&](auto& h) { h.OnPointerClick(e); });
    if (e.dragging && e.pointerDrag.get())
        ExecuteOn<IEndDragHandler>(e.pointerDrag.get(), [&](auto& h) { h.OnEndDrag(e); });
}

}  // namespace engine
