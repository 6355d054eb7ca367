/*
 * Shows the tutorial instruction either typed out character by character or swapped in at the peak
 * of a swell. SetText and ChangeText both stop whatever text routine is running before they start
 * their own, so two texts never write to the widget in turns. The actual writing goes through the
 * base class's SetText.
 */
#include "tutorial/TutorialTextController.h"

#include "animation/AnimationsDurationsModel.h"
#include "animation/AnimatorExecutive.h"
#include "engine/Statics.h"

namespace game {

TutorialTextController* TutorialTextController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { TutorialTextController::instance = nullptr; });
}  // namespace

void TutorialTextController::Awake() {
    // The base clears the text through the virtual SetText, so the override below already runs
    // here.
    AbstractTextComponentController::Awake();
    instance = this;
    DisableText();
}

void TutorialTextController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TutorialTextController::StopTextRoutines() {
    // A newer text replaces an older one still typing or swelling.
    StopRoutine(typing_);
    StopRoutine(change_);
}

void TutorialTextController::SetText(const std::string& value) {
    // Clearing (and the base's start-up clear) is immediate.
    if (value.empty() || !gameObject()->activeInHierarchy()) {
        StopTextRoutines();
        AbstractTextComponentController::SetText(value.empty() ? value : HEADING + value);
        return;
    }
    StopTextRoutines();
    typing_ = StartRoutine(TypeRoutine(value));
}

// Takes the string by value: the routine outlives the call, so a reference could dangle between
// waits. A 22-character message needs 22 waits of 0.01, about 0.22 seconds.
engine::Routine TutorialTextController::TypeRoutine(std::string value) {
    std::string shown = HEADING;
    AbstractTextComponentController::SetText(shown);
    for (char c : value) {
        co_await AnimationsDurationsModel::GetWaitFromValue(TYPE_INTERVAL);
        shown += c;
        AbstractTextComponentController::SetText(shown);
    }
}

engine::RoutineHandle TutorialTextController::ChangeText(const std::string& value) {
    StopTextRoutines();
    change_ = StartRoutine(ChangeRoutine(value));
    return change_;
}

engine::Routine TutorialTextController::ChangeRoutine(std::string value) {
    engine::SceneObject* o = gameObject();
    // A hidden text changes silently.
    if (isEnabled) PlaySoundEffect();
    const float d = AnimationsDurationsModel::TUTORIAL_TEXT_UPDATE;
    co_await StartRoutine(AnimatorExecutive::AnimateScaleRoutine(o, {SWELL_SCALE, SWELL_SCALE, 1}, d, Ease::EaseInSine));
    // Sets the exact scale, so the result does not hang on the animation's last frame.
    o->localScale = {SWELL_SCALE, SWELL_SCALE, 1};
    AbstractTextComponentController::SetText(HEADING + value);
    co_await StartRoutine(AnimatorExecutive::AnimateScaleRoutine(o, {1, 1, 1}, d, Ease::EaseInSine));
    o->localScale = {1, 1, 1};
}

}  // namespace game
