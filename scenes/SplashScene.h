#pragma once
// The program's screens as the scene loader knows them: the splash it
// starts in, and the game screen the splash loads in the background.
#include "scenes/GameScreen.h"

namespace game {

class SplashScreenLoadingController;

struct SplashScene {
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* gameLogo = nullptr;
    engine::SceneObject* companyLogo = nullptr;
    SplashScreenLoadingController* controller = nullptr;

    // The splash's objects; the controller starts with the next frame.
    static SplashScene Build();
};

// Registers "SplashScene", "GameScene" and its HTML5 variant with the scene
// manager. The game screen's preparation (what it can do before its objects
// exist) runs a step a frame while the splash animates.
void RegisterGameScenes();

// The game screen the scene loader built, or an unbuilt one (every part
// null) before it came through. The same object for the whole run, so the
// headless commands can hold it from the start.
GameScreen& LoadedGameScreen();

}  // namespace game
