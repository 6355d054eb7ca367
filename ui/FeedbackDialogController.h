#pragma once
// A small feedback panel: a name, a message and a colour field with a status
// line. Nothing is sent anywhere yet; the panel only answers the player.
#include "engine/Component.h"
#include "engine/Layout.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace game {

class FeedbackDialogController : public engine::Component {
public:
    static constexpr const char* MISSING_TEXT = "Please include either your name or a feedback message";
    static constexpr const char* THANKS_TEXT = "Thank you";
    static constexpr float THANKS_WAIT = 0.8f;

    // --- scene settings ---
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<engine::InputField> feedbackInput;
    engine::Ref<engine::InputField> colorInput;  // not read
    engine::Ref<engine::Text> statusText;

    void SendFeedback();
    void Clear();

private:
    engine::Routine SendRoutine();
};

}  // namespace game
