#pragma once
// Vector comparison and the on-screen size of world sprites.
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class ObjectUtils {
public:
    // True when the two points are closer than 0.01 (squared distance below 0.0001).
    static bool V2Equal(engine::Vector2 a, engine::Vector2 b);

    // The size in reference layout units of the target's sprite as the main
    // orthographic camera shows it. Zero, with a warning, when there is no
    // sprite or scaler to measure with.
    static engine::Vector2 CalculateObjectSize(const engine::SceneObject* target,
                                               const engine::CanvasScaler* canvasScaler);
};

}  // namespace game
