#include "ui/DialogController.h"

#include "animation/AnimatorExecutive.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "ui/CanvasUtils.h"
#include "ui/DialogsManager.h"

namespace game {

void DialogController::Awake() {
    mainCanvas = CanvasUtils::GetCanvas(gameObject());
    // Anchored to the parent's corners, so zero offsets cover the parent.
    gameObject()->SetAnchors({0, 0}, {1, 1});
    DialogsManager::RegisterDialog(this);
    switch (startupStatus) {
        case DialogStatus::Hidden: Hide(); break;
        case DialogStatus::Visible: Show(); break;
        default:
            engine::Log::Error("Dialog startup status out of range: " + ToString(startupStatus));
            break;
    }
}

void DialogController::OnDestroy() {
    // Only the holder of the id gives it up; a duplicate that never got in
    // must not take the first one's registration with it.
    if (DialogsManager::GetDialog(dialogId) == this) DialogsManager::UnRegisterDialog(dialogId);
}

void DialogController::Show(bool animate) {
    if (!animate) {
        ShowInstant();
        return;
    }
    gameObject()->SetActive(true);
    StartRoutine(ShowAnimateRoutine());
}

void DialogController::Hide(bool animate) {
    if (!animate) {
        HideInstant();
        return;
    }
    // An inactive dialog cannot host its slide; it is parked already.
    if (!gameObject()->activeInHierarchy()) return;
    // One slide at a time: a second would fight the first for the position.
    if (hideRoutine_.IsRunning()) return;
    hideRoutine_ = StartRoutine(HideAnimateRoutine());
}

void DialogController::ShowInstant() {
    // A slide still under way would park the dialog just shown.
    StopRoutine(hideTween_);
    StopRoutine(hideRoutine_);
    engine::SceneObject* o = gameObject();
    if (engine::SceneObject* parent = parentWhenVisible.get()) o->SetParent(parent);
    o->SetOffsetMin({0, 0});
    o->SetOffsetMax({0, 0});
    status = DialogStatus::Visible;
    DialogsManager::activeDialog = dialogId;
    o->SetActive(true);
}

void DialogController::HideInstant() {
    DialogsManager::RepositionDialog(this);
    engine::SceneObject* o = gameObject();
    engine::SceneObject* parent = parentWhenHidden.get();
    if (!parent && mainCanvas) parent = mainCanvas->gameObject();
    if (parent) o->SetParent(parent);
    status = DialogStatus::Hidden;
    o->SetActive(false);
}

engine::Image* DialogController::BackdropImage() const {
    engine::SceneObject* dim = backdrop.get();
    return dim ? dim->GetComponent<engine::Image>() : nullptr;
}

engine::Routine DialogController::ShowAnimateRoutine() {
    engine::SceneObject* grows = panel ? panel.get() : gameObject();
    grows->localScale = {0, 0, 0};
    ShowInstant();
    if (engine::Image* dim = BackdropImage()) {
        // Read once shown: a theme tint puts the resting dim back as it is
        // enabled. A fade still under way knows it already.
        if (!backdropFade_.IsRunning()) backdropAlpha_ = dim->color.a;
        dim->color.a = 0;
        backdropFade_ = AnimatorExecutive::AnimateFade(backdrop, backdropAlpha_, showAnimationDuration, Ease::EaseOutSine);
    }
    showTween_ = AnimatorExecutive::AnimateScale(grows, {1, 1, 0}, showAnimationDuration, Ease::EaseOutSine);
    co_return;
}

engine::Routine DialogController::HideAnimateRoutine() {
    const int direction = engine::Random::Range(0, 4);
    const engine::Vector2 size = DialogsManager::CanvasSize(this);
    const engine::Vector2 destinations[4] = {{0, size.y}, {size.x, 0}, {0, -size.y}, {-size.x, 0}};
    const engine::Vector2 to = destinations[direction];
    hideTween_ = StartRoutine(
        AnimatorExecutive::AnimatePositionRoutine(gameObject(), {to.x, to.y, 0}, hideAnimationDuration, Ease::EaseInSine));
    co_await hideTween_;
    HideInstant();
}

bool DialogController::IsAnimating() const {
    if (hideRoutine_.IsRunning()) return true;
    return status == DialogStatus::Visible && showTween_.IsRunning();
}

}  // namespace game
