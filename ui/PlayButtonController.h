#pragma once
// The menu's play button: it pulses while it is shown, and a press runs
// `action`, which the game screen sets (start the game from the menu).
#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

class PlayButtonController : public engine::Component {
public:
    static constexpr float PULSE_SCALE = 1.125f;
    static constexpr float PULSE_DURATION = 1.7f;
    static constexpr float PULSE_PAUSE = 0.2f;

    engine::ObjectRef animatingTarget;
    std::function<void()> action;

    // Dropped by the dialog input guard while a dialog moves, while the menu
    // is not shown, or when a press already ran this frame.
    void Press();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Pulse();
    void StopPulse();

    engine::RoutineHandle pulse_;
    engine::RoutineHandle tween_;
};

}  // namespace game
