/*
 * The platform is asked once, in Awake, and each Update follows that stored answer, so Awake must
 * run first to initialise the matching manager.
 */
#include "input/UserInputEngine.h"

#include "engine/PlatformInfo.h"
#include "input/MouseInputManager.h"
#include "input/TouchInputManager.h"

namespace game {

void UserInputEngine::Awake() {
    touch_ = engine::PlatformInfo::isPhone();
    if (touch_) TouchInputManager::Initialize();
    else MouseInputManager::Initialize();
}

void UserInputEngine::Update() {
    if (touch_) TouchInputManager::Update();
    else MouseInputManager::Update();
}

}  // namespace game
