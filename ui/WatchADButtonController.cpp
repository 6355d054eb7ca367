/*
 * Keeps a button's usability and look in step with connectivity. Awake finds the components and
 * installs the AdsManager hook, Start subscribes to clicks and connectivity changes, and OnDestroy
 * undoes both. The hook and the connectivity handler both end in SetInteractable, which switches
 * the button, its colour lock and ExtraCurrency together.
 */
#include "ui/WatchADButtonController.h"

#include "engine/Statics.h"
#include "progression/AdsManager.h"
#include "services/ConnectivityManager.h"

namespace game {

WatchADButtonController* WatchADButtonController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { WatchADButtonController::instance = nullptr; });
}  // namespace

void WatchADButtonController::Awake() {
    instance = this;
    watchAdButton = GetComponent<engine::Button>();
    buttonColorController = GetComponent<TopColorTransitionController>();
    // The advert manager sits below the screen's controls and reaches this
    // button through the hook.
    AdsManager::setAdButtonInteractable = [](bool value) {
        // Reads the static pointer at call time, so the hook follows the current instance and does
        // nothing when there is none.
        if (instance) instance->SetInteractable(value);
    };
}

void WatchADButtonController::Start() {
    // The handlers test this reference before using it, so a call that arrives once the component
    // is gone has no effect.
    engine::Ref<WatchADButtonController> self(this);
    if (engine::Button* button = watchAdButton.get())
        clickToken_ = button->onClick.Add([self] {
            if (self) self->ShowRewardedAd();
        });
    connectivityToken_ = ConnectivityManager::OnConnectivityChanged.Add([self](bool connected) {
        if (self) self->HandleControl(connected);
    });
}

void WatchADButtonController::OnDestroy() {
    if (engine::Button* button = watchAdButton.get()) button->onClick.Remove(clickToken_);
    // The event is static and outlives this component, so the subscription has to be removed by
    // its token.
    ConnectivityManager::OnConnectivityChanged.Remove(connectivityToken_);
    // Only the current instance removes the hook; an older button destroyed later leaves its
    // successor's hook in place.
    if (instance == this) {
        instance = nullptr;
        AdsManager::setAdButtonInteractable = nullptr;
    }
}

void WatchADButtonController::SetInteractable(bool value) {
    engine::Button* button = watchAdButton.get();
    if (!button) return;
    button->interactable = value;
    TopColorTransitionController* colour = buttonColorController.get();
    if (value) {
        // Skipped while the lock is on: the button keeps its disabled colour
        // until the top colour next changes, and then animates to it.
        if (colour) {
            colour->UpdateColorInstant();
            colour->blockColorChange = false;
        }
        if (ExtraCurrency) ExtraCurrency->SetActive(true);
    } else {
        if (colour) {
            // The disabled colour goes on before the lock, which then keeps top-colour changes
            // from painting over it.
            colour->UpdateColor(ColorDisabled, 0);
            colour->blockColorChange = true;
        }
        if (ExtraCurrency) ExtraCurrency->SetActive(false);
    }
}

void WatchADButtonController::ShowRewardedAd() {
    // The answer is dropped, and nothing here branches on it.
    if (ConnectivityManager* connectivity = ConnectivityManager::GetInstance()) (void)connectivity->IsConnected();
}

}  // namespace game
