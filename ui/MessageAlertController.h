#pragma once
// The alert that shows one text message, such as the leaderboard's
// connection messages. Callers show it, set `message` and call UpdateUI().
#include <string>

#include "engine/Component.h"
#include "engine/UI.h"
#include "ui/GeneralAlertController.h"

namespace game {

class MessageAlertController : public GeneralAlertController {
public:
    static MessageAlertController* instance;
    static MessageAlertController* GetInstance() { return instance; }

    // --- scene settings ---
    engine::Ref<engine::Text> descriptionText;
    std::string message;

    void SetMessage(const std::string& messageValue);
    void UpdateUI();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
