#pragma once
// The main camera: an orthographic view over world units, used for the
// screen-to-world conversions of pointer records and for camera shake.
#include "engine/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;
};

class Camera {
public:
    static Camera& main();

    float orthographicSize = 5;  // half the view height in world units
    Vector3 position{0, 0, -10};

    float aspect() const;  // screen width / height
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Ray ScreenPointToRay(Vector3 screen) const;
};

}  // namespace engine
