/*
 * Shows which sides of a card are blocked by comparing incoming flags with currentData and
 * starting one fade per changed side. A bar is active from the start of its fade-in to the end of
 * its fade-out. blockedColor supplies the red, green and blue for the fades, which set their own
 * alpha.
 */
#include "cards/BlockedSidesGroupController.h"

#include "engine/Time.h"
#include "engine/UI.h"

namespace game {
namespace {
engine::Image* ImageOf(engine::SceneObject* bar) { return bar ? bar->GetComponent<engine::Image>() : nullptr; }
engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
}  // namespace

void BlockedSidesGroupController::Awake() {
    // Read before the hide, which paints the bars with blockedColor; the other way round, this
    // would pick up the default black.
    if (auto* left = ImageOf(leftBlockLink.get())) blockedColor = left->color;
    HideBlockedLinksInstantly();
}

void BlockedSidesGroupController::HideBlockedLinksInstantly() {
    blockedColor.a = 0;
    for (engine::SceneObject* bar : {topBlockLink.get(), leftBlockLink.get(), rightBlockLink.get(), bottomBlockLink.get()}) {
        if (!bar) continue;
        if (auto* image = ImageOf(bar)) image->color = blockedColor;
        bar->SetActive(false);
    }
}

void BlockedSidesGroupController::SetBlockActive(const BlockedSidesData& data) {
    const struct {
        bool BlockedSidesData::*flag;
        engine::ObjectRef bar;
    } sides[] = {{&BlockedSidesData::top, topBlockLink},
                 {&BlockedSidesData::left, leftBlockLink},
                 {&BlockedSidesData::right, rightBlockLink},
                 {&BlockedSidesData::bottom, bottomBlockLink}};
    for (const auto& side : sides) {
        bool wanted = data.*side.flag;
        if (wanted == currentData.*side.flag) continue;
        if (wanted)
            ShowBlockedLink(side.bar.get());
        else
            HideBlockedLink(side.bar.get());
        // Recorded when the fade starts, not when it ends, so the same data arriving mid-fade
        // starts nothing new.
        currentData.*side.flag = wanted;
    }
}

void BlockedSidesGroupController::ShowBlockedLink(engine::SceneObject* bar) {
    if (!bar) return;
    bar->SetActive(true);
    // While this component is inactive or disabled no routine is started; the bar jumps straight
    // to the fade's end state.
    if (!isActiveAndEnabled()) {
        if (auto* image = ImageOf(bar)) image->color = WithAlpha(blockedColor, 1);
        return;
    }
    StartRoutine(Fade(bar, true));
}

void BlockedSidesGroupController::HideBlockedLink(engine::SceneObject* bar) {
    if (!bar) return;
    if (!isActiveAndEnabled()) {
        if (auto* image = ImageOf(bar)) image->color = WithAlpha(blockedColor, 0);
        bar->SetActive(false);
        return;
    }
    StartRoutine(Fade(bar, false));
}

void BlockedSidesGroupController::ChangeColor(engine::Color newColor) {
    blockedColor = newColor;
    for (engine::SceneObject* bar : {topBlockLink.get(), leftBlockLink.get(), rightBlockLink.get(), bottomBlockLink.get()})
        if (auto* image = ImageOf(bar)) image->color = newColor;
}

engine::Routine BlockedSidesGroupController::Fade(engine::ObjectRef bar, bool in) {
    engine::Image* image = ImageOf(bar.get());
    if (!image) co_return;
    const engine::Color from = in ? WithAlpha(blockedColor, 0) : image->color;
    const engine::Color to = WithAlpha(blockedColor, in ? 1.0f : 0.0f);
    for (float t = 0; t <= 1; t += engine::Time::deltaTime() / FADE_DURATION) {
        // Looked up again after each wait, since the bar or its image may have gone in the
        // meantime.
        if (!(image = ImageOf(bar.get()))) co_return;
        image->color = engine::Color::Lerp(from, to, t);
        co_await engine::WaitForFrame();
    }
    if (!(image = ImageOf(bar.get()))) co_return;
    // The loop can step over 1: at 0.06 s a frame t runs 0, 0.3, 0.6, 0.9, then 1.2 ends it, so
    // the exact end colour is set here.
    image->color = to;
    if (!in) bar->SetActive(false);
}

}  // namespace game
