#pragma once
// The pointer as a per-frame state to poll, beside the events the pointer
// router delivers: which fingers are down and in what phase, and which mouse
// buttons are held or changed this frame. The platforms feed it what they
// hand the router, plus what the router never carries (the right button,
// moves with no button held). A frame's state is worked out when it is first
// asked for, so a frame nobody polls costs nothing and keeps nothing queued.
#include <vector>

#include "engine/Math.h"
#include "engine/Pointer.h"

namespace engine {

enum class PolledTouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct PolledTouch {
    int fingerId = 0;
    PolledTouchPhase phase = PolledTouchPhase::Began;
    Vector2 position;       // screen pixels, origin lower-left
    Vector2 deltaPosition;  // since the previous frame
    float deltaTime = 0;    // unscaled seconds since the previous change
};

enum class MouseButton { Left = 0, Right = 1 };

class PointerPolling {
public:
    // This frame's fingers, in the order they went down. A finger that went
    // down and up between two frames is Began in one and Ended in the next.
    static const std::vector<PolledTouch>& touches();
    static bool GetMouseButton(MouseButton button);      // held
    static bool GetMouseButtonDown(MouseButton button);  // went down this frame
    static bool GetMouseButtonUp(MouseButton button);    // came up this frame
    static Vector2 mousePosition();

    // Called by the platforms. Pointer id -1 is the mouse's left button,
    // 0.. the fingers, as for the router.
    static void QueuePointer(const PointerInput& input);
    static void QueueMouseButton(MouseButton button, bool down, Vector2 position);
    static void QueueMouseMove(Vector2 position);
};

}  // namespace engine
