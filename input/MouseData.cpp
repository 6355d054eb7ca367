/*
 * Keeps a mouse record's screen positions and answers queries about them. The direction and
 * position getters work from the trail through shared helpers, while worldPosition and rayPosition
 * send the raw position through the main camera. AddNewPosition updates both together; setting
 * either one through its own setter leaves the other unchanged.
 */
#include "input/MouseData.h"

#include "input/PositionTrail.h"

namespace game {

void MouseData::AddNewPosition(engine::Vector2 v) {
    rawPosition_ = {v.x, v.y, 0};
    positionsList_.push_back(v);
}

engine::Vector2 MouseData::GetLastPosition() const { return trail::Last(positionsList_); }
engine::Vector2 MouseData::GetPreLastPosition() const { return trail::PreLast(positionsList_); }
engine::Vector2 MouseData::GetDirection() const { return trail::Direction(positionsList_); }
engine::Vector2 MouseData::GetWorldDirection() const { return trail::WorldDirection(positionsList_); }
engine::Vector2 MouseData::GetWorldPosition() const { return trail::WorldPoint(GetLastPosition()); }
engine::Vector2 MouseData::GetPreLastWorldPosition() const { return trail::WorldPoint(GetPreLastPosition()); }

engine::Vector3 MouseData::worldPosition() const { return engine::Camera::main().ScreenToWorldPoint(rawPosition_); }
engine::Ray MouseData::rayPosition() const { return engine::Camera::main().ScreenPointToRay(rawPosition_); }

}  // namespace game
