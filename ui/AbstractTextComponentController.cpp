/*
 * Passes text, visibility and sound requests on to the text widget and audio source of the same
 * object, looking them up on each call. A missing widget makes SetText do nothing, while GetText
 * logs an error.
 */
#include "ui/AbstractTextComponentController.h"

#include "engine/Audio.h"
#include "engine/Log.h"
#include "persistence/Preferences.h"

namespace game {

void AbstractTextComponentController::EnableText() { SetTextEnabled(true); }
void AbstractTextComponentController::DisableText() { SetTextEnabled(false); }

// Switches only the widget, so the object stays active; isEnabled is recorded even without a
// widget.
void AbstractTextComponentController::SetTextEnabled(bool on) {
    if (engine::Text* text = TextWidget()) text->SetEnabled(on);
    isEnabled = on;
}

std::string AbstractTextComponentController::GetText() const {
    if (const engine::Text* text = TextWidget()) return text->text;
    engine::Log::Error("There is no Text component attached to the game object");
    return {};
}

void AbstractTextComponentController::SetText(const std::string& value) {
    if (engine::Text* text = TextWidget()) text->text = value;
}

void AbstractTextComponentController::PlaySoundEffect() {
    if (!SoundModel::soundEnabled()) return;
    if (auto* source = GetComponent<engine::AudioSource>()) {
        // Stopping first restarts a sound that is still playing.
        source->Stop();
        source->Play();
    }
}

}  // namespace game
