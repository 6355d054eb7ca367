/*
 * Refreshes the countdown and goal texts on every Update from the game mode, the time-trial clock
 * and the challenge data, writing only what differs.
 */
#include "ui/ModeHudController.h"

#include <cmath>

#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "flow/TimeTrialClock.h"
#include "ui/ThemeTintController.h"

namespace game {
namespace {
// Texts change a few times a second at most; writing only changes keeps an idle screen idle.
void SetText(engine::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}
}  // namespace

// 119.2 seconds round up to 120 and give "2:00"; 8.1 round up to 9 and give "0:09". Zero and
// negative times give "0:00".
std::string ModeHudController::FormatClock(float seconds) {
    const int whole = seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
    const int s = whole % 60;
    return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

void ModeHudController::Update() {
    const auto mode = GameModel::gameModeData();
    const TimeTrialClock* clock = TimeTrialClock::GetInstance();
    if (engine::Text* t = countdownText.get()) {
        // Both the mode and a clock are needed. Without a clock `left` is 0, and `timed` being
        // false keeps that 0 from showing or turning on the warning colour.
        const bool timed = mode->mode() == GameMode::TIME_TRIAL && clock;
        const float left = clock ? clock->Remaining() : 0;
        SetText(t, timed ? FormatClock(left) : "");
        const engine::Color c = timed && left < HURRY_SECONDS ? hurryColor : ThemeTintController::InkColor();
        if (!(t->color == c)) t->color = c;
    }
    auto challenge = GameModel::GetChallengeData();
    SetText(goalText.get(), challenge ? challenge->name + "\n" + challenge->GetGameGoalString() : "");
}

}  // namespace game
