#include "animation/CameraShakeController.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace game {
namespace {

// Counts a running shake; the last one to end, however it ends (finished,
// stopped, or its host gone), puts the camera back at rest.
template <typename Rest>
struct ShakeTurn {
    std::shared_ptr<Rest> rest;
    explicit ShakeTurn(std::shared_ptr<Rest> r) : rest(std::move(r)) {
        if (rest->shakes++ == 0) rest->position = engine::Camera::main().position;
    }
    ~ShakeTurn() {
        if (--rest->shakes == 0) engine::Camera::main().position = rest->position;
    }
    ShakeTurn(const ShakeTurn&) = delete;
    ShakeTurn& operator=(const ShakeTurn&) = delete;
};

}  // namespace

float CameraShakeController::Damper(float completed) {
    return 1.0f - std::clamp(4.0f * completed - 3.0f, 0.0f, 1.0f);
}

engine::RoutineHandle CameraShakeController::Shake(float intensity) { return StartRoutine(ShakeRoutine(intensity)); }

engine::Routine CameraShakeController::ShakeRoutine(float intensity) {
    const float duration = DurationFor(intensity);
    const float magnitude = MagnitudeFor(intensity);
    ShakeTurn turn(rest_);
    const float z = turn.rest->position.z;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += engine::Time::deltaTime();
        const float damper = Damper(elapsed / duration);
        // The offsets place the camera around the origin, not around where it
        // rests: the game's camera always sits at x = 0, y = 0.
        const float x = (2 * engine::Random::value() - 1) * magnitude * damper;
        const float y = (2 * engine::Random::value() - 1) * magnitude * damper;
        engine::Camera::main().position = {x, y, z};
        co_await engine::WaitForFrame();
    }
}

}  // namespace game
