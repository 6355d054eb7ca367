#pragma once
// One finger on the screen from the moment it goes down: the platform's
// latest report of it, every position recorded, and the gestures it is part of.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/IUserInputData.h"
#include "input/Touch.h"

namespace game {

class GestureData;

class TouchData : public UserInputRecord {
public:
    // Taken into a gesture; cleared whenever the platform refreshes the touch.
    bool hasGesture = false;
    // Consumed by a two-finger parallel move in the current gesture pass.
    bool usedGesture = false;

    // Empty lists, no targets, platform fields zero, time = the game clock now.
    TouchData() = default;

    // Copies the platform's fields only: not the type, time, targets, lists or flags.
    void setTouchData(const Touch& touch);

    void AddNewPosition(engine::Vector2 v) { positionsList_.push_back(v); }
    engine::Vector2 GetInitialPosition() const;
    engine::Vector2 GetLastPosition() const override;
    engine::Vector2 GetPreLastPosition() const override;
    engine::Vector2 GetDirection() const override;
    int GetDirectionXSign() const;
    int GetDirectionYSign() const;
    engine::Vector2 GetWorldPosition() const override;
    engine::Vector2 GetPreLastWorldPosition() const override;
    engine::Vector2 GetWorldDirection() const override;

    // A touch does not keep its gestures alive: whoever made a gesture holds it
    // for as long as it matters, and the touch forgets it after that. A gesture
    // of a type already attached takes that one's place in the list.
    void AttachGesture(const std::shared_ptr<GestureData>& gesture);
    std::shared_ptr<GestureData> GetGesture(std::string_view type) const;
    void RemoveGesture(std::string_view type);
    std::vector<std::shared_ptr<GestureData>> gesturesList() const;
    void SetGesturesList(const std::vector<std::shared_ptr<GestureData>>& gestures);

    const std::vector<engine::Vector2>& positionsList() const { return positionsList_; }
    void SetPositionsList(std::vector<engine::Vector2> positions) { positionsList_ = std::move(positions); }


    float altitudeAngle() const { return touch_.altitudeAngle; }
    float azimuthAngle() const { return touch_.azimuthAngle; }
    engine::Vector2 deltaPosition() const { return touch_.deltaPosition; }
    float deltaTime() const { return touch_.deltaTime; }
    int fingerId() const { return touch_.fingerId; }
    float maximumPossiblePressure() const { return touch_.maximumPossiblePressure; }
    TouchPhase phase() const { return touch_.phase; }
    engine::Vector2 position() const { return touch_.position; }
    float pressure() const { return touch_.pressure; }
    float radius() const { return touch_.radius; }
    float radiusVariance() const { return touch_.radiusVariance; }
    engine::Vector2 rawPosition() const { return touch_.rawPosition; }
    int tapCount() const { return touch_.tapCount; }

private:
    std::vector<engine::Vector2> positionsList_;
    std::vector<std::weak_ptr<GestureData>> gesturesList_;
    Touch touch_;  // the platform's fields, as last reported
};

}  // namespace game
