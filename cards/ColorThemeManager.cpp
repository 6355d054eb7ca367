/*
 * Chooses, stores and announces the active colour theme. Waking reads the stored name and hands
 * the matching theme to ChangeTheme, which sets the active theme, writes the preference, raises
 * the two events and refreshes the pipeline, in that order.
 */
#include "cards/ColorThemeManager.h"

#include "cards/PipeLineController.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Statics.h"

namespace game {

ColorThemeManager* ColorThemeManager::instance = nullptr;
engine::Event<engine::Color> ColorThemeManager::OnColorThemeChangedEvent;
engine::Event<> ColorThemeManager::OnColorThemeAppliedEvent;

namespace {
const bool kReset = engine::Statics::Register([] {
    ColorThemeManager::instance = nullptr;
    ColorThemeManager::OnColorThemeChangedEvent.Clear();
    ColorThemeManager::OnColorThemeAppliedEvent.Clear();
});
}  // namespace

void ColorThemeManager::Awake() {
    // Set before the theme is applied, because listeners called from there may ask for the
    // instance.
    instance = this;
    engine::Log::Info("ColorThemeManager Instancing");
    RefreshSettings();
}

void ColorThemeManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ColorThemeManager::RefreshSettings() {
    if (!engine::Prefs::HasKey(COLOR_THEME_KEY)) {
        // Going through ChangeTheme means a first start also stores its theme and raises the
        // events.
        ChangeTheme(lightTheme);
        return;
    }
    std::string stored = engine::Prefs::GetString(COLOR_THEME_KEY);
    auto type = ParseEnum<ColorThemeType>(stored);
    if (!type) {
        engine::Log::Warning("Unknown colour theme \"" + stored + "\", using LIGHT");
        type = ColorThemeType::LIGHT;
    }
    ChangeTheme(*type == ColorThemeType::DARK ? darkTheme : lightTheme);
}

void ColorThemeManager::ChangeTheme(ColorThemeData newTheme) {
    // Theme and preference are updated before listeners run, so a handler that reads
    // GetActiveColor or InkColor gets the new theme.
    activeTheme = newTheme;
    engine::Prefs::SetString(COLOR_THEME_KEY, game::ToString(newTheme.type));
    OnColorThemeChangedEvent.Invoke(newTheme.color);
    OnColorThemeAppliedEvent.Invoke();
    PipeLineController::RefreshCardsUI();
}

engine::Color ColorThemeManager::InkColor() {
    // Goes by the theme's type, so a scene with its own theme colours still gets one of the two
    // constants.
    const bool dark = instance && instance->activeTheme.type == ColorThemeType::DARK;
    return dark ? LIGHT_THEME_COLOR : DARK_THEME_COLOR;
}

void ColorThemeManager::SwitchTheme() {
    ChangeTheme(activeTheme.type == ColorThemeType::DARK ? lightTheme : darkTheme);
}

}  // namespace game
