/*
 * Builds gestures from several touches and derives zoom, movement and position from them. Both
 * factories draw an id; the one taking touches also sets the type, joins the touches and picks the
 * hit targets. Joining links both ways: the gesture lists the touch and the touch is given the
 * gesture. The queries read that list afresh on each call, so their results follow the touches as
 * they move.
 */
#include "input/GestureData.h"

#include <cmath>

#include "engine/Random.h"
#include "input/TouchInput.h"

namespace game {
namespace {
constexpr int MAX_ID = 9999;

bool IsTwoFingerType(std::string_view type) {
    return type == TouchInput::DOUBLE_MOVE_PARALLEL || type == TouchInput::DOUBLE_MOVE ||
           type == TouchInput::DOUBLE_FINGER_TAP || type == TouchInput::DOUBLE_FINGER_HOLD;
}

int DrawId() { return engine::Random::Range(0, MAX_ID + 1); }
}  // namespace

std::shared_ptr<GestureData> GestureData::Create() {
    auto gesture = std::make_shared<GestureData>(Key{});
    gesture->id_ = DrawId();
    return gesture;
}

std::shared_ptr<GestureData> GestureData::Create(std::string type,
                                                 const std::vector<std::shared_ptr<TouchData>>& touches) {
    auto gesture = std::make_shared<GestureData>(Key{});
    gesture->SetType(std::move(type));
    for (const auto& touch : touches) gesture->AddTouchToList(touch);
    if (touches.size() > 0 && touches[0]) gesture->target2D_ = touches[0]->target2D();
    if (touches.size() > 1 && touches[1]) gesture->target3D_ = touches[1]->target3D();
    gesture->id_ = DrawId();
    return gesture;
}

void GestureData::SetType(std::string type) {
    // The limit is tested when a touch joins, so lowering it does not remove touches already in
    // the list.
    if (IsTwoFingerType(type)) fingerLimit_ = TWO_FINGER_LIMIT;
    type_ = std::move(type);
}

void GestureData::AddTouchToList(const std::shared_ptr<TouchData>& touch) {
    // Null touches and those beyond the limit are dropped silently, without being attached.
    if (!touch || static_cast<int>(touchDataList_.size()) >= fingerLimit_) return;
    touchDataList_.push_back(touch);
    touch->AttachGesture(shared_from_this());
}

float GestureData::GetZoomScale() const {
    if (touchDataList_.empty()) return 0;
    float m = touchDataList_[0]->GetWorldDirection().Magnitude();
    // World movements of length 3 and 5 leave -2 here, which becomes 2 for ZOOM_IN and -2 for
    // ZOOM_OUT; any other type gets the raw difference.
    for (std::size_t i = 1; i < touchDataList_.size(); ++i) m -= touchDataList_[i]->GetWorldDirection().Magnitude();
    if (type_ == TouchInput::ZOOM_IN) return std::fabs(m);
    if (type_ == TouchInput::ZOOM_OUT) return -std::fabs(m);
    return m;
}

float GestureData::GetZoomCamera() const {
    if (touchDataList_.size() < 2) return 0;
    const TouchData& a = *touchDataList_[0];
    const TouchData& b = *touchDataList_[1];
    // Subtracting each delta gives the earlier positions: fingers 100 pixels apart before and 80
    // now return 20, and spreading fingers give a negative value.
    float before = engine::Vector2::Distance(a.position() - a.deltaPosition(), b.position() - b.deltaPosition());
    float now = engine::Vector2::Distance(a.position(), b.position());
    return before - now;
}

engine::Vector2 GestureData::GetWorldDirection() const {
    if (type_ != TouchInput::DOUBLE_MOVE_PARALLEL || touchDataList_.empty()) return {};
    engine::Vector2 sum;
    for (const auto& touch : touchDataList_) sum += touch->GetWorldDirection();
    return sum / static_cast<float>(touchDataList_.size());
}

engine::Vector2 GestureData::GetWorldPosition() const {
    engine::Vector2 result;
    for (const auto& touch : touchDataList_) {
        engine::Vector2 p = touch->GetWorldPosition();
        // Beyond two touches this is not an even mean, as later ones weigh more: x values 2, 4 and
        // 8 fold to 3, then 5.5.
        result = result == engine::Vector2{} ? p : (result + p) * 0.5f;
    }
    return result;
}

}  // namespace game
