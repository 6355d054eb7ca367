#pragma once
// One mouse event with the positions of the press it belongs to.
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "input/IUserInputData.h"

namespace game {

class MouseData : public UserInputRecord {
public:
    // An empty trail, time = the game clock now.
    MouseData() = default;

    // Appends v and makes it the raw position, always at depth 0.
    void AddNewPosition(engine::Vector2 v);

    engine::Vector2 GetLastPosition() const override;
    engine::Vector2 GetPreLastPosition() const override;
    engine::Vector2 GetDirection() const override;
    engine::Vector2 GetWorldDirection() const override;
    engine::Vector2 GetWorldPosition() const override;
    engine::Vector2 GetPreLastWorldPosition() const override;

    // The main camera's world point of the raw position, all three coordinates.
    engine::Vector3 worldPosition() const;
    // The main camera's ray through the raw position, for 3D hit tests.
    engine::Ray rayPosition() const;

    engine::Vector3 rawPosition() const { return rawPosition_; }
    void SetRawPosition(engine::Vector3 p) { rawPosition_ = p; }
    const std::vector<engine::Vector2>& positionsList() const { return positionsList_; }
    void SetPositionsList(std::vector<engine::Vector2> positions) { positionsList_ = std::move(positions); }

private:
    engine::Vector3 rawPosition_;  // screen pixels, depth 0
    std::vector<engine::Vector2> positionsList_;
};

}  // namespace game
