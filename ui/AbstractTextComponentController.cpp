#include "ui/AbstractTextComponentController.h"

#include "engine/Log.h"

namespace game {

void AbstractTextComponentController::EnableText() { SetTextEnabled(true); }
void AbstractTextComponentController::DisableText() { SetTextEnabled(false); }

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

}  // namespace game
