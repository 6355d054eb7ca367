/*
 * Checks the two text fields, answers in the status line and then starts a routine that only
 * waits. The thanks appear at once, before the wait.
 */
#include "ui/FeedbackDialogController.h"

#include <string>

namespace game {
namespace {
std::string TextOf(const engine::Ref<engine::InputField>& field) { return field ? field->text() : std::string(); }

void SetStatus(const engine::Ref<engine::Text>& status, const char* value) {
    if (auto* t = status.get()) t->text = value;
}
}  // namespace

void FeedbackDialogController::SendFeedback() {
    // Either field alone is enough; a field not set in the scene counts as empty.
    if (TextOf(nameInput).empty() && TextOf(feedbackInput).empty()) {
        SetStatus(statusText, MISSING_TEXT);
        return;
    }
    SetStatus(statusText, THANKS_TEXT);
    StartRoutine(SendRoutine());
}

void FeedbackDialogController::Clear() { SetStatus(statusText, ""); }

// Stands where sending will go: the panel waits as if for a reply.
engine::Routine FeedbackDialogController::SendRoutine() {
    co_await engine::WaitForSeconds(THANKS_WAIT);
    co_await engine::WaitForFrame();
}

}  // namespace game
