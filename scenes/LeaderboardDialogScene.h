#pragma once
// The leaderboard's screens: the dialog with its list, the message alert
// that says why a post or fetch failed, the menu's entry that opens the
// dialog, and the posting row of the game-over panel.
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class GameOverClassicDialogController;
class LeaderboardContentController;
class LeaderboardDialogController;
class MenuDialogController;
class MessageAlertController;

namespace buttons {
constexpr const char* LEADERBOARD_CLOSE = "LeaderboardCloseButton";
constexpr const char* SUBMIT_SCORE = "SubmitScoreButton";
constexpr const char* ALERT_OK = "AlertOkButton";
}  // namespace buttons
// The name field of the game-over panel, for scripts and tests.
constexpr const char* LEADERBOARD_NAME_INPUT = "LeaderboardNameInput";

// Built under `dialogs` (the cover shown dialogs sit under), hidden.
LeaderboardDialogController* BuildLeaderboardDialog(engine::SceneObject* dialogs);
// Built last on the canvas, so it shows over the dialogs; hidden.
MessageAlertController* BuildMessageAlert(engine::SceneObject* canvas);
// The menu's button that opens the leaderboard over the menu; its picture
// is returned so the menu can colour it.
engine::Image* BuildLeaderboardEntry(engine::SceneObject* menuPanel, MenuDialogController* menu,
                                     engine::Vector2 position, engine::Vector2 size);
// The name field and submit button, at `y` on the game-over panel.
LeaderboardContentController* BuildLeaderboardPosting(engine::SceneObject* panel, float y,
                                                      GameOverClassicDialogController* gameOver);

}  // namespace game
