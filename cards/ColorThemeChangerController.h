#pragma once
// Keeps a picture or text of the interface in the active theme's colour,
// blending to the new colour when the theme changes.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/UI.h"

namespace game {

class ColorThemeChangerController : public engine::Component {
public:
    static constexpr float THEME_CHANGE_DURATION = 0.3f;

    // When unset, the image on the same object, or else its text.
    engine::Ref<engine::Graphic> targetGraphic;
    engine::Color defaultColor = engine::Color::White();
    bool blockColorChange = false;  // keep the current colour whatever the theme
    bool animateIfInactive = false;
    engine::Color animationColor = engine::Color::White();
    float animationDuration = 0;

    void UpdateColor(engine::Color color) { UpdateColor(color, THEME_CHANGE_DURATION); }
    void UpdateColor(engine::Color color, float duration);
    void UpdateColorInstant(engine::Color color);
    void UpdateColorInstant();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void FindTargetGraphic();
    void StopBlend();

    engine::EventToken themeToken_ = 0;
};

}  // namespace game
