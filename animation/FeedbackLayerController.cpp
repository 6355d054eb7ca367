/*
 * Shows the short effects of a merge by building scene nodes under this layer and leaving each to
 * a routine that animates and then destroys it. PlayMerge creates a burst of dots and, for a gain
 * of at least 1, a badge with a label, then starts Burst and FloatUp. The two routines share
 * nothing but the count of running effects. Positions are given in world units, while sizes and
 * distances are converted to the layer's own units.
 */
#include "animation/FeedbackLayerController.h"

#include <algorithm>
#include <cmath>

#include "animation/Easing.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace game {

FeedbackLayerController* FeedbackLayerController::instance = nullptr;

namespace {
// The initialiser is here for its side effect: it registers a callback that clears the instance
// pointer.
const bool kReset = engine::Statics::Register([] { FeedbackLayerController::instance = nullptr; });

constexpr float PI = 3.14159265f;
// The "+N" tab, as shares of the card, and when it starts to fade.
constexpr float BADGE_WIDTH = 0.62f;
constexpr float BADGE_HEIGHT = 0.3f;
constexpr float BADGE_POP = 0.2f;
constexpr float BADGE_FADE_FROM = 0.55f;
// It starts at the card's upper edge, clear of the card's own number.
constexpr float BADGE_START = 0.32f;

engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }

engine::Image* Picture(engine::SceneObject* o, const char* sprite, engine::Color colour) {
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = colour;
    image->raycastTarget = false;  // never in a finger's way
    return image;
}
}  // namespace

void FeedbackLayerController::Awake() { instance = this; }

void FeedbackLayerController::OnDestroy() {
    // A layer destroyed after another has taken over must not clear the newer one's pointer.
    if (instance == this) instance = nullptr;
}

engine::SceneObject* FeedbackLayerController::NodeAt(const char* name, engine::Vector2 centre) {
    engine::SceneObject* o = engine::SceneObject::Create(name, gameObject());
    o->anchorMin = o->anchorMax = o->pivot = {0.5f, 0.5f};
    o->sizeDelta = {0, 0};
    o->SetPosition({centre.x, centre.y, 0});
    return o;
}

void FeedbackLayerController::PlayMerge(engine::Vector2 centre, engine::Vector2 cardSize, engine::Color colour,
                                        engine::Color ink, int gain) {
    if (!isActiveAndEnabled()) return;
    // The floor prevents a division by zero when the layer is scaled to nothing. Only x is read,
    // so the layer is taken to be scaled evenly. At scale 2, a card 100 world units wide is 50
    // here and its dots are 8.
    const float scale = std::max(1e-6f, gameObject()->lossyScale().x);
    const engine::Vector2 card = cardSize / scale;  // in the layer's units

    engine::SceneObject* burst = NodeAt("MergeBurst", centre);
    const float dot = DOT_SHARE * card.x;
    for (int i = 0; i < BURST_DOTS; ++i) {
        engine::SceneObject* d = engine::SceneObject::Create("Dot", burst);
        d->anchorMin = d->anchorMax = d->pivot = {0.5f, 0.5f};
        d->sizeDelta = {dot, dot};
        // Every other dot in the ink, so the burst shows over its own card and over the background alike.
        Picture(d, "circle", WithAlpha(i % 2 ? ink : colour, 1));
    }
    // The reach is taken per axis, so the dots of a card that is not square spread over an
    // ellipse.
    StartRoutine(Burst(burst, card * BURST_REACH));

    if (gain < 1) return;
    // NodeAt wants world units, so the offset uses cardSize and not the converted card.
    engine::SceneObject* badge = NodeAt("MergeGain", {centre.x, centre.y + BADGE_START * cardSize.y});
    badge->sizeDelta = {BADGE_WIDTH * card.x, BADGE_HEIGHT * card.y};
    // The card's look turned inside out: it stands out from the card it leaves.
    Picture(badge, "rounded", WithAlpha(ink, 1));
    engine::SceneObject* label = engine::SceneObject::Create("Gain", badge);
    label->StretchToParent();
    auto* text = label->AddComponent<engine::Text>();
    text->text = GainText(gain);
    text->bold = true;
    text->fontSize = static_cast<int>(std::lround(BADGE_HEIGHT * card.y * 0.62f));
    text->color = WithAlpha(colour, 1);
    StartRoutine(FloatUp(badge, GAIN_RISE * card.y));
}

engine::Routine FeedbackLayerController::Burst(engine::ObjectRef root, engine::Vector2 reach) {
    // Raised once here and lowered once after the loop, whether the time ran out or the node went
    // early.
    ++running_;
    for (float t = 0; t < BURST_TIME && root; t += engine::Time::deltaTime()) {
        const float u = t / BURST_TIME;
        // Halfway through, the dots have covered 0.875 of their way, are at 0.7 of their size and
        // half transparent.
        const float out = Easing::EaseOutCubic(0, 1, u);
        std::size_t i = 0;
        for (auto& child : root->children()) {
            // Evenly round the card, a little turned so no dot runs along a grid line.
            const float angle = 2 * PI * (static_cast<float>(i++) + 0.5f) / BURST_DOTS;
            child->anchoredPosition = {std::cos(angle) * reach.x * out, std::sin(angle) * reach.x * out};
            const float s = 1 - 0.6f * u;
            child->localScale = {s, s, 1};
            if (auto* image = child->GetComponent<engine::Image>()) image->color.a = 1 - u;
        }
        co_await engine::WaitForFrame();
    }
    if (root) engine::SceneObject::Destroy(root.get());
    --running_;
}

engine::Routine FeedbackLayerController::FloatUp(engine::ObjectRef badge, float rise) {
    ++running_;
    // Each frame is placed from this fixed start, so frame times cannot add up to a drift.
    const engine::Vector2 start = badge ? badge->anchoredPosition : engine::Vector2{};
    for (float t = 0; t < GAIN_TIME && badge; t += engine::Time::deltaTime()) {
        const float u = t / GAIN_TIME;
        badge->anchoredPosition = {start.x, start.y + rise * Easing::EaseOutCubic(0, 1, u)};
        // Grows from 0.6 over the first fifth of the time, passing 1 by about 0.04 before it
        // settles there.
        const float pop = u < BADGE_POP ? Easing::EaseOutBack(0.6f, 1, u / BADGE_POP) : 1;
        badge->localScale = {pop, pop, 1};
        // Opaque up to 0.55 and then linear: u = 0.775 gives 1 - 0.225 / 0.45 = 0.5. Tab and text
        // hold separate colours, so both need it.
        const float alpha = u < BADGE_FADE_FROM ? 1 : 1 - (u - BADGE_FADE_FROM) / (1 - BADGE_FADE_FROM);
        if (auto* image = badge->GetComponent<engine::Image>()) image->color.a = alpha;
        if (auto* text = badge->GetComponentInChildren<engine::Text>()) text->color.a = alpha;
        co_await engine::WaitForFrame();
    }
    if (badge) engine::SceneObject::Destroy(badge.get());
    --running_;
}

}  // namespace game
