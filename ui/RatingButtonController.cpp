/*
 * Opens the store page from a guarded click if the online question is answered yes; a direct call
 * to RateApp skips the guard but not that question.
 */
#include "ui/RatingButtonController.h"

#include "engine/PlatformInfo.h"
#include "engine/UI.h"
#include "services/ConnectivityManager.h"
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
    // Without a question of its own the button asks the connectivity check.
    const ConnectivityManager* connectivity = ConnectivityManager::GetInstance();
    // A set `isOnline` has the whole say, even when it answers no; the connectivity check is not a
    // second chance.
    const bool online = isOnline ? isOnline() : connectivity && connectivity->IsConnected();
    if (online) engine::PlatformInfo::OpenURL(StoreUrlAndroid());
}

}  // namespace game
