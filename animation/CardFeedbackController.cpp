/*
 * Plays two independent effects on a card, each a routine with a handle and a running flag.
 * Starting an effect again replaces its earlier run, and both the normal finish and disabling go
 * through RestFace or HideEdge, which restore the resting look and clear the flag.
 */
#include "animation/CardFeedbackController.h"

#include <algorithm>

#include "animation/Easing.h"
#include "engine/Time.h"

namespace game {

void CardFeedbackController::Awake() { HideEdge(); }

void CardFeedbackController::OnDisable() {
    // A routine ends with its host; what it was moving must not stay half way.
    RestFace();
    HideEdge();
}

void CardFeedbackController::RestFace() {
    settling_ = false;
    // Only x and y are reset; z keeps whatever it had.
    if (auto* o = face.get()) o->localScale = {1, 1, o->localScale.z};
}

void CardFeedbackController::HideEdge() {
    softening_ = false;
    if (auto* o = edge.get()) o->SetActive(false);
}

void CardFeedbackController::Settle() {
    if (!isActiveAndEnabled() || !face) return;
    // Two runs would both write the scale. The stopped one never reaches RestFace, so the flag
    // stays set until the new run ends.
    StopRoutine(settle_);
    settle_ = StartRoutine(SettleRoutine());
}

engine::Routine CardFeedbackController::SettleRoutine() {
    settling_ = true;
    for (float t = 0; t < SETTLE_TIME; t += engine::Time::deltaTime()) {
        // The scale starts at 1.06 and is about 1.018 halfway, at 0.08 seconds.
        const float s = Easing::EaseOutSine(SETTLE_SCALE, 1, t / SETTLE_TIME);
        if (auto* o = face.get()) o->localScale = {s, s, o->localScale.z};
        co_await engine::WaitForFrame();
    }
    RestFace();
}

void CardFeedbackController::SoftenWipe(engine::Ref<engine::Image> wipe, engine::Color colour, float duration) {
    // SoftenRoutine relies on this check for edge, which it activates without testing again.
    if (!isActiveAndEnabled() || !edge || !wipe || duration <= 0) return;
    StopRoutine(soften_);
    soften_ = StartRoutine(SoftenRoutine(wipe, colour, duration));
}

engine::Routine CardFeedbackController::SoftenRoutine(engine::Ref<engine::Image> wipe, engine::Color colour,
                                                      float duration) {
    softening_ = true;
    edge->SetActive(true);
    for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
        const engine::Image* image = wipe.get();
        if (!image) break;
        // The feather thins out with the colour it trails.
        PlaceBands(*image, colour, std::clamp(image->fillAmount * 4, 0.0f, 1.0f));
        co_await engine::WaitForFrame();
    }
    HideEdge();
}

void CardFeedbackController::PlaceBands(const engine::Image& wipe, engine::Color colour, float strength) {
    const bool vertical = wipe.fillMethod == engine::FillMethod::Vertical;
    // The cut, from the side the colour is anchored at, and the way into the drained part.
    const bool fromStart = wipe.fillOrigin == 0;
    // A fill of 0.5 from the start puts the bands at 0.5 to 0.56, 0.56 to 0.62 and 0.62 to 0.68;
    // from the other side they run downwards from 0.5.
    const float cut = fromStart ? wipe.fillAmount : 1 - wipe.fillAmount;
    const float step = fromStart ? EDGE_BAND_SHARE : -EDGE_BAND_SHARE;
    for (int i = 0; i < EDGE_BANDS; ++i) {
        engine::Image* band = bands[static_cast<std::size_t>(i)].get();
        if (!band) continue;
        const float a = std::clamp(cut + step * static_cast<float>(i), 0.0f, 1.0f);
        const float b = std::clamp(cut + step * static_cast<float>(i + 1), 0.0f, 1.0f);
        const float lo = std::min(a, b), hi = std::max(a, b);
        engine::SceneObject* o = band->gameObject();
        if (vertical)
            o->SetAnchors({0, lo}, {1, hi});
        else
            o->SetAnchors({lo, 0}, {hi, 1});
        o->sizeDelta = {0, 0};
        o->anchoredPosition = {0, 0};
        band->color = {colour.r, colour.g, colour.b, colour.a * EDGE_ALPHAS[static_cast<std::size_t>(i)] * strength};
        // Clamping leaves bands past the card's side with no width: at a fill of 0.97 only the
        // first shows.
        band->SetEnabled(hi > lo);
    }
}

}  // namespace game
