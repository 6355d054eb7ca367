#pragma once
// Shared vector values.
#include "engine/Math.h"

namespace game {

struct Constants {
    static constexpr engine::Vector2 Vector2_ZERO{0, 0};
    static constexpr engine::Vector2 Vector2_ONE{1, 1};
    static constexpr engine::Vector3 Vector3_ZERO{0, 0, 0};
    // Two components, as it always was; a Vector3 will not take it silently.
    static constexpr engine::Vector2 Vector3_ONE{1, 1};
};

}  // namespace game
