/*
 * Gives one graphic the active theme's colour, at once on start and on enable, and by a blend when
 * the change event arrives. `animationColor` records the wanted colour before any check can stop
 * the update, so a change that is blocked or skipped is still remembered.
 */
#include "cards/ColorThemeChangerController.h"

#include "animation/AnimatorExecutive.h"
#include "cards/ColorThemeManager.h"

namespace game {

void ColorThemeChangerController::Start() {
    auto* manager = ColorThemeManager::GetInstance();
    animationColor = manager ? manager->GetActiveColor() : defaultColor;
    UpdateColorInstant();
    // Removed only in OnDestroy, so the subscription outlasts a disable and UpdateColor itself
    // decides whether a hidden graphic follows.
    themeToken_ = ColorThemeManager::OnColorThemeChangedEvent.Add([this](engine::Color c) { UpdateColor(c); });
}

void ColorThemeChangerController::OnEnable() {
    // A theme change while this was hidden is caught up at once.
    if (auto* manager = ColorThemeManager::GetInstance()) {
        animationColor = manager->GetActiveColor();
        UpdateColorInstant();
    }
}

void ColorThemeChangerController::OnDestroy() {
    if (themeToken_) ColorThemeManager::OnColorThemeChangedEvent.Remove(themeToken_);
    themeToken_ = 0;
}

void ColorThemeChangerController::UpdateColor(engine::Color color, float duration) {
    animationColor = color;
    if (blockColorChange) return;
    animationDuration = duration;
    FindTargetGraphic();
    // A change skipped here is picked up by OnEnable.
    if (!animateIfInactive && !isActiveAndEnabled()) return;
    // With no graphic, or a duration of 0 or less, the instant path below is taken; it does
    // nothing for a missing graphic.
    auto* graphic = targetGraphic.get();
    // The tween engine hosts the blend, so a hidden graphic can follow too.
    if (duration > 0 && graphic)
        AnimatorExecutive::AnimateColor(graphic->gameObject(), animationColor, duration);
    else
        UpdateColorInstant();
}

void ColorThemeChangerController::UpdateColorInstant(engine::Color color) {
    animationColor = color;
    UpdateColorInstant();
}

void ColorThemeChangerController::UpdateColorInstant() {
    if (blockColorChange) return;
    FindTargetGraphic();
    StopBlend();
    if (auto* graphic = targetGraphic.get()) graphic->color = animationColor;
}

// A blend still running would carry on from the colour set here.
void ColorThemeChangerController::StopBlend() {
    auto* graphic = targetGraphic.get();
    if (!graphic) return;
    // Blends are keyed by the graphic's own object, which need not be this component's object when
    // `targetGraphic` was set from outside.
    auto& tweens = AnimatorExecutive::colorTweensCollection;
    auto it = tweens.find(graphic->gameObject());
    if (it == tweens.end()) return;
    // Stop comes before erase because the handle is read through the iterator, which erasing
    // invalidates.
    engine::Scheduler::Get().Stop(it->second);
    tweens.erase(it);
}

void ColorThemeChangerController::FindTargetGraphic() {
    // The result is cached; while nothing is found, each update searches again.
    if (targetGraphic) return;
    if (auto* image = GetComponent<engine::Image>())
        targetGraphic = image;
    else if (auto* text = GetComponent<engine::Text>())
        targetGraphic = text;
}

}  // namespace game
