#pragma once
// A two-state button drawn by pictures: the toggle on the same object picks
// the "enabled" or "disabled" pair, up for the image, down for the press.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/UI.h"

namespace game {

class ToggleButtonController : public engine::Component {
public:
    // --- scene settings ---
    std::string enabledSpriteUp;
    std::string enabledSpriteDown;
    std::string disabledSpriteUp;
    std::string disabledSpriteDown;
    engine::Ref<engine::Image> buttonImage;  // empty: the image on this object

    void OnValueChanged(bool on);
    // Redraws from the toggle's state; for toggles set without notification.
    void RefreshValue();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Toggle* OwnToggle() const { return GetComponent<engine::Toggle>(); }
    engine::EventToken token_ = 0;
};

}  // namespace game
