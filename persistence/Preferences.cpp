/*
 * Keeps two on/off settings, each an int in a static mirror and in the engine's preference store.
 * Reads go through Refresh and count only 1 as on, so a stored 2 reads as off; writes change the
 * mirror first, then the store.
 */
#include "persistence/Preferences.h"

#include "core/ActionsModel.h"
#include "engine/Prefs.h"
#include "engine/Statics.h"

namespace game {

int SoundModel::_soundEnabled = 1;
int TutorialModel::_tutorialStarted = 0;

namespace {
// The reset values must match the initialisers above, because Refresh stores the mirror as the
// default when a key is missing.
const bool kReset = engine::Statics::Register([] {
    SoundModel::_soundEnabled = 1;
    TutorialModel::_tutorialStarted = 0;
});

// Writes the mirrored default when the key is missing, else reads the store.
void Refresh(const char* key, int& mirror) {
    if (!engine::Prefs::HasKey(key))
        engine::Prefs::SetInt(key, mirror);
    else
        mirror = engine::Prefs::GetInt(key, mirror);
}
}  // namespace

void SoundModel::RefreshSoundEnabled() { Refresh(SOUND_SETTINGS_KEY, _soundEnabled); }

bool SoundModel::soundEnabled() {
    RefreshSoundEnabled();
    return _soundEnabled == 1;
}

void SoundModel::SetSoundEnabled(bool enabled) {
    _soundEnabled = enabled ? 1 : 0;
    engine::Prefs::SetInt(SOUND_SETTINGS_KEY, _soundEnabled);
    // Raised last, so a listener that calls soundEnabled() gets the new value.
    ActionsModel::OnSoundSettingsChange.Invoke();
}

void TutorialModel::RefreshTutorialStarted() { Refresh(TUTORIAL_STARTED_KEY, _tutorialStarted); }

bool TutorialModel::tutorialStarted() {
    RefreshTutorialStarted();
    return _tutorialStarted == 1;
}

void TutorialModel::SetTutorialStarted(bool started) {
    _tutorialStarted = started ? 1 : 0;
    engine::Prefs::SetInt(TUTORIAL_STARTED_KEY, _tutorialStarted);
}

}  // namespace game
