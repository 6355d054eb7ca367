/*
 * UpdateList empties the content and starts a routine that feeds records to AddItem, which builds,
 * places and records each item and then resizes the content. Drags and wheel scrolls both end in
 * MoveContentWithin, which clamps the content's position and then lets PoolItems switch items by
 * distance. The two halves meet in the content object: its size, set as items arrive, decides how
 * far it may move. `itemsCount` is the slot number for the next item and is advanced by the adding
 * routine, not by AddItem.
 */
#pragma once
// A scrolling list of records: one item per record, made from a template
// item, laid out as a column, a row or a grid inside a content object that
// the player drags within bounds. Items arrive one per frame, so a long list
// spreads its cost, and while dragging, items far outside the view are
// switched off and back on as they return.
//
// The content sits under the list. For a column it is anchored along the
// list's top edge (anchors (0, 1)-(1, 1), pivot (0.5, 1)), for a row along
// its left edge (anchors (0, 0)-(0, 1), pivot (0, 0.5)), and the list's own
// pivot is the same corner, so the content rests at position 0. Its layout
// group says the spacing and padding; for a column or a row the list places
// the items itself and the group stays disabled, so switched-off items never
// make the others close up. The grid layouts leave placing to the grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "animation/AnimatorExecutive.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Pointer.h"
#include "engine/Routine.h"
#include "engine/Screen.h"
#include "engine/UI.h"
#include "ui/CanvasUtils.h"

namespace game {

// The records a list shows carry no members of their own for it.
struct IListableData {};

// The list itself calls only SetData and GetSceneObject on an item.
template <typename DataType>
class IListableItemRenderer {
public:
    virtual ~IListableItemRenderer() = default;
    virtual void UpdateUI() = 0;
    virtual void SetData(const DataType& value) = 0;
    virtual const DataType& GetData() const = 0;
    virtual engine::SceneObject* GetSceneObject() const = 0;
};

// The vertical pair scrolls along y and the horizontal pair along x; code that only cares about
// the axis asks HasVerticalLayout or HasHorizontalLayout.
enum class ListLayoutType : std::int32_t { Vertical = 0, Horizontal = 1, GridVertical = 2, GridHorizontal = 3 };

// ItemRendererType must also be a type GetComponent can look up, because ClearContent uses it to
// tell list items from other children of the content.
template <typename DataType, typename ItemRendererType>
class SuperListController : public engine::Component,
                            public engine::IInitializePotentialDragHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler,
                            public engine::IScrollHandler {
public:
    // --- scene settings ---
    ListLayoutType layout = ListLayoutType::Vertical;
    // The template: measured for sizes, never shown. `makeItem` builds a
    // copy of it under the given parent (templates are factories here).
    engine::Ref<ItemRendererType> itemRenderer;
    // While this is unset, or when it returns null, AddItem adds nothing.
    std::function<ItemRendererType*(engine::SceneObject* parent)> makeItem;
    engine::ObjectRef targetContent;
    bool useObjectPooling = true;
    int objectPoolingFrequency = 2;
    float objectPoolingDistanceMultiplier = 1;
    // Reference units the content moves per wheel notch.
    float wheelStep = 120;

    // AddItem appends to this and to `itemsList` together, so a record and its object share an
    // index.
    std::vector<DataType> dataList;
    std::vector<engine::ObjectRef> itemsList;
    // The slot where the next item goes, counted from 0; it sets the item's offset along a column
    // or row.
    int itemsCount = 0;
    // The canvas size in reference units, used to convert pointer positions; filled on the first
    // enable that finds a content object.
    engine::Vector3 referenceSize;
    // The last measured item size; CalculateContentSize refreshes only the component along the
    // scroll axis.
    engine::Vector2 itemSize{0, 0};
    // The content position and the pointer position when the drag started; OnDrag works from this
    // pair.
    engine::Vector2 initialDragPos;
    engine::Vector2 initialInputPos;
    int currentObjectPoolingIndex = 0;
    engine::RoutineHandle moveContainerRoutine;
    // Snap positions along the scroll axis; empty unless a subclass fills it.
    std::vector<float> itemsPositionsList;

    void UpdateList(const std::vector<DataType>& value) {
        engine::Log::Info("Update list with: " + std::to_string(dataList.size()) + "|" + std::to_string(value.size()));
        itemsCount = 0;
        dataList.clear();
        itemsList.clear();
        itemsPositionsList.clear();
        ClearContent();
        // The previous fill may still have records waiting; stopped here, it cannot mix them into
        // the new list.
        StopRoutine(addRoutine_);
        addRoutine_ = StartRoutine(AddItemsRoutine(value));
    }

    // Appends after what is already there. It may overlap a running fill: each item is placed and
    // counted before its routine yields, so no two take the same slot.
    void AddItems(const std::vector<DataType>& value) { StartRoutine(AddItemsRoutine(value)); }

    // The records are taken by value because the routine lives across frames, when the caller's
    // vector may be gone or changed.
    engine::Routine AddItemsRoutine(std::vector<DataType> value) {
        for (const DataType& record : value) {
            AddItem(record);
            ++itemsCount;
            co_await engine::WaitForFrame();
        }
    }

    // Places the item from `itemsCount` without advancing it, so a direct caller has to do that or
    // the next item lands in the same slot.
    void AddItem(const DataType& itemValue) {
        engine::SceneObject* content = Content("AddItem");
        if (!content || !makeItem) return;
        float h = GetItemHeight(), w = GetItemWidth();
        ItemRendererType* item = makeItem(content);
        if (!item) return;
        engine::SceneObject* o = item->GetSceneObject();
        float n = static_cast<float>(itemsCount);
        if (layout == ListLayoutType::Horizontal) {
            // With width 200 and spacing 10, slot 3 starts at x = 630. Zeroing the y offsets then
            // fits the item to its anchors across the row.
            o->SetLocalPosition({w * n + Spacing() * n, 0, 0});
            o->SetOffsetMin({o->offsetMin().x, 0});
            o->SetOffsetMax({o->offsetMax().x, 0});
        } else if (layout == ListLayoutType::Vertical) {
            // Columns grow downwards, so y is negative: height 100 and spacing 10 put slot 3 at
            // -330. Grid layouts take neither branch.
            o->SetLocalPosition({0, -(h * n + Spacing() * n), 0});
            o->SetOffsetMin({0, o->offsetMin().y});
            o->SetOffsetMax({0, o->offsetMax().y});
        }
        o->localScale = {1, 1, 1};
        item->SetData(itemValue);
        dataList.push_back(itemValue);
        itemsList.push_back(o);
        // Runs after the item joins the content, so the new child is part of the count.
        CalculateContentSize();
    }

    // Sizes the content along the scroll axis from its active children. A column of 5 items of
    // height 100, with spacing 10 and padding 20 at both ends, comes to 500 + 40 + 40 = 580.
    // Subclasses can replace the calculation, and both AddItem and ClearContent go through it.
    virtual void CalculateContentSize() {
        engine::SceneObject* content = Content("CalculateContentSize");
        if (!content) return;
        int n = GetActiveChildrenCount();
        int half = n / 2;
        engine::Vector2 size = content->rectSize();
        auto* list = content->GetComponent<engine::HorizontalOrVerticalLayoutGroup>();
        auto* grid = content->GetComponent<engine::GridLayoutGroup>();
        engine::Vector2 own = gameObject()->rectSize();
        if (HasVerticalLayout()) {
            float h = GetItemHeight();
            itemSize.y = h;
            // The grid counts two cells to a row. Integer halving drops an odd item, and the two
            // extra cell heights leave room for it: 7 items of height 100 with spacing 10 give 5 *
            // 100 + 3 * 10 = 530.
            float length = layout == ListLayoutType::GridVertical
                               ? (half + 2) * h + half * (grid ? grid->cellSpacing.y : 0)
                               : n * h;
            if (list) length += (n - 1) * list->spacing + list->padding.top + list->padding.bottom;
            // Content shorter than the list is stretched to the list's own length; an empty list
            // still gets 0 on the next line.
            length = std::max(length, own.y);
            content->SetSize({size.x, n == 0 ? 0 : length});
            content->SetOffsetMin({0, content->offsetMin().y});
            content->SetOffsetMax({0, content->offsetMax().y});
        } else {
            float w = GetItemWidth();
            itemSize.x = w;
            float length = layout == ListLayoutType::GridHorizontal
                               ? half * w + half * (grid ? grid->cellSpacing.x : 0)
                               : n * w + (n - 1) * Spacing();
            if (list) length += (n - 1) * list->spacing + list->padding.left + list->padding.right;
            length = std::max(length, own.x);
            content->SetSize({n == 0 ? 0 : length, size.y});
            content->SetOffsetMin({content->offsetMin().x, 0});
            content->SetOffsetMax({content->offsetMax().x, 0});
        }
    }

    // Only the scroll axis returns to 0; the position across it is kept.
    virtual void ResetContentPosition() {
        engine::SceneObject* content = Content("ResetContentPosition");
        if (!content) return;
        engine::Vector3 p = content->localPosition();
        if (HasVerticalLayout()) p.y = 0;
        else p.x = 0;
        content->SetLocalPosition(p);
    }

    virtual void ClearContent() {
        engine::SceneObject* content = Content("ClearContent");
        if (!content) return;
        dataList.clear();
        itemsList.clear();
        ResetContentPosition();
        // Detaching a child changes the list being walked, so the items are gathered first and
        // removed in a second loop.
        std::vector<engine::SceneObject*> doomed;
        for (auto& child : content->children())
            if (child->activeSelf() && !child->IsDestroyPending() && child->GetComponent<ItemRendererType>())
                doomed.push_back(child.get());
        for (engine::SceneObject* o : doomed) {
            // Detached at once, the items are out of the content before CalculateContentSize
            // counts its children below.
            o->SetParent(nullptr);
            engine::SceneObject::Destroy(o);
        }
        CalculateContentSize();
    }

    // Rest positions are stored as positive distances, while a row's content moves towards
    // negative x, so the sign is turned on the way in and out. With rests 0, 300 and 600, a row at
    // x = -400 compares 400 and returns -300. On a tie the earlier entry wins; with no rests the
    // answer is 0.
    float GetClosestItemPos(engine::Vector3 targetPos) const {
        if (itemsPositionsList.empty()) return 0;
        bool horizontal = HasHorizontalLayout();
        float along = horizontal ? -targetPos.x : targetPos.y;
        float best = itemsPositionsList.front();
        for (float p : itemsPositionsList)
            if (std::fabs(p - along) < std::fabs(best - along)) best = p;
        return horizontal ? -best : best;
    }

    engine::Routine MoveAnimateRoutine(engine::Vector3 value) {
        engine::SceneObject* content = targetContent.get();
        if (!content) co_return;
        engine::Vector3 from = content->localPosition();
        float distance = HasHorizontalLayout() ? std::fabs(value.x - from.x) : std::fabs(value.y - from.y);
        // Dividing by 200 gives a steady speed of 200 units a second, so a glide of 300 units
        // takes 1.5 s.
        co_await StartRoutine(AnimatorExecutive::AnimatePositionRoutine(targetContent, value, distance / 200, Ease::Linear));
    }

    // Counts every active child, list item or not, and leaves out those already marked for
    // destruction.
    int GetActiveChildrenCount() const {
        engine::SceneObject* content = targetContent.get();
        if (!content) return 0;
        int n = 0;
        for (auto& child : content->children())
            if (child->activeSelf() && !child->IsDestroyPending()) ++n;
        return n;
    }

    bool HasVerticalLayout() const {
        return layout == ListLayoutType::Vertical || layout == ListLayoutType::GridVertical;
    }
    bool HasHorizontalLayout() const {
        return layout == ListLayoutType::Horizontal || layout == ListLayoutType::GridHorizontal;
    }

    engine::SceneObject* GetItemRect() const {
        auto* item = itemRenderer.get();
        return item ? item->GetSceneObject() : nullptr;
    }

    float GetItemHeight() const { return MeasureItem().y; }
    float GetItemWidth() const { return MeasureItem().x; }

    // Moves the content by a wheel or touchpad scroll, within the same
    // bounds as a drag; `notches` up is positive, as the platform reports it.
    void ScrollBy(engine::Vector2 notches) {
        engine::SceneObject* content = targetContent.get();
        if (!content) return;
        StopRoutine(moveContainerRoutine);
        engine::Vector3 p = content->localPosition();
        // Wheel up shows what is above: the content goes down. A wheel with
        // only an up-down axis scrolls a row of items too.
        engine::Vector2 target{p.x, p.y};
        // With the default step, one notch up takes a column from y = 300 to 180, and a row from x
        // = -300 to -180: both move towards the first item.
        if (HasVerticalLayout()) target.y -= notches.y * wheelStep;
        else target.x += (notches.x != 0 ? notches.x : notches.y) * wheelStep;
        MoveContentWithin(target);
    }
    void OnScroll(engine::PointerEventData& e) override {
        ScrollBy(e.scrollDelta);
        e.Use();
    }

    // --- pointer handlers ---
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { OnStartDrag(e); }
    void OnBeginDrag(engine::PointerEventData& e) override { OnStartDrag(e); }

    // Runs at the press and again when the drag is recognised; the second call replaces the
    // starting pair, so movement is measured from the later point.
    virtual void OnStartDrag(engine::PointerEventData& e) {
        engine::SceneObject* content = targetContent.get();
        if (!content) return;
        StopRoutine(moveContainerRoutine);
        initialInputPos = ToReference(e.position);
        initialDragPos = content->localPosition().xy();
    }

    void OnDrag(engine::PointerEventData& e) override {
        if (!targetContent.get()) return;
        // Measured from the start of the drag rather than from the last move, so rounding and
        // clamping do not build up. A pointer that went from y = 500 to 600 gives delta -100 and
        // raises the content by 100.
        engine::Vector2 delta = initialInputPos - ToReference(e.position);
        engine::Vector2 target{HasHorizontalLayout() ? initialDragPos.x - delta.x : initialDragPos.x,
                               HasVerticalLayout() ? initialDragPos.y - delta.y : initialDragPos.y};
        MoveContentWithin(target);
    }

    void OnEndDrag(engine::PointerEventData&) override {
        engine::SceneObject* content = targetContent.get();
        if (!content || itemsPositionsList.empty()) return;
        engine::Vector3 p = content->localPosition();
        float snap = GetClosestItemPos(p);
        // Only the scroll axis goes to the rest position; the other keeps its present value.
        engine::Vector3 to = HasHorizontalLayout() ? engine::Vector3{snap, p.y, 0} : engine::Vector3{p.x, snap, 0};
        moveContainerRoutine = StartRoutine(MoveAnimateRoutine(to));
    }

protected:
    void OnEnable() override {
        engine::SceneObject* content = targetContent.get();
        // The flag is set only once a content object exists, so an enable without one leaves the
        // setup to a later enable.
        if (firstEnableDone_ || !content) return;
        firstEnableDone_ = true;
        initialDragPos = content->localPosition().xy();
        float h = 1920;
        if (auto* canvas = CanvasUtils::GetCanvas(gameObject()))
            if (auto* scaler = canvas->gameObject()->template GetComponent<engine::CanvasScaler>())
                h = scaler->referenceResolution.y;
        // The width comes from the camera's aspect, not the scaler's own width: height 1920 at
        // aspect 0.5 gives 960.
        referenceSize = {h * engine::Camera::main().aspect(), h, 0};
    }

    // Pooling: from the `objectPoolingFrequency`th drag move on, items
    // farther than the reach from the view are switched off.
    void PoolItems() {
        // With a frequency of 2 the first two moves only count, and pooling runs from the third
        // on. Wheel moves count as well as drags.
        if (currentObjectPoolingIndex < objectPoolingFrequency) {
            ++currentObjectPoolingIndex;
            return;
        }
        engine::SceneObject* content = targetContent.get();
        if (itemSize.x == 0 && itemSize.y == 0) itemSize = MeasureItem();
        engine::Vector2 own = gameObject()->rectSize();
        bool horizontal = HasHorizontalLayout();
        // With multiplier 1, a list 1000 high keeps items whose origin lies within 1000 units
        // above or below its top edge. A row measures from the middle of the view instead: a width
        // of 1080 keeps x from -540 to 1620.
        float reach = (horizontal ? own.x : own.y) * objectPoolingDistanceMultiplier;
        for (auto& child : content->children()) {
            engine::Vector2 at = gameObject()->WorldToLocal(child->position().xy());
            bool near = horizontal ? std::fabs(at.x - own.x / 2) <= reach : std::fabs(at.y) <= reach;
            // SetActive is called only on a change, so items that stay on their side of the limit
            // are left alone.
            if (child->activeSelf() != near) child->SetActive(near);
        }
    }

private:
    // For operations that cannot work without the content: the log names the caller. The pointer
    // handlers read `targetContent` directly and return quietly instead.
    engine::SceneObject* Content(const char* operation) const {
        engine::SceneObject* content = targetContent.get();
        if (!content) engine::Log::Error(std::string(operation) + ": the list has no content object");
        return content;
    }

    float Spacing() const {
        engine::SceneObject* content = targetContent.get();
        auto* group = content ? content->GetComponent<engine::HorizontalOrVerticalLayoutGroup>() : nullptr;
        return group ? group->spacing : 0;
    }

    // Later sources override earlier ones: the template's rectangle, then preferred sizes from its
    // LayoutElement (-1 means unset), then the cell size for a grid layout. Without a template the
    // size is zero, even for a grid.
    engine::Vector2 MeasureItem() const {
        engine::SceneObject* item = GetItemRect();
        if (!item) return {0, 0};
        engine::Vector2 size = item->rectSize();
        if (auto* e = item->GetComponent<engine::LayoutElement>(); e && !e->ignoreLayout) {
            if (e->preferredWidth != -1) size.x = e->preferredWidth;
            if (e->preferredHeight != -1) size.y = e->preferredHeight;
        }
        if (layout == ListLayoutType::GridVertical || layout == ListLayoutType::GridHorizontal) {
            engine::SceneObject* content = targetContent.get();
            if (auto* grid = content ? content->GetComponent<engine::GridLayoutGroup>() : nullptr) size = grid->cellSize;
        }
        return size;
    }

    engine::Vector2 ToReference(engine::Vector2 screen) const {
        engine::Vector2 ref{referenceSize.x, referenceSize.y};
        // Covers a pointer event that comes before the first enable has filled `referenceSize`.
        if (ref.x <= 0 || ref.y <= 0) ref = {1080, 1920};
        return engine::Screen::ToReferenceUnits(screen, ref);
    }

    // Clamps a content position to the drag bounds and moves there.
    void MoveContentWithin(engine::Vector2 target) {
        // The content is used without a null check, so callers must make sure it exists, as OnDrag
        // and ScrollBy do.
        engine::SceneObject* content = targetContent.get();
        engine::Vector2 size = content->rectSize();
        engine::Vector2 own = gameObject()->rectSize();
        // An axis laid out to zero takes the parent's extent; otherwise the whole content would
        // count as overflow.
        if (engine::SceneObject* parent = gameObject()->parent()) {
            if (own.x == 0) own.x = parent->rectSize().x;
            if (own.y == 0) own.y = parent->rectSize().y;
        }
        engine::Vector3 at = content->localPosition();
        float first = itemsPositionsList.empty() ? 0 : itemsPositionsList.front();
        auto* list = content->GetComponent<engine::HorizontalOrVerticalLayoutGroup>();
        auto* grid = content->GetComponent<engine::GridLayoutGroup>();
        if (HasHorizontalLayout()) {
            // The bound is how far the content may move left: width 2000 in a list of 1080 with
            // right padding 40 gives 960, so x runs from -960 to 0.
            float bound = size.x - own.x + (list ? list->padding.right : 0) + (grid ? grid->cellSpacing.x : 0);
            bound = std::max(bound, 0.0f);
            if (!itemsPositionsList.empty()) bound = std::min(bound, std::fabs(itemsPositionsList.back()));
            // When the content's right edge already stands inside the view, its present position
            // becomes the limit. Width 800 in 1080 at x = -50 gives a bound of 50, so it may stay
            // or return but go no further left.
            if (at.x < bound && at.x + size.x < own.x) bound = -at.x;
            target.x = std::clamp(target.x, std::min(-bound, first), first);
        } else {
            float bound = size.y - own.y + (list ? list->padding.bottom : 0) + (grid ? grid->cellSpacing.y : 0);
            bound = std::max(bound, 0.0f);
            if (!itemsPositionsList.empty()) bound = std::min(bound, itemsPositionsList.back());
            if (at.y < bound && at.y + size.y < own.y) bound = -at.y;
            // std::clamp needs its low end no higher than its high end, which the max guarantees
            // when the bound falls below the first rest position.
            target.y = std::clamp(target.y, first, std::max(bound, first));
        }
        content->SetLocalPosition({target.x, target.y, 0});
        // Pooling comes after the move because it measures each child's distance at the new
        // position.
        if (useObjectPooling) PoolItems();
    }

    // Holds only the fill started by UpdateList; AddItems does not store its routine here.
    engine::RoutineHandle addRoutine_;
    bool firstEnableDone_ = false;
};

}  // namespace game
