#pragma once
// The game screen's parts for the time-trial and challenge games: the line
// above the board (countdown or goal) with the clock, the list of
// challenges and the result dialog. The menu's entries to them live with
// the menu.
#include <string>

#include "engine/SceneObject.h"

namespace game {

class ChallengesDialogController;
class ModeResultDialogController;

// Names of their buttons, for scripts and tests.
namespace modebuttons {
constexpr const char* TIME_TRIAL = "TimeTrialButton";
constexpr const char* CHALLENGES = "ChallengesButton";
constexpr const char* RATE = "RateButton";
constexpr const char* CHALLENGES_BACK = "ChallengesBackButton";
constexpr const char* AGAIN = "ModeAgainButton";
constexpr const char* MENU = "ModeMenuButton";
// The list's row of the challenge with that index: "Challenge3".
inline std::string Challenge(int index) { return "Challenge" + std::to_string(index); }
}  // namespace modebuttons

// Into the top texts' holder, where the top colour shows in a classic game.
void BuildModeHud(engine::SceneObject* textHolders);
ChallengesDialogController* BuildChallengesDialog(engine::SceneObject* dialogs);
ModeResultDialogController* BuildModeResultDialog(engine::SceneObject* dialogs);

}  // namespace game
