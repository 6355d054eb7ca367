/*
 * Keeps an image and a pressed sprite in step with the toggle on the same object. Awake subscribes
 * to the toggle and then draws once by hand, because subscribing alone would leave the starting
 * state undrawn until the first change.
 */
#include "ui/ToggleButtonController.h"

#include "engine/Log.h"

namespace game {

void ToggleButtonController::Awake() {
    if (!buttonImage) buttonImage = GetComponent<engine::Image>();
    if (!buttonImage) engine::Log::Error("You forgot to set an image for this toggle.");
    if (engine::Toggle* toggle = OwnToggle()) {
        token_ = toggle->onValueChanged.Add([this](bool on) { OnValueChanged(on); });
        OnValueChanged(toggle->isOn());
    }
}

void ToggleButtonController::OnDestroy() {
    if (engine::Toggle* toggle = OwnToggle()) toggle->onValueChanged.Remove(token_);
}

void ToggleButtonController::OnValueChanged(bool on) {
    if (engine::Toggle* toggle = OwnToggle()) {
        toggle->spriteState.pressedSprite = on ? enabledSpriteDown : disabledSpriteDown;
        // Only the pressed sprite stays set here; the resting picture is the image's own sprite,
        // chosen below.
        toggle->spriteState.highlightedSprite.clear();
        toggle->spriteState.disabledSprite.clear();
    }
    if (engine::Image* image = buttonImage.get()) image->sprite = on ? enabledSpriteUp : disabledSpriteUp;
}

void ToggleButtonController::RefreshValue() {
    if (engine::Toggle* toggle = OwnToggle()) OnValueChanged(toggle->isOn());
}

}  // namespace game
