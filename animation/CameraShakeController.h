#pragma once
// Shakes the main camera for a moment: harder and longer the higher the
// intensity, dying away over its last quarter. Nothing in the game calls it;
// a scene binds Shake to whatever event should rattle the screen.
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace game {

class CameraShakeController : public engine::Component {
public:
    // Below this the shake has no duration left.
    static constexpr float minimumIntensityRequired = 3;

    // The shake's length in seconds and its reach in world units.
    static float DurationFor(float intensity) { return (intensity - minimumIntensityRequired) * 0.05f + 0.01f; }
    static float MagnitudeFor(float intensity) { return (intensity - minimumIntensityRequired) * 0.05f + 0.2f; }
    // 1 for the first three quarters of the shake, falling to 0 over the last.
    static float Damper(float completed);

    // Starts a shake; one started while another runs runs beside it.
    engine::RoutineHandle Shake(float intensity);
    engine::Routine ShakeRoutine(float intensity);

private:
    // Where the camera rests. Shakes side by side share it: one started in
    // the middle of another would otherwise take a shaken spot for the rest
    // and leave the camera there. Shared with the routines so that one cut
    // off with its host still puts the camera back.
    struct Rest {
        engine::Vector3 position;
        int shakes = 0;
    };
    std::shared_ptr<Rest> rest_ = std::make_shared<Rest>();
};

}  // namespace game
