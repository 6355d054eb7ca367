/*
 * Shows or hides a panel by scaling it between one and zero, and records the state in status. The
 * instant forms change both together.
 */
#include "ui/GeneralAlertController.h"

#include "engine/SceneObject.h"

namespace game {

const engine::Vector2 GeneralAlertController::visibleScale{1, 1};
const engine::Vector2 GeneralAlertController::hiddenScale{0, 0};

void GeneralAlertController::Show(bool animate) {
    if (animate)
        StartRoutine(ShowAnimateRoutine());
    else
        ShowInstant();
}

void GeneralAlertController::ShowInstant() {
    SetScale(visibleScale);
    status = AlertStatus::Visible;
}

// Finishes without touching scale or status, so an override has to set both itself.
engine::Routine GeneralAlertController::ShowAnimateRoutine() { co_return; }

void GeneralAlertController::Hide(bool animate) {
    if (animate)
        StartRoutine(HideAnimateRoutine());
    else
        HideInstant();
}

void GeneralAlertController::HideInstant() {
    // Zero scale leaves the object active; callers should read status to tell whether it is shown.
    SetScale(hiddenScale);
    status = AlertStatus::Hidden;
}

engine::Routine GeneralAlertController::HideAnimateRoutine() { co_return; }

// A flat scale: the depth axis is left as the scene set it.
void GeneralAlertController::SetScale(engine::Vector2 scale) {
    engine::SceneObject* o = gameObject();
    o->localScale.x = scale.x;
    o->localScale.y = scale.y;
}

}  // namespace game
