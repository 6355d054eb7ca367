/*
 * Colours one graphic from the active theme, and does so again on waking, on each enable and on
 * each theme change event. Apply ignores the colour the event carries and reads the theme afresh.
 * Without a theme manager, the board and theme colours fall back to the light constants.
 */
#include "ui/ThemeTintController.h"

#include "cards/ColorThemeManager.h"

namespace game {

engine::Color ThemeTintController::InkColor() { return ColorThemeManager::InkColor(); }

void ThemeTintController::Awake() {
    if (!targetGraphic) {
        if (auto* image = GetComponent<engine::Image>()) targetGraphic = image;
        else if (auto* text = GetComponent<engine::Text>()) targetGraphic = text;
    }
    token_ = ColorThemeManager::OnColorThemeChangedEvent.Add([this](engine::Color) { Apply(); });
    Apply();
}

void ThemeTintController::OnDestroy() { ColorThemeManager::OnColorThemeChangedEvent.Remove(token_); }

void ThemeTintController::Apply() {
    engine::Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    ColorThemeManager* themes = ColorThemeManager::GetInstance();
    if (board) {
        graphic->color = themes ? themes->activeTheme.boardColor : ColorThemeManager::LIGHT_BOARD_COLOR;
        return;
    }
    engine::Color theme = themes ? themes->GetActiveColor() : ColorThemeManager::LIGHT_THEME_COLOR;
    if (opaqueMix) {
        // At alpha 0.25 this gives three quarters theme and one quarter ink; alpha is the blend
        // position here, not transparency.
        engine::Color c = engine::Color::Lerp(theme, InkColor(), alpha);
        c.a = 1;
        graphic->color = c;
        return;
    }
    engine::Color c = ink ? InkColor() : theme;
    c.a = alpha;
    graphic->color = c;
}

}  // namespace game
