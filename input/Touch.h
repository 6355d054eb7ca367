#pragma once
// One finger as the platform reports it in a frame. The host fills it from
// its own touch list; the input engine and the pointer records read it.
#include "engine/Math.h"

namespace game {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    float altitudeAngle = 0;
    float azimuthAngle = 0;
    engine::Vector2 deltaPosition;  // since the previous frame
    float deltaTime = 0;            // seconds since the previous change
    int fingerId = 0;
    float maximumPossiblePressure = 0;
    TouchPhase phase = TouchPhase::Began;
    engine::Vector2 position;  // screen pixels
    float pressure = 0;
    float radius = 0;
    float radiusVariance = 0;
    engine::Vector2 rawPosition;
    int tapCount = 0;
};

}  // namespace game
