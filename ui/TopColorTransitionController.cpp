/*
 * Tints one graphic with the latest top colour, heard through an event while it exists and read
 * from the session when enabled. Both update paths store the colour in animationColor first and
 * only then decide whether it may be shown.
 */
#include "ui/TopColorTransitionController.h"

#include "animation/AnimatorExecutive.h"
#include "core/ActionsModel.h"
#include "flow/GameModel.h"

namespace game {

void TopColorTransitionController::Awake() {
    engine::Ref<TopColorTransitionController> self(this);
    token_ = ActionsModel::OnTopColorChanged.Add([self](engine::Color c) {
        // The reference is tested on each event, so the handler does nothing once the component it
        // points to is gone.
        if (self) self->UpdateColor(c);
    });
    animationColor = defaultColor;
    UpdateColorInstant();
}

void TopColorTransitionController::OnDestroy() { ActionsModel::OnTopColorChanged.Remove(token_); }

// Catches up with a top colour announced while this was switched off.
void TopColorTransitionController::OnEnable() {
    std::shared_ptr<GameSessionData> session = GameModel::gameSession();
    // The catch-up uses a timed change, which goes through the animator, so it is skipped while
    // there is none.
    if (!session || !AnimatorExecutive::instance) return;
    std::shared_ptr<CardData> top = session->GetHighestLevelCard();
    if (top && top->level > 0) UpdateColor(top->colorRGBA(), DEFAULT_DURATION);
}

void TopColorTransitionController::FindTarget() {
    if (targetGraphic) return;
    if (auto* image = GetComponent<engine::Image>())
        targetGraphic = image;
    else
        targetGraphic = GetComponent<engine::Text>();
}

void TopColorTransitionController::UpdateColor(engine::Color color, float duration) {
    // Stored before the lock is tested, so that UpdateColorInstant() without a colour can apply it
    // after the lock is cleared; clearing the flag alone repaints nothing.
    animationColor = color;
    if (blockColorChange) return;
    animationDuration = duration;
    FindTarget();
    // An inactive follower only remembers the colour, even for a zero duration, unless
    // animateIfInactive is set.
    if (!animateIfInactive && !isActiveAndEnabled()) return;
    engine::Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    if (duration > 0)
        AnimatorExecutive::AnimateColor(graphic->gameObject(), animationColor, duration);
    else
        graphic->color = animationColor;
}

void TopColorTransitionController::UpdateColorInstant(engine::Color color) {
    animationColor = color;
    UpdateColorInstant();
}

void TopColorTransitionController::UpdateColorInstant() {
    if (blockColorChange) return;
    FindTarget();
    if (engine::Graphic* graphic = targetGraphic.get()) graphic->color = animationColor;
}

}  // namespace game
