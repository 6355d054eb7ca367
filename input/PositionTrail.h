#pragma once
// The geometry shared by the touch and mouse records over the positions they
// collect, oldest first. An empty trail is a caller error; it reads as zero
// rather than failing.
#include <vector>

#include "engine/Math.h"

namespace game::trail {

engine::Vector2 Last(const std::vector<engine::Vector2>& positions);
// The second-to-last position only once there are three or more; with one or
// two it is the last, so the direction of a two-position trail is zero.
engine::Vector2 PreLast(const std::vector<engine::Vector2>& positions);
// Last minus pre-last; a single position is its own direction.
engine::Vector2 Direction(const std::vector<engine::Vector2>& positions);
// The main camera's world point of a screen position (depth 0), x and y.
engine::Vector2 WorldPoint(engine::Vector2 screen);
// As Direction, between world points; a single position gives its world point.
engine::Vector2 WorldDirection(const std::vector<engine::Vector2>& positions);

}  // namespace game::trail
