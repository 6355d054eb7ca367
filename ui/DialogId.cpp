/*
 * Turns dialog ids and states into readable text, for instance for the dialog registry's error
 * messages.
 */
#include "ui/DialogId.h"

#include <array>

namespace game {

std::string ToString(DialogId id) {
    // Indexed by the enum's value, so the order here must follow DialogId: 4 gives "ShopDialog",
    // while 12 falls past the end and gives "12".
    static constexpr std::array<const char*, 10> names{
        "Preloader",      "MenuDialog",     "PauseDialog",      "CardTypeDialog",  "ShopDialog",
        "LeaderboardDialog", "UpgradesDialog", "FeedbackDialog", "ChallengesDialog", "ModeResultDialog"};
    auto index = static_cast<std::int32_t>(id);
    if (index >= 0 && index < static_cast<std::int32_t>(names.size())) return names[index];
    return std::to_string(index);
}

std::string ToString(DialogStatus status) {
    switch (status) {
        case DialogStatus::Visible: return "Visible";
        case DialogStatus::Hidden: return "Hidden";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

}  // namespace game
