#pragma once
// The player's small settings on the engine's preference store. Each model
// mirrors its stored value in a static field, writes the default when the
// key is missing, and re-reads the store on every read, so a value changed
// by another writer is seen at once.
#include <string>

namespace game {

class SoundModel {
public:
    static constexpr const char* SOUND_SETTINGS_KEY = "Sound Enabled";
    static int _soundEnabled;

    static void RefreshSoundEnabled();
    static bool soundEnabled();
    // Stored at once; raises the sound-settings-changed notification.
    static void SetSoundEnabled(bool enabled);
};

class TutorialModel {
public:
    static constexpr const char* TUTORIAL_STARTED_KEY = "Tutorial Started";
    static int _tutorialStarted;

    static void RefreshTutorialStarted();
    static bool tutorialStarted();
    static void SetTutorialStarted(bool started);
};

}  // namespace game
