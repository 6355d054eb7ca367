/*
 * Turns each frame's touch list into records and dispatches them by event name. A press is stored
 * in touchCollection under its finger id; moves and holds refresh that same record, so its trail
 * grows, while a release gets a new record that is compared with the stored one to decide on a
 * tap. The gesture pass works on the stored records rather than on the platform's list, so it sees
 * the state the last Update left. There, the flags on each record keep a touch claimed by one
 * check out of later ones.
 */
#include "input/TouchInputManager.h"

#include <algorithm>
#include <set>

#include "engine/PointerPolling.h"
#include "engine/Statics.h"
#include "input/TouchInput.h"

namespace game {

std::map<int, std::shared_ptr<TouchData>> TouchInputManager::touchCollection;

namespace {
// Registered during static initialisation; the callback empties the map, which lets go of its hold
// on the finger records.
const bool kReset = engine::Statics::Register([] { TouchInputManager::touchCollection.clear(); });

TouchPhase PhaseOf(engine::PolledTouchPhase phase) {
    switch (phase) {
        case engine::PolledTouchPhase::Began: return TouchPhase::Began;
        case engine::PolledTouchPhase::Moved: return TouchPhase::Moved;
        case engine::PolledTouchPhase::Stationary: return TouchPhase::Stationary;
        case engine::PolledTouchPhase::Ended: return TouchPhase::Ended;
        case engine::PolledTouchPhase::Canceled: return TouchPhase::Canceled;
    }
    // Reached only by a value outside the enumerators. Treating it as Canceled makes Update
    // release the finger instead of keeping its record.
    return TouchPhase::Canceled;
}

// Tells whether the touch holds a gesture of this type made in the current check. One left from an
// earlier pass does not count, since its id is not in createdIds.
bool Carries(const TouchData& touch, std::string_view type, const std::set<int>& createdIds) {
    auto gesture = touch.GetGesture(type);
    return gesture && createdIds.count(gesture->id());
}

void DispatchGesture(const std::shared_ptr<GestureData>& gesture) { UserInputManager::Dispatch(gesture); }

}  // namespace

// Forgets the fingers but keeps listeners already registered, because PopulateDictionary adds only
// the missing lists. AddListener refuses a touch name until its list exists.
void TouchInputManager::Initialize() {
    touchCollection.clear();
    PopulateDictionary(TouchInput::TOUCH_INPUT_LIST);
}

std::vector<Touch> TouchInputManager::PlatformTouches() {
    std::vector<Touch> out;
    for (const engine::PolledTouch& polled : engine::PointerPolling::touches()) {
        Touch t;
        t.fingerId = polled.fingerId;
        t.phase = PhaseOf(polled.phase);
        // The polled touch supplies one position, which serves as both fields. Pressure, radius
        // and the angles keep their zero defaults.
        t.position = t.rawPosition = polled.position;
        t.deltaPosition = polled.deltaPosition;
        t.deltaTime = polled.deltaTime;
        t.tapCount = 1;
        out.push_back(t);
    }
    return out;
}

void TouchInputManager::Update() { Update(PlatformTouches()); }

void TouchInputManager::Update(const std::vector<Touch>& touches) {
    std::vector<int> removal;
    for (const Touch& touch : touches) {
        // A new record takes the current game time, so for a press this is the start of the tap
        // window and for a release its end.
        auto fresh = std::make_shared<TouchData>();
        fresh->setTouchData(touch);
        fresh->AddNewPosition(touch.position);
        fresh->SetTarget2D(GetHit2DObject(touch.position));
        switch (touch.phase) {
            case TouchPhase::Began:
                fresh->SetType(std::string(TouchInput::DOWN));
                fresh->hasGesture = false;
                // Stored before the dispatch, so a listener for the press can already find the
                // finger with GetTouch. An older record under the same id is replaced.
                RegisterTouch(fresh);
                Dispatch(fresh);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                // A finger without a stored record, such as one already down when Initialize
                // cleared the map, gets no move or hold event until it is pressed again.
                std::shared_ptr<TouchData> stored = GetTouch(touch.fingerId);
                if (!stored) {
                    removal.push_back(touch.fingerId);
                    break;
                }
                // The target stays the one found when the finger went down.
                stored->setTouchData(touch);
                stored->AddNewPosition(touch.position);
                stored->hasGesture = false;
                stored->SetType(std::string(touch.phase == TouchPhase::Moved ? TouchInput::MOVE : TouchInput::HOLD));
                Dispatch(stored);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                // This pointer keeps the press record alive after UpdateTouchData has put the
                // release record in its place; the tap test below needs both.
                std::shared_ptr<TouchData> stored = GetTouch(touch.fingerId);
                fresh->SetType(std::string(TouchInput::UP));
                fresh->hasGesture = false;
                Dispatch(fresh);
                UpdateTouchData(fresh);
                // CompareTargets is false for a null record, so it must come first to guard
                // stored->time(). The stored time is still that of the press, as setTouchData
                // leaves it alone: down at 10.0 and up at 10.2 is a tap, up at 10.25 is not,
                // because the limit itself is excluded. A tap follows the up event and reuses its
                // record with a new type.
                if (CompareTargets(stored, fresh) && fresh->time() - stored->time() < TAP_THRESHOLD) {
                    fresh->SetType(std::string(TouchInput::TAP));
                    Dispatch(fresh);
                }
                removal.push_back(touch.fingerId);
                break;
            }
        }
    }
    // Released fingers stay in the map until the whole list has been handled, so listeners called
    // in this frame can still look them up.
    for (int id : removal) RemoveTouch(id);
}

void TouchInputManager::RegisterTouch(const std::shared_ptr<TouchData>& touch) {
    if (touch) touchCollection[touch->fingerId()] = touch;
}

std::shared_ptr<TouchData> TouchInputManager::GetTouch(int fingerId) {
    auto it = touchCollection.find(fingerId);
    return it == touchCollection.end() ? nullptr : it->second;
}

// Replaces an existing entry only; unlike RegisterTouch, it never adds a finger.
void TouchInputManager::UpdateTouchData(const std::shared_ptr<TouchData>& touch) {
    if (!touch) return;
    auto it = touchCollection.find(touch->fingerId());
    if (it != touchCollection.end()) it->second = touch;
}

void TouchInputManager::RemoveTouch(int fingerId) { touchCollection.erase(fingerId); }

void TouchInputManager::RemoveTouch(const std::shared_ptr<TouchData>& touch) {
    if (touch) RemoveTouch(touch->fingerId());
}

std::vector<std::shared_ptr<TouchData>> TouchInputManager::GetTouchList() {
    std::vector<std::shared_ptr<TouchData>> out;
    for (auto& [id, touch] : touchCollection) out.push_back(touch);
    return out;
}

// A shared 2D or 3D target is enough to match. Two records with no target at all also match, which
// makes a tap on empty space possible; a target on just one side does not.
bool TouchInputManager::CompareTargets(const std::shared_ptr<IUserInputData>& first,
                                       const std::shared_ptr<IUserInputData>& second) {
    if (!first || !second) return false;
    if (first->target2D() && first->target2D() == second->target2D()) return true;
    if (first->target3D() && first->target3D() == second->target3D()) return true;
    return !first->target2D() && !second->target2D() && !first->target3D() && !second->target3D();
}

// Compares the latest step of both fingers. If one goes from (100,100) to (90,90) and the other
// from (200,200) to (210,210), both signs differ and the distance grows from about 141 to 170, so
// the result is DIVERGE. Agreement on one axis is enough for PARALLEL, so the list can hold two
// entries, and it is empty when nothing applies.
std::vector<TouchDirection> TouchInputManager::GetTouchesDirections(const TouchData& first, const TouchData& second) {
    std::vector<TouchDirection> out;
    const bool xAgree = first.GetDirectionXSign() == second.GetDirectionXSign();
    const bool yAgree = first.GetDirectionYSign() == second.GetDirectionYSign();
    if (!xAgree || !yAgree) {
        const float now = engine::Vector2::Distance(first.GetLastPosition(), second.GetLastPosition());
        const float before = engine::Vector2::Distance(first.GetPreLastPosition(), second.GetPreLastPosition());
        if (now > before) out.push_back(TouchDirection::DIVERGE);
        if (now < before) out.push_back(TouchDirection::CONVERGE);
    }
    const engine::Vector2 zero{0, 0};
    if (first.GetDirection() != zero && second.GetDirection() != zero && (xAgree || yAgree))
        out.push_back(TouchDirection::PARALLEL);
    return out;
}

bool TouchInputManager::HasDirection(TouchDirection directionDesired, const TouchData& first, const TouchData& second) {
    auto list = GetTouchesDirections(first, second);
    return std::find(list.begin(), list.end(), directionDesired) != list.end();
}

void TouchInputManager::CheckForGestures() {
    // usedGesture lasts for one pass, so it is cleared before the checks. The parallel check must
    // precede the zoom check, which passes over the touches it claimed.
    for (auto& [id, touch] : touchCollection) touch->usedGesture = false;
    CheckTwoFingerTap();
    CheckParallelMove();
    CheckZoom();
}

void TouchInputManager::CheckTwoFingerTap() {
    if (GetTouchesCount() < 2) return;
    // The list holds its own shared pointers, so a listener that registers or removes a finger
    // during a dispatch does not disturb these loops.
    const auto touches = GetTouchList();
    std::set<int> created;
    auto skip = [&](const TouchData& t) {
        return Carries(t, TouchInput::DOUBLE_FINGER_TAP, created) || t.usedGesture || t.hasGesture ||
               t.type() != TouchInput::TAP;
    };
    for (const auto& first : touches) {
        if (skip(*first)) continue;
        for (const auto& second : touches) {
            if (skip(*second) || second->fingerId() == first->fingerId()) continue;
            auto gesture = GestureData::Create(std::string(TouchInput::DOUBLE_FINGER_TAP), {first, second});
            created.insert(gesture->id());
            first->hasGesture = second->hasGesture = true;
            DispatchGesture(gesture);
        }
    }
}

void TouchInputManager::CheckParallelMove() {
    if (GetTouchesCount() < 2) return;
    const auto touches = GetTouchList();
    std::set<int> created;
    auto skip = [&](const TouchData& t) {
        return Carries(t, TouchInput::DOUBLE_MOVE_PARALLEL, created) || t.usedGesture || t.type() != TouchInput::MOVE;
    };
    for (const auto& first : touches) {
        if (skip(*first)) continue;
        for (const auto& second : touches) {
            if (skip(*second) || second->fingerId() == first->fingerId()) continue;
            if (!HasDirection(TouchDirection::PARALLEL, *first, *second)) continue;
            auto gesture = GestureData::Create(std::string(TouchInput::DOUBLE_MOVE_PARALLEL), {first, second});
            created.insert(gesture->id());
            // Setting usedGesture is what keeps both fingers out of CheckZoom later in this pass;
            // hasGesture alone would not.
            first->usedGesture = second->usedGesture = true;
            first->hasGesture = second->hasGesture = true;
            DispatchGesture(gesture);
        }
    }
}

void TouchInputManager::CheckZoom() {
    if (GetTouchesCount() < 2) return;
    const auto touches = GetTouchList();
    for (const auto& first : touches) {
        if (first->usedGesture) continue;
        for (const auto& second : touches) {
            if (second->usedGesture || second->fingerId() == first->fingerId()) continue;
            std::string_view type;
            // The distance cannot both grow and shrink, so the order of the two tests does not
            // matter. While neither finger has three recorded positions, the distances before and
            // now are equal and no zoom is reported.
            if (HasDirection(TouchDirection::DIVERGE, *first, *second)) type = TouchInput::ZOOM_IN;
            else if (HasDirection(TouchDirection::CONVERGE, *first, *second)) type = TouchInput::ZOOM_OUT;
            else continue;
            auto gesture = GestureData::Create(std::string(type), {first, second});
            first->hasGesture = second->hasGesture = true;
            DispatchGesture(gesture);
        }
    }
}

}  // namespace game
