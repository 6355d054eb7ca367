#pragma once
// Runs the engine with no window: a fixed 1/60 s clock and pointer, key and
// pad input injected by code. Tests and the headless command line drive the game
// through it.
#include "engine/Gamepad.h"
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
    // A game pad plugged in or pulled out, as the next frame sees it; the
    // pad's input below goes to pad `pad` (0 unless told otherwise).
    void PlugPad(int pad = 0);
    void UnplugPad(int pad = 0);
    // A pad button held or let go, and a pad button pressed and released
    // over two frames.
    void SetPadButton(engine::PadButton button, bool down, int pad = 0);
    void PressPadButton(engine::PadButton button, int pad = 0);
    // A stick or trigger moved to `value` (sticks -1..1, y positive up).
    void SetPadAxis(engine::PadAxis axis, float value, int pad = 0);
    // Press, one frame, release, one frame.
    void Tap(engine::Vector2 screenPos, int pointerId = -1);
};

}  // namespace platform
