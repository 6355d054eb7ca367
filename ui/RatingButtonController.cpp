#include "ui/RatingButtonController.h"

#include "engine/PlatformInfo.h"
#include "engine/UI.h"
#include "ui/DialogInputGuard.h"

namespace game {

void RatingButtonController::Start() {
    engine::Ref<RatingButtonController> self(this);
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add([self] {
            if (self && DialogInputGuard::Accept(self->gameObject())) self->RateApp();
        });
}

void RatingButtonController::RateApp() {
    if (isOnline && isOnline()) engine::PlatformInfo::OpenURL(StoreUrlAndroid());
}

}  // namespace game
