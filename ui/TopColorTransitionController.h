#pragma once
// A colour follower: tints its image or text with each new top colour. The
// colour lock keeps the current tint while still remembering the newest
// colour, to be applied once the lock is off.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/UI.h"

namespace game {

class TopColorTransitionController : public engine::Component {
public:
    static constexpr float DEFAULT_DURATION = 0.2f;

    // --- scene settings ---
    engine::Ref<engine::Graphic> targetGraphic;  // empty: the image, else the text, on this object
    engine::Color defaultColor = engine::Color::White();
    bool blockColorChange = false;
    bool animateIfInactive = false;

    engine::Color animationColor = engine::Color::White();
    float animationDuration = DEFAULT_DURATION;

    void UpdateColor(engine::Color color) { UpdateColor(color, DEFAULT_DURATION); }
    void UpdateColor(engine::Color color, float duration);
    void UpdateColorInstant(engine::Color color);
    void UpdateColorInstant();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void FindTarget();
    engine::EventToken token_ = 0;
};

}  // namespace game
