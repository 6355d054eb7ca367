/*
 * Reads the newest end of a position trail and turns it into a step, on screen or in the world.
 * Both direction functions build on Last and PreLast, so they share one rule for short trails.
 */
#include "input/PositionTrail.h"

#include "engine/Camera.h"

namespace game::trail {

engine::Vector2 Last(const std::vector<engine::Vector2>& positions) {
    return positions.empty() ? engine::Vector2{} : positions.back();
}

engine::Vector2 PreLast(const std::vector<engine::Vector2>& positions) {
    return positions.size() >= 3 ? positions[positions.size() - 2] : Last(positions);
}

// For (1,1), (4,5), (6,9) this is (6,9) minus (4,5), so (2,4).
engine::Vector2 Direction(const std::vector<engine::Vector2>& positions) {
    if (positions.size() == 1) return positions[0];
    return Last(positions) - PreLast(positions);
}

engine::Vector2 WorldPoint(engine::Vector2 screen) {
    return engine::Camera::main().ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

engine::Vector2 WorldDirection(const std::vector<engine::Vector2>& positions) {
    if (positions.size() == 1) return WorldPoint(positions[0]);
    if (positions.empty()) return {};
    return WorldPoint(Last(positions)) - WorldPoint(PreLast(positions));
}

}  // namespace game::trail
