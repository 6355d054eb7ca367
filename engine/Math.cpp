/*
 * Converts rotations between Euler degrees and quaternions and blends two of them. Euler and
 * EulerAngles rely on the same axis order, so a change to it in one must be made in the other.
 * Slerp expects unit quaternions and normalises its result.
 */
#include "engine/Math.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// Brings an angle into [0, 360): -90 becomes 270. Adding 360 to a tiny negative can round to 360
// itself, so values within 0.0001 of a full turn become 0.
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

// Rotation order z, then x, then y, the usual one for UI engines.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    float cx = std::cos(xDeg * kDegToRad / 2), sx = std::sin(xDeg * kDegToRad / 2);
    float cy = std::cos(yDeg * kDegToRad / 2), sy = std::sin(yDeg * kDegToRad / 2);
    float cz = std::cos(zDeg * kDegToRad / 2), sz = std::sin(zDeg * kDegToRad / 2);
    Quaternion q;
    q.w = cy * cx * cz + sy * sx * sz;
    q.x = cy * sx * cz + sy * cx * sz;
    q.y = sy * cx * cz - cy * sx * sz;
    q.z = cy * cx * sz - sy * sx * cz;
    return q;
}

Vector3 Quaternion::EulerAngles() const {
    float sinX = 2 * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) > 0.9999f) {
        ey = 0;  // gimbal lock: fold the whole turn into z
        ez = std::atan2(-2 * (x * y - w * z), 1 - 2 * (x * x + z * z));
    } else {
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    }
    return {Wrap360(ex / kDegToRad), Wrap360(ey / kDegToRad), Wrap360(ez / kDegToRad)};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one takes the shorter way round.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa, wb;
    // For nearly equal rotations sin(theta) is almost zero, so linear weights avoid dividing by
    // it.
    if (dot > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(dot);
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n > 0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return q;
}

}  // namespace engine
