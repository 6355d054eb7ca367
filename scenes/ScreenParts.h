#pragma once
// The parts of the game screen around the board, each built onto the board
// scene's canvas: the HUD (background, pause button, top-colour and tutorial
// texts, the game-over panel) and the menu, pause and card-type dialogs.
// Buttons reach the flow through GameManager::GetInstance(), so they can be
// built before the manager wakes.
#include "engine/SceneObject.h"
#include "scenes/GameScene.h"

namespace game {

class CardTypeDialogController;
class GameOverClassicDialogController;
class MenuDialogController;
class PauseButtonController;
class PauseDialogController;
class TopColorTextController;
class TutorialTextController;

struct HudParts {
    engine::SceneObject* background = nullptr;
    PauseButtonController* pauseButton = nullptr;
    TopColorTextController* topColorText = nullptr;
    TutorialTextController* tutorialText = nullptr;
    engine::SceneObject* gameOverPanel = nullptr;  // the flow's leaderboard content
    GameOverClassicDialogController* gameOver = nullptr;
    engine::SceneObject* restartButton = nullptr;
};

// Names of the on-screen buttons, for scripts and tests.
namespace buttons {
constexpr const char* PLAY = "PlayButton";
constexpr const char* TUTORIAL = "TutorialButton";
constexpr const char* SOUND = "SoundToggle";
constexpr const char* THEME = "ThemeToggle";
constexpr const char* UPGRADES = "UpgradesButton";
constexpr const char* LEADERBOARD = "LeaderboardButton";
constexpr const char* PAUSE = "PauseButton";
constexpr const char* RESUME = "ResumeButton";
constexpr const char* RESTART = "RestartButton";
constexpr const char* MENU = "MenuButton";
constexpr const char* CLOSE = "CloseButton";
constexpr const char* PLAY_AGAIN = "PlayAgainButton";
constexpr const char* GAME_OVER_MENU = "GameOverMenuButton";
}  // namespace buttons

HudParts BuildHud(GameScene& scene);
// `dialogs` is the cover the dialogs sit under while shown; keep it the
// canvas's last child so they draw above everything.
MenuDialogController* BuildMenuDialog(engine::SceneObject* dialogs);
PauseDialogController* BuildPauseDialog(engine::SceneObject* dialogs);
CardTypeDialogController* BuildCardTypeDialog(engine::SceneObject* dialogs);

}  // namespace game
