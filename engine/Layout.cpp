/*
 * Arranges children in rows, columns and grids, scrolls content by dragging, and edits a line of
 * text. The layout groups share the same helpers to decide which children count, how large they
 * are and where they go, working from the group's upper-left corner with y pointing up. The scroll
 * view derives each position from where the drag began. The input field takes characters from the
 * keyboard's text event and editing keys from polling, and sends its changes through SetText.
 */
#include "engine/Layout.h"

#include <algorithm>

#include "engine/Keyboard.h"
#include "engine/World.h"

namespace engine {

// A disabled LayoutElement has no say, so its ignoreLayout does not take the child out.
bool LayoutGroup::TakesPart(SceneObject* child) {
    if (!child->activeSelf()) return false;
    auto* element = child->GetComponent<LayoutElement>();
    return !(element && element->enabled() && element->ignoreLayout);
}

// A negative preferred size means "not set" and keeps the child's own; zero is a real override.
// Each axis is decided separately.
Vector2 LayoutGroup::SizeOf(SceneObject* child) {
    Vector2 size = child->rectSize();
    if (auto* e = child->GetComponent<LayoutElement>(); e && e->enabled()) {
        if (e->preferredWidth >= 0) size.x = e->preferredWidth;
        if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    }
    return size;
}

// Places a child by its upper-left corner, in the group's local units.
static void PlaceTopLeft(SceneObject* child, Vector2 topLeft, Vector2 size) {
    child->anchorMin = child->anchorMax = {0.5f, 0.5f};
    child->sizeDelta = size;
    // The position is that of the pivot, not the corner. A 20 by 10 child with its pivot at (0.5,
    // 0.5) and its corner at (10, 50) gets (20, 45).
    child->anchoredPosition = {topLeft.x + size.x * child->pivot.x, topLeft.y - size.y * (1 - child->pivot.y)};
}

float HorizontalOrVerticalLayoutGroup::PreferredLength() const {
    float total = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    int n = 0;
    for (auto& c : gameObject()->children()) {
        if (!TakesPart(c.get())) continue;
        Vector2 s = SizeOf(c.get());
        total += vertical_ ? s.y : s.x;
        ++n;
    }
    // Spacing goes between children only. Three children of 20 with spacing 5 and padding 4 at
    // both ends need 60 + 10 + 8 = 78; the max keeps an empty group from subtracting a gap.
    return total + spacing * static_cast<float>(std::max(0, n - 1));
}

void HorizontalOrVerticalLayoutGroup::LayoutNow() {
    SceneObject* o = gameObject();
    if (!o) return;
    Rect r = o->rect();
    float x = r.x + padding.left, y = r.yMax() - padding.top;
    for (auto& c : o->children()) {
        SceneObject* child = c.get();
        if (!TakesPart(child)) continue;
        Vector2 size = SizeOf(child);
        // Expansion applies only across the direction of flow and overrides the preferred size
        // there; it does not change how far the next child moves along.
        if (vertical_ && childForceExpandWidth) size.x = r.width - padding.left - padding.right;
        if (!vertical_ && childForceExpandHeight) size.y = r.height - padding.top - padding.bottom;
        PlaceTopLeft(child, {x, y}, size);
        if (vertical_) y -= size.y + spacing;
        else x += size.x + spacing;
    }
}

void GridLayoutGroup::LayoutNow() {
    SceneObject* o = gameObject();
    if (!o) return;
    Rect r = o->rect();
    // At least one column, or the division and remainder below would be by zero.
    int columns = std::max(1, constraintCount);
    int i = 0;
    for (auto& c : o->children()) {
        SceneObject* child = c.get();
        if (!TakesPart(child)) continue;
        // Fills row by row, counting only children that take part, so skipped ones leave no hole.
        // With three columns the fifth child has i = 4 and lands in column 1, row 1.
        int col = i % columns, row = i / columns;
        Vector2 topLeft{r.x + padding.left + col * (cellSize.x + cellSpacing.x),
                        r.yMax() - padding.top - row * (cellSize.y + cellSpacing.y)};
        PlaceTopLeft(child, topLeft, cellSize);
        ++i;
    }
}

// --- scroll view ---------------------------------------------------------------

void ScrollView::OnBeginDrag(PointerEventData& e) {
    SceneObject* c = content.get();
    if (!c) return;
    startContent_ = c->anchoredPosition;
    // From the press, so the content stays under the finger past the drag threshold.
    startPointer_ = gameObject()->WorldToLocal(e.pressPosition);
}

void ScrollView::OnDrag(PointerEventData& e) {
    SceneObject* c = content.get();
    if (!c) return;
    Vector2 delta = gameObject()->WorldToLocal(e.position) - startPointer_;
    // Starts from the position saved at the beginning of the drag, not the current one, so
    // clamping in earlier events does not build up an offset from the pointer.
    Vector2 p = startContent_;
    if (horizontal) p.x += delta.x;
    if (vertical) p.y += delta.y;
    c->anchoredPosition = p;
    // Clamped before the event, so listeners receive the position really in use.
    Clamp();
    onValueChanged.Invoke(c->anchoredPosition);
}

void ScrollView::Clamp() {
    SceneObject* c = content.get();
    if (!c) return;
    // How far the content may travel: its size beyond the view's, never negative.
    Vector2 view = gameObject()->rectSize(), size = c->rectSize();
    // A view of 100 by 80 over content of 100 by 200 leaves 0 and 120 to spare: x stays at 0 and y
    // runs from 0 to 120. Never going negative also keeps the clamp bounds in order.
    float spareX = std::max(0.0f, size.x - view.x), spareY = std::max(0.0f, size.y - view.y);
    // At rest (0, 0) the content's top-left meets the view's; it travels left and up.
    c->anchoredPosition.x = std::clamp(c->anchoredPosition.x, -spareX, 0.0f);
    c->anchoredPosition.y = std::clamp(c->anchoredPosition.y, 0.0f, spareY);
}

// --- input field ---------------------------------------------------------------

namespace {
// Counts code points by leaving out UTF-8 continuation bytes (10xxxxxx), so "é" in two bytes
// counts once.
std::size_t CountCharacters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// Removes bytes from the end up to and including a lead byte, so a multi-byte character goes as a
// whole.
void PopCharacter(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace

void InputField::SetText(const std::string& value) {
    // Setting the same text again notifies nobody, so a listener that writes back an equal value
    // does not loop.
    if (value == text_) return;
    text_ = value;
    Refresh();
    onValueChanged.Invoke(text_);
}

namespace {
bool FieldFocusedUnder(const SceneObject* o) {
    // An inactive object hides its whole subtree from the search.
    if (!o->activeSelf()) return false;
    if (auto* field = o->GetComponent<InputField>(); field && field->isFocused()) return true;
    for (auto& child : o->children())
        if (FieldFocusedUnder(child.get())) return true;
    return false;
}
}  // namespace

bool InputField::AnyFocused() {
    for (auto& root : World::Get().roots())
        if (FieldFocusedUnder(root.get())) return true;
    return false;
}

void InputField::ActivateInputField() {
    if (interactable) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that calls this again returns at once and the end is
    // reported once.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnEnable() {
    // The handler captures this, so the token is kept for OnDisable to remove it.
    textToken_ = Keyboard::OnTextInput().Add([this](const std::string& typed) {
        if (!focused_) return;
        std::string next = text_;
        for (char c : typed) {
            // The limit is tested only where a character starts, so the last one admitted still
            // gets its remaining bytes. With a limit of 1, typing "éa" keeps both bytes of "é" and
            // stops at "a". A limit of zero or less means none.
            if (characterLimit > 0 && CountCharacters(next) >= static_cast<std::size_t>(characterLimit) &&
                (static_cast<unsigned char>(c) & 0xC0) != 0x80)
                break;
            if (static_cast<unsigned char>(c) >= 0x20) next += c;
        }
        SetText(next);
    });
    Refresh();
}

void InputField::OnDisable() {
    Keyboard::OnTextInput().Remove(textToken_);
    // Disabling a focused field ends the edit and fires onEndEdit.
    DeactivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    // Auto-repeat is not a new press in Keyboard, so holding the key removes one character only.
    if (Keyboard::GetKeyDown(Key::Backspace) && !text_.empty()) {
        std::string next = text_;
        PopCharacter(next);
        SetText(next);
    }
    // Escape ends the edit just as Enter does and keeps the typed text.
    if (Keyboard::GetKeyDown(Key::Enter) || Keyboard::GetKeyDown(Key::Escape)) DeactivateInputField();
}

void InputField::Refresh() {
    if (auto* t = textComponent.get()) t->text = text_;
    if (auto* p = placeholder.get()) p->SetActive(text_.empty());
}

}  // namespace engine
