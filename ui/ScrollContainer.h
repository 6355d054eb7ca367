#pragma once
// A panel whose content the player drags within its bounds: along x, y or
// both; the mouse wheel and a touchpad swipe move it the same way, within the
// same bounds. Items far from view can be switched off while dragging, and a
// drag can end with a glide to the nearest of a set of rest positions.
//
// The container is the visible window (give it a Mask and a raycast image,
// so drags on gaps between items reach it). `target` is the content, a
// direct child of the container at scale 1. Its
// position is that of its top-left corner from the container's: at (0, 0)
// their top and left edges meet, and it moves left (x < 0) and up (y > 0)
// to show what lies beyond. Distances are in the container's layout units.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

// Something the pointer drags; both axes on, the handlers do nothing.
class DraggableUIObject : public engine::Component,
                          public engine::IInitializePotentialDragHandler,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
public:
    bool horizontal = true;
    bool vertical = true;
    void OnInitializePotentialDrag(engine::PointerEventData&) override {}
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData&) override {}
};

class ScrollContainer : public DraggableUIObject, public engine::IScrollHandler {
public:
    // --- scene settings ---
    bool horizontalDrag = false;
    bool verticalDrag = true;
    bool constrainToEdges = true;
    bool useObjectPooling = false;
    int objectPoolingFrequency = 2;
    float objectPoolingDistanceMultiplier = 1;
    // Builds one item under the parent it is given.
    std::function<engine::SceneObject*(engine::SceneObject* parent)> itemRenderer;
    engine::ObjectRef target;
    // Rest positions along the scroll axis; empty: a drag stops where it is let go.
    std::vector<float> itemsPositionsList;
    // Layout units one wheel notch moves the content.
    float wheelStep = 120;

    engine::Vector2 initialDragPos;
    engine::Vector2 initialInputPos;
    int currentObjectPoolingIndex = 0;
    engine::Vector2 itemSize;

    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnScroll(engine::PointerEventData& e) override;

    // The content's position, and a move to `wanted` kept within the bounds
    // (when constrainToEdges) along the axes that scroll.
    engine::Vector2 ContentPosition() const;
    void MoveContent(engine::Vector2 wanted);
    // Puts the content there, bounds or not.
    void SetContentPosition(engine::Vector2 position);
    // The content's height (or width, for a sideways container) made to fit
    // its row or column layout, and its position put back within bounds.
    void FitContentToLayout();
    // The bounds of the content's position: x in [min.x, max.x], y likewise.
    void Bounds(engine::Vector2& min, engine::Vector2& max) const;
    // Moves the content the least, within the bounds, that shows all of `item`
    // (a descendant of the content) in the window, or as much as fits.
    void ShowInView(const engine::SceneObject* item);

protected:
    void Start() override;

private:
    void BeginDrag(engine::PointerEventData& e);
    engine::Vector2 PointerInContainer(engine::Vector2 screen) const;
    void Pool();
    engine::Routine SnapRoutine(engine::Vector2 to);

    engine::RoutineHandle snap_;
};

}  // namespace game
