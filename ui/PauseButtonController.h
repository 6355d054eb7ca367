#pragma once
// The pause button of the game screen. What a press does is the game
// screen's to say: it sets `action` (the game flow's pause handler).
#include <functional>

#include "engine/Component.h"

namespace game {

class PauseButtonController : public engine::Component {
public:
    static PauseButtonController* instance;
    static PauseButtonController* GetInstance() { return instance; }

    std::function<void()> action;

    // A press of the button; dropped by the dialog input guard when a dialog
    // is moving or a press already ran this frame.
    void Press();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
