#pragma once
// The whole game screen: the board scene, the HUD and the dialogs, plus the
// flow (game manager, save store, tween host, colour themes) wired together.
// This is what the app and the end-to-end tests build.
#include <optional>

#include "scenes/GameScene.h"
#include "scenes/ScreenParts.h"

namespace game {

class ColorThemeManager;
class GameManager;
class StorageManager;

struct GameScreen {
    GameScene scene;
    HudParts hud;
    GameManager* manager = nullptr;
    StorageManager* storage = nullptr;
    ColorThemeManager* themes = nullptr;
    MenuDialogController* menu = nullptr;
    PauseDialogController* pause = nullptr;
    CardTypeDialogController* cardType = nullptr;

    // The manager starts with the next frame, as a loaded screen's does:
    // the menu, or the tutorial on a first start.
    static std::optional<GameScreen> Build(const GameSceneSettings& settings = {});
};

}  // namespace game
