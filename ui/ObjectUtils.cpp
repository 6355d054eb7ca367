/*
 * Measures a world sprite in canvas reference units by taking its share of the camera's view
 * width, and compares points by squared distance, which avoids a square root.
 */
#include "ui/ObjectUtils.h"

#include "engine/Camera.h"
#include "engine/Log.h"

namespace game {

bool ObjectUtils::V2Equal(engine::Vector2 a, engine::Vector2 b) {
    engine::Vector2 d = a - b;
    return d.x * d.x + d.y * d.y < 0.0001f;
}

engine::Vector2 ObjectUtils::CalculateObjectSize(const engine::SceneObject* target,
                                                 const engine::CanvasScaler* canvasScaler) {
    auto* sprite = target ? target->GetComponent<engine::SpriteRenderer>() : nullptr;
    const engine::Camera& camera = engine::Camera::main();
    if (!sprite || !canvasScaler || camera.orthographicSize <= 0) {
        engine::Log::Warning("Object size needs a sprite, a canvas scaler and an orthographic camera");
        return {};
    }
    // The view is 2 * orthographicSize * aspect wide: scale 1, sprite width 2, size 5, aspect 0.5
    // and reference width 1080 give 432.
    float width = target->localScale.x * canvasScaler->referenceResolution.x * 0.5f *
                  (sprite->size.x / camera.orthographicSize) / camera.aspect();
    // Height follows the sprite's proportions, so localScale.y has no part in it.
    float height = sprite->size.x != 0 ? width * sprite->size.y / sprite->size.x : 0;
    return {width, height};
}

}  // namespace game
