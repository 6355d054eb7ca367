#pragma once
// The splash: while the logos play their short animation, the upgrade list
// and the player's data are read and the game screen loads in the
// background. The game screen comes through once both are done.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class CanvasScaler;
}

namespace game {

class SplashScreenLoadingController : public engine::Component {
public:
    // Local positions and timings of the logo animation, in canvas units and seconds.
    static constexpr float OFF_SCREEN = 1400;
    static constexpr float FIRST_HOLD = 1;
    static constexpr float COMPANY_EXIT_TIME = 0.6f;
    static constexpr float LOGO_ENTRY_TIME = 0.6f;
    static constexpr float LOGO_HOLD = 1;
    static constexpr float LOGO_SETTLE_Y = -200;
    static constexpr float LOGO_SETTLE_TIME = 0.5f;
    static constexpr float LAST_HOLD = 0.2f;

    engine::CanvasScaler* mainCanvasScaler = nullptr;
    engine::ObjectRef gameLogo;
    engine::ObjectRef companyLogo;
    bool animationFinished = false;
    bool sceneLoaded = false;

protected:
    void Start() override;

private:
    engine::Routine LoadingRoutine();
    engine::Routine AnimationRoutine();
    void PostLoadCheck();
};

}  // namespace game
