#pragma once
// The light and dark themes and the stored choice between them. The active
// theme is picked when the manager is created and changes only through
// ChangeTheme; every change is stored at once, so the next start looks the same.
#include "cards/ColorThemeData.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace game {

class ColorThemeManager : public engine::Component {
public:
    static constexpr const char* COLOR_THEME_KEY = "Color Theme";
    // Warm paper and deep ink, far enough apart that one band of mid-light
    // card colours reads against both: every colour of the shipped list is
    // checked as a card on either background and under its level number.
    static constexpr engine::Color LIGHT_THEME_COLOR{0xFC / 255.0f, 0xFA / 255.0f, 0xF6 / 255.0f, 1};
    static constexpr engine::Color DARK_THEME_COLOR{0x15 / 255.0f, 0x14 / 255.0f, 0x1A / 255.0f, 1};
    static constexpr engine::Color LIGHT_BOARD_COLOR{0xDD / 255.0f, 0xD9 / 255.0f, 0xD1 / 255.0f, 1};
    static constexpr engine::Color DARK_BOARD_COLOR{0x2F / 255.0f, 0x2E / 255.0f, 0x36 / 255.0f, 1};

    static ColorThemeManager* instance;
    static ColorThemeManager* GetInstance() { return instance; }

    // Raised with the new theme's colour on every change, before the board
    // and the pipeline redraw their cards in it.
    static engine::Event<engine::Color> OnColorThemeChangedEvent;
    // Raised right after it, once everything that takes the theme's colour
    // has it: the board redraws its cards then.
    static engine::Event<> OnColorThemeAppliedEvent;

    // A scene that wants other colours sets these on an inactive object,
    // before the manager wakes.
    ColorThemeData lightTheme{ColorThemeType::LIGHT, LIGHT_THEME_COLOR, LIGHT_BOARD_COLOR};
    ColorThemeData darkTheme{ColorThemeType::DARK, DARK_THEME_COLOR, DARK_BOARD_COLOR};
    ColorThemeData activeTheme;

    // Activates the stored theme; a missing or unknown value gives the light
    // theme, stored again.
    void RefreshSettings();
    void ChangeTheme(ColorThemeData newTheme);
    void SwitchTheme();
    engine::Color GetActiveColor() const { return activeTheme.color; }
    // The ink of the active theme, the other theme's colour (dark on light,
    // light on dark): what reads on the theme's background and board. With
    // no manager yet, the light theme's.
    static engine::Color InkColor();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
