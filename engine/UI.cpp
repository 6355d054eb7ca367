/*
 * Fits root canvases to the screen and turns pointer clicks into button and toggle events while
 * the widget is interactable.
 */
#include "engine/UI.h"

#include <cmath>

#include "engine/Screen.h"

namespace engine {

Canvas* Canvas::Of(const SceneObject* object) { return object ? object->GetComponentInParent<Canvas>() : nullptr; }

void CanvasScaler::Apply() {
    SceneObject* o = gameObject();
    if (!o || o->parent()) return;  // only a root canvas maps to the screen
    Vector2 screen = Screen::size();
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at
    // match 0.5 give 2^0 = 1, where a plain average would give 1.25.
    scaleFactor_ = std::exp2(logW + (logH - logW) * matchWidthOrHeight);
    o->anchorMin = o->anchorMax = {0, 0};
    o->pivot = {0.5f, 0.5f};
    o->sizeDelta = screen / scaleFactor_;
    o->anchoredPosition = screen / 2;
    o->localScale = {scaleFactor_, scaleFactor_, 1};
}

void Button::OnPointerClick(PointerEventData&) {
    if (interactable) onClick.Invoke();
}

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    // Stored before notifying, so a listener that sets the same value again returns early instead
    // of recursing.
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) { isOn_ = on; }

void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable) SetIsOn(!isOn_);
}

}  // namespace engine
