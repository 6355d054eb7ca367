/*
 * Keeps one message and copies it to the alert's text. SetMessage stores and redraws in one call;
 * code that assigns `message` directly has to call UpdateUI before the text changes.
 */
#include "ui/MessageAlertController.h"

#include "engine/Statics.h"

namespace game {

MessageAlertController* MessageAlertController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { MessageAlertController::instance = nullptr; });
}  // namespace

void MessageAlertController::Awake() {
    instance = this;
    UpdateUI();
}

void MessageAlertController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MessageAlertController::SetMessage(const std::string& messageValue) {
    message = messageValue;
    UpdateUI();
}

void MessageAlertController::UpdateUI() {
    if (engine::Text* text = descriptionText.get()) text->text = message;
}

}  // namespace game
