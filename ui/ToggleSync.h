#pragma once
// Toggles that show a setting rather than change it: set silently, so the
// handler that changes the setting does not run again, then redrawn.
#include "engine/UI.h"

namespace game {

// Sets the toggle without notifying and refreshes its button look.
void ShowToggleState(engine::Toggle* toggle, bool on);
// On for the light theme, off for the dark one. Used by the menu and the
// pause dialog, so switching the theme in one turns the other's toggle too.
void SyncColorSchemeToggle(engine::Toggle* toggle);

}  // namespace game
