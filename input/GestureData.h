#pragma once
// A gesture made of several touches: a two-finger tap, a parallel move or a
// pinch. Always held by shared_ptr, because joining a touch attaches the
// gesture to it; build one with Create.
#include <memory>
#include <string>
#include <vector>

#include "input/IUserInputData.h"
#include "input/TouchData.h"

namespace game {

class GestureData : public UserInputRecord, public std::enable_shared_from_this<GestureData> {
public:
    static constexpr int DEFAULT_FINGER_LIMIT = 99;
    static constexpr int TWO_FINGER_LIMIT = 2;

    // No touches, a fresh id, time = the game clock now.
    static std::shared_ptr<GestureData> Create();
    // Sets the type first (it may lower the finger limit), then offers each
    // touch in order; the 2D target comes from the first touch, the 3D target
    // from the second (left empty when there is no such touch).
    static std::shared_ptr<GestureData> Create(std::string type,
                                               const std::vector<std::shared_ptr<TouchData>>& touches);

    // Joins the touch while the gesture has room, and attaches itself to it.
    void AddTouchToList(const std::shared_ptr<TouchData>& touch);

    // Positive for ZOOM_IN, negative for ZOOM_OUT: the first touch's world
    // movement against the others'.
    float GetZoomScale() const;
    // How much closer the first two fingers came this frame, in screen pixels.
    float GetZoomCamera() const;
    // The touches' average world movement for a parallel move, else zero.
    engine::Vector2 GetWorldDirection() const override;
    // Halfway-folded world positions of the touches: the midpoint of two.
    engine::Vector2 GetWorldPosition() const override;
    // A gesture has no trail of its own: these are zero.
    engine::Vector2 GetDirection() const override { return {}; }
    engine::Vector2 GetLastPosition() const override { return {}; }
    engine::Vector2 GetPreLastPosition() const override { return {}; }
    engine::Vector2 GetPreLastWorldPosition() const override { return {}; }

    int fingerLimit() const { return fingerLimit_; }
    int id() const { return id_; }
    void SetId(int id) { id_ = id; }
    // A two-finger type lowers the finger limit to 2; no type raises it again.
    void SetType(std::string type) override;
    const std::vector<std::shared_ptr<TouchData>>& touchDataList() const { return touchDataList_; }
    void SetTouchDataList(std::vector<std::shared_ptr<TouchData>> touches) { touchDataList_ = std::move(touches); }

private:
    // Keeps construction to Create, which hands out the shared_ptr.
    struct Key {};

public:
    explicit GestureData(Key) {}

private:
    int fingerLimit_ = DEFAULT_FINGER_LIMIT;
    int id_ = 0;
    std::vector<std::shared_ptr<TouchData>> touchDataList_;
};

}  // namespace game
