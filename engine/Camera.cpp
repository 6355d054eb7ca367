/*
 * Converts between screen coordinates and world units for an unrotated orthographic camera, and
 * holds the shared main one.
 */
#include "engine/Camera.h"

#include "engine/Screen.h"
#include "engine/Statics.h"

namespace engine {
namespace {
Camera g_main;
const bool kReset = Statics::Register([] { g_main = Camera{}; });
}  // namespace

Camera& Camera::main() { return g_main; }

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float h = orthographicSize * 2;
    float w = h * aspect();
    // At the default size 5, h is 10, so a screen.y of three quarters the height gives position.y
    // + 2.5.
    return {position.x + (screen.x / Screen::width() - 0.5f) * w,
            position.y + (screen.y / Screen::height() - 0.5f) * h, position.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    // Both h and w become divisors below, so orthographicSize must not be zero.
    float h = orthographicSize * 2;
    float w = h * aspect();
    return {((world.x - position.x) / w + 0.5f) * Screen::width(),
            ((world.y - position.y) / h + 0.5f) * Screen::height(), world.z - position.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 p = ScreenToWorldPoint({screen.x, screen.y, 0});
    // Orthographic rays are parallel: only the origin follows the screen point.
    return {{p.x, p.y, position.z}, {0, 0, 1}};
}

}  // namespace engine
