#pragma once
// Dialogs without a pointer: a frame around one button, toggle or text field
// of whatever has the keys (the topmost open dialog, the menu, the game-over
// panel), moved by the arrows, the D-pad or Tab; Enter, Space or A presses it.
//
// The focus does not know any dialog: it takes every control a finger could
// reach right now, in reading order (rows from the top, each from the left),
// so a button added to a dialog is in the walk with nothing to wire, and a
// control covered by a dialog on top is not. A press is a finger's tap on
// that control, delivered to the very handlers a tap reaches: refused
// exactly as a tap would be (not while a dialog moves, not twice a frame).
//
// Hidden until a key or pad is used, hidden again by a pointer press. Once
// the keys are in use a newly opened dialog shows its first control framed.
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace game {

class DialogFocusController : public engine::Component {
public:
    // Width of the frame, in the canvas's reference units.
    static constexpr float OUTLINE_WIDTH = 8;

    // Builds the focus (hidden) on `canvas`; it keeps itself drawn last there.
    static DialogFocusController* Create(engine::SceneObject* canvas);

    bool IsShown() const;
    // The framed control, or null.
    engine::SceneObject* Focused() const { return focused_.get(); }
    // Every control a finger could reach now, in reading order.
    std::vector<engine::SceneObject*> Controls() const;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Step(int dx, int dy, const std::vector<engine::SceneObject*>& controls);
    void Place();

    engine::ObjectRef focused_;
    engine::ObjectRef scrolledTo_;  // the control last scrolled into its list's view
    bool inUse_ = false;
};

}  // namespace game
