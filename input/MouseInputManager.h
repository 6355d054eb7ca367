#pragma once
// The mouse side of the input engine: each frame, presses, releases, clicks
// and drags of the left and right buttons become MouseData records for the
// listeners. Runs off phones (see UserInputEngine).
#include <memory>

#include "engine/Math.h"
#include "input/MouseData.h"
#include "input/UserInputManager.h"

namespace game {

class MouseInputManager : public UserInputManager {
public:
    // A release within this many game seconds of the press is a click.
    static constexpr float CLICK_THRESHOLD = 0.25f;

    static bool _mouse_left_down;
    static bool _mouse_right_down;
    // Null until the first press or release of their kind.
    static std::shared_ptr<MouseData> mouseDownLeftData, mouseUpLeftData, mouseMoveLeftData;
    static std::shared_ptr<MouseData> mouseDownRightData, mouseUpRightData, mouseMoveRightData;

    // What the platform's mouse did this frame.
    struct Frame {
        engine::Vector2 position;
        bool leftDown = false, leftUp = false;    // pressed / released this frame
        bool rightDown = false, rightUp = false;
    };

    static void Initialize();
    // One frame of the engine's polled mouse.
    static void Update();
    static void Update(const Frame& frame);
    static Frame PlatformFrame();
};

}  // namespace game
