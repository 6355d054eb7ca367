#pragma once
// Layout groups and the widgets built on them: rows, columns and grids of
// children with padding and spacing, a scroll view that drags its content
// within bounds, and a one-line text input.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/UI.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// A child's wishes to the group above it.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;   // -1: keep the child's own size
    float preferredHeight = -1;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    // Places the active children now; groups also do it every frame.
    virtual void LayoutNow() = 0;

protected:
    void LateUpdate() override { LayoutNow(); }
    void OnEnable() override { LayoutNow(); }
    // The children that take part, and each one's size.
    static bool TakesPart(SceneObject* child);
    static Vector2 SizeOf(SceneObject* child);
};

// Children in a row (left to right) or a column (top to bottom), from the
// group's upper-left corner inside the padding.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    bool childForceExpandWidth = false;   // stretch across the group
    bool childForceExpandHeight = false;
    void LayoutNow() override;
    // The length the children need along the axis, padding included.
    float PreferredLength() const;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size, row by row from the upper left, `constraintCount` a row.
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 cellSpacing{0, 0};
    int constraintCount = 1;
    void LayoutNow() override;
};

// Drags its content object within the view's rect. The content is anchored
// and pivoted at the view's top-left; at (0, 0) their top-left corners meet.
class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    ObjectRef content;
    bool horizontal = false;
    bool vertical = true;
    Event<Vector2> onValueChanged;  // the content's new anchored position

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override {}
    // Puts the content back inside the bounds.
    void Clamp();

private:
    Vector2 startContent_;
    Vector2 startPointer_;
};

// One line of text typed by the player. A tap focuses it; Enter or Escape
// ends the edit.
class InputField : public Component, public IPointerClickHandler {
public:
    Ref<Text> textComponent;
    ObjectRef placeholder;  // shown while the text is empty
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    bool interactable = true;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    bool isFocused() const { return focused_; }
    // Whether a field of the world's active objects is being typed in.
    static bool AnyFocused();
    void ActivateInputField();
    void DeactivateInputField();
    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    EventToken textToken_ = 0;
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
