/*
 * Runs a looping scale pulse while the component is enabled and sends guarded clicks to `action`.
 * Enabling starts the loop afresh; disabling stops it and restores the scale.
 */
#include "ui/PlayButtonController.h"

#include "animation/AnimatorExecutive.h"
#include "engine/UI.h"
#include "ui/DialogInputGuard.h"

namespace game {

void PlayButtonController::Awake() {
    engine::Ref<PlayButtonController> self(this);
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add([self] {
            if (self) self->Press();
        });
}

void PlayButtonController::Press() {
    if (action && DialogInputGuard::Accept(gameObject())) action();
}

void PlayButtonController::OnEnable() {
    // Clears a leftover pulse first, so two loops never scale the same target.
    StopPulse();
    pulse_ = StartRoutine(Pulse());
}

void PlayButtonController::OnDisable() {
    StopPulse();
    // A stop can come mid-tween, so the scale is put back to 1 here.
    if (engine::SceneObject* target = animatingTarget.get()) target->localScale = {1, 1, 1};
}

void PlayButtonController::StopPulse() {
    // The tween runs as a routine of its own; stopping the pulse alone would
    // leave it growing the button.
    StopRoutine(tween_);
    StopRoutine(pulse_);
}

engine::Routine PlayButtonController::Pulse() {
    // One cycle is 1.7 s of growth, a 0.2 s hold and 1.7 s back, 3.6 s in all; the next growth
    // follows without a pause.
    while (true) {
        tween_ = StartRoutine(AnimatorExecutive::AnimateScaleRoutine(
            animatingTarget, {PULSE_SCALE, PULSE_SCALE, 1}, PULSE_DURATION, Ease::EaseInSine));
        co_await tween_;
        co_await engine::WaitForSeconds(PULSE_PAUSE);
        tween_ = StartRoutine(
            AnimatorExecutive::AnimateScaleRoutine(animatingTarget, {1, 1, 1}, PULSE_DURATION, Ease::Linear));
        co_await tween_;
    }
}

}  // namespace game
