/*
 * Answers questions about one finger from its recorded positions and keeps the list of its
 * gestures. The position and direction queries go through the trail helpers, so they depend on
 * what AddNewPosition has collected, not on the platform fields that setTouchData overwrites.
 * Gestures are held weakly: a reader locks an entry before using it, and an expired one counts as
 * absent.
 */
#include "input/TouchData.h"

#include <algorithm>

#include "input/GestureData.h"
#include "input/PositionTrail.h"

namespace game {
namespace {
int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

void TouchData::setTouchData(const Touch& touch) { touch_ = touch; }

engine::Vector2 TouchData::GetInitialPosition() const {
    return positionsList_.empty() ? engine::Vector2{} : positionsList_.front();
}
engine::Vector2 TouchData::GetLastPosition() const { return trail::Last(positionsList_); }
engine::Vector2 TouchData::GetPreLastPosition() const { return trail::PreLast(positionsList_); }
engine::Vector2 TouchData::GetDirection() const { return trail::Direction(positionsList_); }
// A zero component gives sign 0, so a direction of (0, 12) has x sign 0 and y sign 1.
int TouchData::GetDirectionXSign() const { return Sign(GetDirection().x); }
int TouchData::GetDirectionYSign() const { return Sign(GetDirection().y); }
engine::Vector2 TouchData::GetWorldPosition() const { return trail::WorldPoint(GetLastPosition()); }
engine::Vector2 TouchData::GetPreLastWorldPosition() const { return trail::WorldPoint(GetPreLastPosition()); }
engine::Vector2 TouchData::GetWorldDirection() const { return trail::WorldDirection(positionsList_); }

void TouchData::AttachGesture(const std::shared_ptr<GestureData>& gesture) {
    if (!gesture) return;
    // Dropping expired entries first is what lets the loop below call type() on lock() without a
    // null check.
    std::erase_if(gesturesList_, [](const std::weak_ptr<GestureData>& g) { return g.expired(); });
    for (auto& entry : gesturesList_) {
        if (entry.lock()->type() == gesture->type()) {
            entry = gesture;
            return;
        }
    }
    gesturesList_.push_back(gesture);
}

std::shared_ptr<GestureData> TouchData::GetGesture(std::string_view type) const {
    for (const auto& entry : gesturesList_)
        if (auto g = entry.lock(); g && g->type() == type) return g;
    return nullptr;
}

void TouchData::RemoveGesture(std::string_view type) {
    auto it = std::find_if(gesturesList_.begin(), gesturesList_.end(), [type](const std::weak_ptr<GestureData>& e) {
        auto g = e.lock();
        return g && g->type() == type;
    });
    if (it != gesturesList_.end()) gesturesList_.erase(it);
}

std::vector<std::shared_ptr<GestureData>> TouchData::gesturesList() const {
    std::vector<std::shared_ptr<GestureData>> live;
    for (const auto& entry : gesturesList_)
        if (auto g = entry.lock()) live.push_back(std::move(g));
    return live;
}

// Replaces the whole list without AttachGesture's one-per-type rule; if a type occurs twice,
// GetGesture returns the first live one.
void TouchData::SetGesturesList(const std::vector<std::shared_ptr<GestureData>>& gestures) {
    gesturesList_.assign(gestures.begin(), gestures.end());
}

}  // namespace game
