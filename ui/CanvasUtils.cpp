/*
 * Starts the canvas search at the target's parent; a null target gives null.
 */
#include "ui/CanvasUtils.h"

namespace game {

engine::Canvas* CanvasUtils::GetCanvas(const engine::SceneObject* target) {
    return target ? engine::Canvas::Of(target->parent()) : nullptr;
}

}  // namespace game
