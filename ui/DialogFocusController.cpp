#include "ui/DialogFocusController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Layout.h"
#include "engine/Pointer.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/FocusOutline.h"
#include "ui/NavigationInput.h"
#include "ui/ScrollContainer.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vector2;

struct Box {
    Vector2 centre;
    Vector2 size;
};

Box WorldBox(const SceneObject* o) {
    Vector2 c[4];
    o->GetWorldCorners(c);
    Box b;
    b.centre = (c[0] + c[2]) * 0.5f;
    b.size = {std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y)};
    return b;
}

// A control a player works: a button, a toggle or a text field that takes input.
bool IsControl(const SceneObject* o) {
    if (auto* b = o->GetComponent<engine::Button>(); b && b->isActiveAndEnabled()) return b->interactable;
    if (auto* t = o->GetComponent<engine::Toggle>(); t && t->isActiveAndEnabled()) return t->interactable;
    if (auto* f = o->GetComponent<engine::InputField>(); f && f->isActiveAndEnabled()) return f->interactable;
    return false;
}

// The scrolled list a control sits in, if any.
ScrollContainer* ScrollerOf(const SceneObject* o) {
    for (SceneObject* p = o->parent(); p; p = p->parent())
        if (auto* scroller = p->GetComponent<ScrollContainer>()) return scroller;
    return nullptr;
}

// What a finger at the control's middle would click: the control itself
// unless something (another dialog, a veil) is in the way. A control
// scrolled out of its list counts when a finger could reach the list: the
// focus scrolls it into view before anything presses it.
bool Reachable(SceneObject* o) {
    const Box box = WorldBox(o);
    if (box.size.x <= 0 || box.size.y <= 0) return false;  // scaled away
    SceneObject* hit = engine::PointerRouter::Raycast(box.centre);
    if (engine::FindHandlerObject<engine::IPointerClickHandler>(hit) == o) return true;
    ScrollContainer* scroller = ScrollerOf(o);
    if (!scroller) return false;
    SceneObject* list = scroller->gameObject();
    SceneObject* inList = engine::PointerRouter::Raycast(WorldBox(list).centre);
    return inList && (inList == list || inList->IsChildOf(list));
}

void CollectControls(SceneObject* o, const SceneObject* skip, std::vector<SceneObject*>& out) {
    if (!o->activeSelf() || o == skip) return;
    if (IsControl(o) && Reachable(o)) out.push_back(o);
    for (auto& child : o->children()) CollectControls(child.get(), skip, out);
}

// Rows from the top of the screen, each from the left; two controls share a
// row when their middles are closer in height than half the lower one.
void SortInReadingOrder(std::vector<SceneObject*>& controls) {
    std::vector<std::pair<Box, SceneObject*>> boxes;
    for (SceneObject* o : controls) boxes.emplace_back(WorldBox(o), o);
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const auto& a, const auto& b) { return a.first.centre.y > b.first.centre.y; });
    std::vector<SceneObject*> sorted;
    for (std::size_t start = 0; start < boxes.size();) {
        std::size_t end = start + 1;
        while (end < boxes.size() &&
               boxes[start].first.centre.y - boxes[end].first.centre.y <
                   0.5f * std::min(boxes[start].first.size.y, boxes[end].first.size.y))
            ++end;
        std::stable_sort(boxes.begin() + static_cast<long>(start), boxes.begin() + static_cast<long>(end),
                         [](const auto& a, const auto& b) { return a.first.centre.x < b.first.centre.x; });
        for (std::size_t i = start; i < end; ++i) sorted.push_back(boxes[i].second);
        start = end;
    }
    controls = std::move(sorted);
}

// A tap on the control, delivered as the pointer router delivers one: the
// press and release to the handler of presses there, the click to the control.
void Tap(SceneObject* control) {
    const Vector2 centre = WorldBox(control).centre;
    SceneObject* hit = engine::PointerRouter::Raycast(centre);
    if (engine::FindHandlerObject<engine::IPointerClickHandler>(hit) != control) return;
    engine::PointerEventData e;
    e.position = e.pressPosition = centre;
    e.pointerCurrentRaycast = hit;
    SceneObject* press = engine::FindHandlerObject<engine::IPointerDownHandler>(hit);
    e.pointerPress = press ? press->ref() : control->ref();
    engine::ObjectRef keep = control->ref();
    if (press) engine::ExecuteOn<engine::IPointerDownHandler>(press, [&](auto& h) { h.OnPointerDown(e); });
    if (SceneObject* p = e.pointerPress.get())
        engine::ExecuteOn<engine::IPointerUpHandler>(p, [&](auto& h) { h.OnPointerUp(e); });
    if (SceneObject* c = keep.get())
        engine::ExecuteOn<engine::IPointerClickHandler>(c, [&](auto& h) { h.OnPointerClick(e); });
}

}  // namespace

DialogFocusController* DialogFocusController::Create(SceneObject* canvas) {
    SceneObject* root = MakeFocusOutline("DialogFocus", canvas, OUTLINE_WIDTH);
    return root->AddComponent<DialogFocusController>();
}

bool DialogFocusController::IsShown() const { return IsFocusOutlineDrawn(gameObject()); }

std::vector<SceneObject*> DialogFocusController::Controls() const {
    std::vector<SceneObject*> controls;
    if (SceneObject* canvas = gameObject()->parent()) CollectControls(canvas, gameObject(), controls);
    SortInReadingOrder(controls);
    return controls;
}

void DialogFocusController::Step(int dx, int dy, const std::vector<SceneObject*>& controls) {
    if (controls.empty()) return;
    const auto at = std::find(controls.begin(), controls.end(), focused_.get());
    if (at == controls.end()) {
        focused_ = controls.front()->ref();
        return;
    }
    const std::size_t index = static_cast<std::size_t>(at - controls.begin());
    const std::size_t n = controls.size();
    // Across: the next or previous in reading order, wrapping round.
    if (dx != 0 || dy == 0) {
        focused_ = controls[(index + n + (dx < 0 ? n - 1 : 1)) % n]->ref();
        return;
    }
    // Up or down: the nearest control on another row that way, kept close to
    // straight; past the last row, round to the other end.
    const Box from = WorldBox(controls[index]);
    SceneObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (SceneObject* o : controls) {
        const Box to = WorldBox(o);
        const float rise = (to.centre.y - from.centre.y) * static_cast<float>(dy);
        if (rise < 0.5f * std::min(from.size.y, to.size.y)) continue;
        const float score = rise + 2 * std::fabs(to.centre.x - from.centre.x);
        if (score < bestScore) bestScore = score, best = o;
    }
    if (!best) best = dy < 0 ? controls.front() : controls.back();
    focused_ = best->ref();
}

void DialogFocusController::Update() {
    if (engine::World::Get().pointers().AnyPressed()) inUse_ = false;
    if (!NavigationInput::DialogsHaveTheKeys()) return;
    const bool wasInUse = inUse_;
    if (NavigationInput::AnyUsed()) inUse_ = true;
    if (!inUse_) return;
    // Gone, covered or closed: the focus moves on to what has the keys now.
    if (SceneObject* f = focused_.get(); f && !(f->activeInHierarchy() && IsControl(f) && Reachable(f))) focused_ = {};

    const NavigationInput::Step step = NavigationInput::Direction();
    const bool next = NavigationInput::FocusNext(), previous = NavigationInput::FocusPrevious();
    const bool confirm = NavigationInput::Confirm();
    const bool keyed = step.any() || next || previous || confirm;
    if (!wasInUse || !focused_.get()) {
        // The first key, or a dialog just opened: only show where the focus is.
        if (!focused_.get())
            if (auto controls = Controls(); !controls.empty()) focused_ = controls.front()->ref();
        if (keyed && focused_.get()) NavigationInput::Take();
        return;
    }
    if (step.any() || next || previous) {
        NavigationInput::Take();
        if (step.any()) Step(step.dx, step.dy, Controls());
        else Step(next ? 1 : -1, 0, Controls());
    } else if (confirm) {
        NavigationInput::Take();
        Tap(focused_.get());
    }
}

void DialogFocusController::LateUpdate() {
    SceneObject* self = gameObject();
    // Drawn over everything on the canvas, the dialogs included.
    if (SceneObject* canvas = self->parent(); canvas && canvas->children().back().get() != self) self->SetAsLastSibling();
    const bool drawn = inUse_ && focused_.get() && NavigationInput::DialogsHaveTheKeys();
    ShowFocusOutline(self, drawn);
    if (drawn) Place();
}

void DialogFocusController::Place() {
    SceneObject* self = gameObject();
    // Scrolled into view once, when the focus arrives: the wheel stays free to move the list after.
    if (scrolledTo_.get() != focused_.get()) {
        scrolledTo_ = focused_;
        if (ScrollContainer* scroller = ScrollerOf(focused_.get())) scroller->ShowInView(focused_.get());
    }
    const Box box = WorldBox(focused_.get());
    self->SetPosition({box.centre.x, box.centre.y, 0});
    const float scale = self->parent() ? self->parent()->lossyScale().x : 1.0f;
    const float margin = 3 * OUTLINE_WIDTH;
    self->sizeDelta = box.size * (scale > 0 ? 1 / scale : 1.0f) + Vector2{margin, margin};
}

}  // namespace game
