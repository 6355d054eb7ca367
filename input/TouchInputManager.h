#pragma once
// The touch side of the input engine: one TouchData per finger that is down,
// refreshed each frame from the platform's touches, dispatched as down, move,
// hold, up and tap; and a gesture pass that pairs two touches into two-finger
// taps, parallel moves and pinches. Runs on phones (see UserInputEngine).
#include <map>
#include <memory>
#include <vector>

#include "input/GestureData.h"
#include "input/Touch.h"
#include "input/TouchData.h"
#include "input/UserInputManager.h"

namespace game {

enum class TouchDirection { NONE = 0, PARALLEL = 1, CONVERGE = 2, DIVERGE = 3 };

class TouchInputManager : public UserInputManager {
public:
    // A finger up within this many game seconds of going down is a tap.
    static constexpr float TAP_THRESHOLD = 0.25f;

    static std::map<int, std::shared_ptr<TouchData>> touchCollection;

    static void Initialize();
    // One frame: the platform's touches this frame, as the platform layer
    // reports them to the engine.
    static void Update();
    // The same over a given list of touches, in their order.
    static void Update(const std::vector<Touch>& touches);
    static void CheckForGestures();

    static void RegisterTouch(const std::shared_ptr<TouchData>& touch);
    static std::shared_ptr<TouchData> GetTouch(int fingerId);
    static void UpdateTouchData(const std::shared_ptr<TouchData>& touch);
    static void RemoveTouch(int fingerId);
    static void RemoveTouch(const std::shared_ptr<TouchData>& touch);
    static std::vector<std::shared_ptr<TouchData>> GetTouchList();
    static int GetTouchesCount() { return static_cast<int>(touchCollection.size()); }

    static bool CompareTargets(const std::shared_ptr<IUserInputData>& first, const std::shared_ptr<IUserInputData>& second);
    static std::vector<TouchDirection> GetTouchesDirections(const TouchData& first, const TouchData& second);
    static bool HasDirection(TouchDirection directionDesired, const TouchData& first, const TouchData& second);

    // The engine's polled touches in the form the records read.
    static std::vector<Touch> PlatformTouches();

private:
    static void CheckTwoFingerTap();
    static void CheckParallelMove();
    static void CheckZoom();
};

}  // namespace game
