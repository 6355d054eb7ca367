/*
 * Brings a toggle's state in line with a value held elsewhere, such as the active theme's type,
 * and leaves it untouched when it already agrees.
 */
#include "ui/ToggleSync.h"

#include <string>

#include "cards/ColorThemeManager.h"
#include "engine/Log.h"
#include "ui/ExtensionMethods.h"
#include "ui/ToggleButtonController.h"

namespace game {

void ShowToggleState(engine::Toggle* toggle, bool on) {
    if (!toggle || toggle->isOn() == on) return;
    ExtensionMethods::Set(toggle, on, false);
    // Must follow the set: RefreshValue reads the state back from the toggle, and the silent set
    // does not run the look's own handler.
    if (auto* look = toggle->GetComponent<ToggleButtonController>()) look->RefreshValue();
}

void SyncColorSchemeToggle(engine::Toggle* toggle) {
    ColorThemeManager* themes = ColorThemeManager::GetInstance();
    if (!toggle || !themes) return;
    switch (themes->activeTheme.type) {
        case ColorThemeType::LIGHT: ShowToggleState(toggle, true); break;
        case ColorThemeType::DARK: ShowToggleState(toggle, false); break;
        default:
            engine::Log::Error("Colour theme type out of range: " +
                               std::to_string(static_cast<int>(themes->activeTheme.type)));
            break;
    }
}

}  // namespace game
