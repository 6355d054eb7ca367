#include "flow/SplashScreenLoadingController.h"

#include "animation/AnimatorExecutive.h"
#include "audio/CardSounds.h"
#include "engine/Screen.h"
#include "engine/UI.h"
#include "flow/GameModel.h"
#include "flow/SceneModel.h"
#include "flow/SceneSwitcher.h"
#include "progression/UpgradesModel.h"

namespace game {

using engine::Routine;
using engine::Vector3;

void SplashScreenLoadingController::Start() {
    CardSounds::PrepareInBackground();
    UpgradesModel::ReadUpgradesList();
    StartRoutine(LoadingRoutine());
    StartRoutine(AnimationRoutine());
}

Routine SplashScreenLoadingController::LoadingRoutine() {
    // Read before the game screen loads, so its flow finds the data there.
    GameModel::GetPlayerData();
    co_await SceneSwitcher::LoadGameSceneAsyncStatic(false);
    sceneLoaded = true;
    PostLoadCheck();
}

Routine SplashScreenLoadingController::AnimationRoutine() {
    engine::SceneObject* logo = gameLogo.get();
    if (logo) logo->SetLocalPosition({0, -OFF_SCREEN, 0});
    co_await engine::WaitForSeconds(FIRST_HOLD);
    co_await StartRoutine(
        AnimatorExecutive::AnimatePositionRoutine(companyLogo, {0, OFF_SCREEN, 0}, COMPANY_EXIT_TIME, Ease::EaseInSine));
    co_await StartRoutine(
        AnimatorExecutive::AnimatePositionRoutine(gameLogo, {0, 0, 0}, LOGO_ENTRY_TIME, Ease::EaseOutSine));
    co_await engine::WaitForSeconds(LOGO_HOLD);
    // Hang the logo from the top edge at the same place (half the screen's
    // height in canvas units below it), so it settles the same distance from
    // the top whatever the screen's shape.
    if ((logo = gameLogo.get())) {
        float referenceWidth = mainCanvasScaler ? mainCanvasScaler->referenceResolution.x : 1080;
        float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        logo->anchorMin.y = 1;
        logo->anchorMax.y = 1;
        logo->anchoredPosition = {logo->anchoredPosition.x, -0.5f * referenceWidth / aspect};
    }
    co_await StartRoutine(AnimatorExecutive::AnimatePositionRoutine(gameLogo, {0, LOGO_SETTLE_Y, 0},
                                                                    LOGO_SETTLE_TIME, Ease::EaseInSine));
    co_await engine::WaitForSeconds(LAST_HOLD);
    animationFinished = true;
    PostLoadCheck();
}

void SplashScreenLoadingController::PostLoadCheck() {
    if (animationFinished && sceneLoaded && SceneModel::gameScene) SceneModel::gameScene->allowSceneActivation = true;
}

}  // namespace game
