#include "ui/ScrollContainer.h"

#include <algorithm>
#include <cmath>

#include "animation/Easing.h"
#include "engine/Layout.h"
#include "engine/Time.h"

namespace game {

using engine::Vector2;

void ScrollContainer::Start() { initialDragPos = ContentPosition(); }

// Pointers are only followed once the container stands at its size.
Vector2 ScrollContainer::PointerInContainer(Vector2 screen) const { return gameObject()->WorldToLocal(screen); }

Vector2 ScrollContainer::ContentPosition() const {
    auto* content = target.get();
    if (!content) return {};
    // From the rect math rather than world space, so it holds while the
    // dialog around it pops in from scale 0.
    const engine::Rect own = content->rect();
    const engine::Rect view = gameObject()->rect();
    const Vector2 corner = content->localPosition().xy() + Vector2{own.x, own.yMax()};
    return corner - Vector2{view.x, view.yMax()};
}

void ScrollContainer::BeginDrag(engine::PointerEventData& e) {
    StopRoutine(snap_);
    // From the press, so the content keeps up with the finger from its first
    // pixel rather than from where the drag was recognised.
    initialInputPos = PointerInContainer(e.pressPosition);
    initialDragPos = ContentPosition();
}

void ScrollContainer::OnInitializePotentialDrag(engine::PointerEventData& e) { BeginDrag(e); }
void ScrollContainer::OnBeginDrag(engine::PointerEventData& e) { BeginDrag(e); }

void ScrollContainer::Bounds(Vector2& min, Vector2& max) const {
    min = max = {0, 0};
    auto* content = target.get();
    if (!content) return;
    Vector2 contentSize = content->rectSize();
    Vector2 viewSize = gameObject()->rectSize();
    // A container laid out to nothing along an axis borrows its parent's extent.
    if (auto* parent = gameObject()->parent()) {
        if (viewSize.x == 0) viewSize.x = parent->rectSize().x;
        if (viewSize.y == 0) viewSize.y = parent->rectSize().y;
    }
    const float first = itemsPositionsList.empty() ? 0 : itemsPositionsList.front();
    auto reach = [&](float content, float view) {
        float b = std::max(0.0f, content - view);
        if (!itemsPositionsList.empty()) b = std::min(b, itemsPositionsList.back());
        return b;
    };
    // Sideways the content moves left, so its positions run from -B up to the first rest.
    min.x = -reach(contentSize.x, viewSize.x);
    max.x = first;
    min.y = first;
    max.y = std::max(first, reach(contentSize.y, viewSize.y));
    min.x = std::min(min.x, max.x);
}

void ScrollContainer::MoveContent(Vector2 wanted) {
    auto* content = target.get();
    if (!content) return;
    Vector2 now = ContentPosition();
    Vector2 p{horizontalDrag ? wanted.x : now.x, verticalDrag ? wanted.y : now.y};
    if (constrainToEdges) {
        Vector2 lo, hi;
        Bounds(lo, hi);
        if (horizontalDrag) p.x = std::clamp(p.x, lo.x, hi.x);
        if (verticalDrag) p.y = std::clamp(p.y, lo.y, hi.y);
    }
    SetContentPosition(p);
}

void ScrollContainer::ShowInView(const engine::SceneObject* item) {
    if (!item || !target.get()) return;
    Vector2 corners[4];
    item->GetWorldCorners(corners);
    const Vector2 a = gameObject()->WorldToLocal(corners[0]), b = gameObject()->WorldToLocal(corners[2]);
    const engine::Rect view = gameObject()->rect();
    // How far the item sticks out of the window on each axis; the far edge
    // gives way to the near one when the item is larger than the window.
    auto overflow = [](float lo, float hi, float viewLo, float viewHi) {
        if (hi > viewHi) return std::max(viewLo - lo, viewHi - hi);
        if (lo < viewLo) return viewLo - lo;
        return 0.0f;
    };
    const float dx = overflow(std::min(a.x, b.x), std::max(a.x, b.x), view.x, view.xMax());
    const float dy = overflow(std::min(a.y, b.y), std::max(a.y, b.y), view.y, view.yMax());
    // Content moves with the item: left to bring a right-hand item in, up
    // (a larger position) to bring a lower one in.
    const Vector2 now = ContentPosition();
    MoveContent({now.x + dx, now.y + dy});
}

void ScrollContainer::SetContentPosition(Vector2 p) {
    auto* content = target.get();
    if (!content) return;
    content->anchoredPosition = content->anchoredPosition + (p - ContentPosition());
    content->positionZ = 0;
}

void ScrollContainer::OnDrag(engine::PointerEventData& e) {
    Vector2 delta = initialInputPos - PointerInContainer(e.position);
    // The content follows the finger: a drag up (delta.y < 0) raises it.
    MoveContent({initialDragPos.x - delta.x, initialDragPos.y - delta.y});
    if (useObjectPooling) Pool();
}

void ScrollContainer::OnScroll(engine::PointerEventData& e) {
    StopRoutine(snap_);
    // Wheel away from the player shows what lies above: the content comes down.
    // A wheel with only an up-down axis scrolls a sideways container too.
    Vector2 d = e.scrollDelta;
    Vector2 p = ContentPosition();
    if (verticalDrag) {
        p.y -= d.y * wheelStep;
        p.x += d.x * wheelStep;
    } else {
        p.x += (d.x != 0 ? d.x : d.y) * wheelStep;
    }
    MoveContent(p);
    e.Use();
}

void ScrollContainer::Pool() {
    if (currentObjectPoolingIndex < objectPoolingFrequency) {
        ++currentObjectPoolingIndex;
        return;
    }
    auto* content = target.get();
    if (!content) return;
    if (itemSize.x == 0 && itemSize.y == 0 && content->childCount() > 0) {
        engine::SceneObject* first = content->GetChild(0);
        itemSize = first->rectSize();
        if (auto* e = first->GetComponent<engine::LayoutElement>(); e && !e->ignoreLayout) {
            if (e->preferredWidth >= 0) itemSize.x = e->preferredWidth;
            if (e->preferredHeight >= 0) itemSize.y = e->preferredHeight;
        }
    }
    const Vector2 view = gameObject()->rectSize();
    const float reach = verticalDrag ? view.y * objectPoolingDistanceMultiplier
                                     : view.x * objectPoolingDistanceMultiplier;
    // Positions from the container's top-left corner, y negative downwards.
    const engine::Rect r = gameObject()->rect();
    for (auto& child : content->children()) {
        Vector2 local = gameObject()->WorldToLocal(child->position().xy());
        float x = local.x - r.x, y = local.y - r.yMax();
        bool near = (!horizontalDrag || std::fabs(x - view.x / 2) <= reach) && (!verticalDrag || std::fabs(y) <= reach);
        if (child->activeSelf() != near) child->SetActive(near);
    }
}

void ScrollContainer::OnEndDrag(engine::PointerEventData&) {
    if (itemsPositionsList.empty()) return;
    Vector2 p = ContentPosition();
    auto nearest = [&](float v) {
        float best = itemsPositionsList.front();
        for (float s : itemsPositionsList)
            if (std::fabs(s - v) < std::fabs(best - v)) best = s;
        return best;
    };
    Vector2 to = p;
    if (horizontalDrag) to.x = -nearest(-p.x);
    if (verticalDrag) to.y = nearest(p.y);
    StopRoutine(snap_);
    snap_ = StartRoutine(SnapRoutine(to));
}

engine::Routine ScrollContainer::SnapRoutine(Vector2 to) {
    const Vector2 from = ContentPosition();
    const float distance = horizontalDrag ? std::fabs(to.x - from.x) : std::fabs(to.y - from.y);
    const float duration = distance / 200;
    for (float t = 0; t <= 1 && duration > 0;) {
        SetContentPosition({Easing::EaseOutSine(from.x, to.x, t), Easing::EaseOutSine(from.y, to.y, t)});
        co_await engine::WaitForFrame();
        t += engine::Time::deltaTime() / duration;
    }
    SetContentPosition(to);
}

void ScrollContainer::FitContentToLayout() {
    auto* content = target.get();
    if (!content) return;
    if (auto* layout = content->GetComponent<engine::HorizontalOrVerticalLayoutGroup>()) {
        // The top-left corner stays put while the content grows or shrinks.
        const Vector2 corner = ContentPosition();
        Vector2 size = content->rectSize();
        if (verticalDrag) size.y = layout->PreferredLength();
        else size.x = layout->PreferredLength();
        content->SetSize(size);
        SetContentPosition(corner);
        layout->LayoutNow();
    }
    MoveContent(ContentPosition());
}

}  // namespace game
