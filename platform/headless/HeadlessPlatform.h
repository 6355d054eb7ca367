#pragma once
// Runs the engine with no window: a fixed 1/60 s clock and pointer input
// injected by code. Tests and the headless command line drive the game
// through it.
#include "engine/Keyboard.h"
#include "engine/Math.h"

namespace platform {

class HeadlessPlatform {
public:
    static constexpr double kStep = 1.0 / 60.0;

    explicit HeadlessPlatform(int screenWidth = 1080, int screenHeight = 1920);

    void SetScreenSize(int width, int height);

    void StepFrame();
    void StepFrames(int n);
    // Enough whole frames to cover `seconds` of unscaled time.
    void StepSeconds(double seconds);

    // Input is queued and delivered at the start of the next frame.
    void Press(engine::Vector2 screenPos, int pointerId = -1);
    void Move(engine::Vector2 screenPos, int pointerId = -1);
    void Release(engine::Vector2 screenPos, int pointerId = -1);
    // The mouse's right button and moves with no button held, which only
    // the polled pointer state sees.
    void PressRight(engine::Vector2 screenPos);
    void ReleaseRight(engine::Vector2 screenPos);
    void Hover(engine::Vector2 screenPos);
    // A wheel turn of `notches` (y positive away from the player) over a
    // point, delivered at the start of the next frame.
    void Scroll(engine::Vector2 screenPos, engine::Vector2 notches);
    // A key pressed and released over two frames.
    void PressKey(engine::Key key);
    // Press, one frame, release, one frame.
    void Tap(engine::Vector2 screenPos, int pointerId = -1);
};

}  // namespace platform
