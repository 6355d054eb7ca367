#pragma once
// Tints a picture or text for the active theme: the theme's own colour (for
// backgrounds and veils) or its ink, the other theme's colour, which reads on
// it (for labels and plain buttons), or the board's colour behind the cells.
// `alpha` sets the strength.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/UI.h"

namespace game {

class ThemeTintController : public engine::Component {
public:
    bool ink = true;
    float alpha = 1;
    // Opaque instead: the theme colour blended towards the ink by `alpha`,
    // which looks the same over the background and draws without blending.
    bool opaqueMix = false;
    // The theme's board colour, opaque: `ink`, `alpha` and `opaqueMix` are not used.
    bool board = false;
    engine::Ref<engine::Graphic> targetGraphic;  // empty: the image, else the text, on this object

    // The ink of the active theme (dark on light, light on dark).
    static engine::Color InkColor();
    void Apply();

protected:
    void Awake() override;
    void OnEnable() override { Apply(); }
    void OnDestroy() override;

private:
    engine::EventToken token_ = 0;
};

}  // namespace game
