#pragma once
// The button for watching a rewarded advert. No advert network is linked, so
// a click only asks whether the device is online; what is live is the look:
// usable and in the top colour while online, greyed in its disabled colour
// (and deaf to top-colour changes) while offline. Nothing in the game adds
// it; a screen that wants it adds it to a button with a
// TopColorTransitionController.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/UI.h"
#include "ui/TopColorTransitionController.h"

namespace game {

class WatchADButtonController : public engine::Component {
public:
    static WatchADButtonController* instance;

    // --- scene settings ---
    engine::Ref<engine::Image> WatchAdButtonImage;
    engine::Color ColorDisabled{0.6f, 0.6f, 0.6f, 1};
    engine::ObjectRef ExtraCurrency;  // shown only while the button is usable

    // Found on this object when the button is created.
    engine::Ref<engine::Button> watchAdButton;
    engine::Ref<TopColorTransitionController> buttonColorController;

    void HandleControl(bool connected) { SetInteractable(connected); }
    void SetInteractable(bool value);
    // Asks whether the device is online, and does nothing more: no advert
    // can be shown.
    void ShowRewardedAd();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::EventToken clickToken_ = 0;
    engine::EventToken connectivityToken_ = 0;
};

}  // namespace game
