#pragma once
// The ids the game's full-screen panels register under, and the two states a
// dialog can be in. The id also picks the dialog's parking cell, so the
// values are fixed.
#include <cstdint>
#include <string>

namespace game {

enum class DialogId : std::int32_t {
    Preloader = 0,
    MenuDialog = 1,
    PauseDialog = 2,
    CardTypeDialog = 3,
    ShopDialog = 4,
    LeaderboardDialog = 5,
    UpgradesDialog = 6,
    FeedbackDialog = 7,
    ChallengesDialog = 8,
    ModeResultDialog = 9,
};

enum class DialogStatus : std::int32_t { Visible = 0, Hidden = 1 };

// The enumerator's name ("ShopDialog"); a value outside the list reads as its number.
std::string ToString(DialogId id);
std::string ToString(DialogStatus status);

}  // namespace game
