#pragma once
// Finds the canvas an element is laid out in, which carries the scaler whose
// reference resolution sets the element's layout units.
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class CanvasUtils {
public:
    // The canvas of the nearest ancestor that has one, starting at the parent:
    // a canvas on the target itself is not the one it is laid out in.
    static engine::Canvas* GetCanvas(const engine::SceneObject* target);
};

}  // namespace game
