/*
 * Moves a knob and swaps a label to match a toggle's state, writing only values that differ, so an
 * unchanged toggle causes no writes.
 */
#include "ui/SwitchLookController.h"

namespace game {

void SwitchLookController::Refresh() {
    engine::Toggle* t = toggle.get();
    if (!t) return;
    bool on = t->isOn();
    if (engine::SceneObject* k = knob.get()) {
        float x = on ? travel : -travel;
        if (k->anchoredPosition.x != x) k->anchoredPosition.x = x;
    }
    if (engine::Text* l = label.get()) {
        const std::string& want = on ? onText : offText;
        if (l->text != want) l->text = want;
    }
}

}  // namespace game
