#pragma once
// Game pads, as the platform reports them: pads plugged in and out, their
// buttons, and their sticks and triggers. Like the keyboard, the platform
// queues changes and they are delivered at the start of a frame, so
// GetButtonDown is true for exactly the frame a button went down.
//
// Every plugged-in pad counts: a button is held while any pad holds it, so
// two pads on one desk both play. A pad unplugged lets go of all it held.
//
// Sticks read zero inside a dead zone (a stick at rest rarely reads exactly
// zero) and from there rise to one at the rim. The D-pad and the left stick
// also give directional steps: one when a direction is first held, then a
// repeat while it stays held, as a key held down repeats.
#include <array>

#include "engine/Event.h"

namespace engine {

enum class PadButton {
    A, B, X, Y,
    Back, Guide, Start,
    LeftStick, RightStick,
    LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count,
};

// Stick axes run -1..1 with y positive up; triggers run 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

enum class PadDirection { Left, Right, Up, Down };

class Gamepad {
public:
    // Raw stick values up to this size read as zero.
    static constexpr float DEAD_ZONE = 0.25f;
    // How far past the dead zone (0..1) the left stick must lean to step.
    static constexpr float STEP_LEAN = 0.5f;
    // A held direction steps again after this long, then at this interval.
    static constexpr double REPEAT_DELAY = 0.4;
    static constexpr double REPEAT_INTERVAL = 0.12;

    static bool GetButton(PadButton button);      // held on any pad
    static bool GetButtonDown(PadButton button);  // went down this frame
    static bool GetButtonUp(PadButton button);    // came up this frame
    // The strongest reading over the pads, dead zone applied.
    static float GetAxis(PadAxis axis);
    // The D-pad or the left stick stepped that way this frame (first hold or repeat).
    static bool GetStep(PadDirection direction);
    static int ConnectedCount();
    static bool IsConnected(int pad);
    // Raised while the frame's input is delivered, with the pad's id.
    static Event<int>& OnConnected();
    static Event<int>& OnDisconnected();

    // Called by the platform; `pad` is its own id for the device. Input
    // from a pad that is not plugged in is dropped.
    static void QueueConnect(int pad);
    static void QueueDisconnect(int pad);
    static void QueueButton(int pad, PadButton button, bool down);
    // Sticks -1..1 (y positive up), triggers 0..1, before the dead zone.
    static void QueueAxis(int pad, PadAxis axis, float value);
    // Called by the platform just before each frame with the frame's
    // unscaled length: delivers the queue and times the repeats.
    static void BeginFrame(double unscaledDeltaTime);
    // Input waits to be delivered, or a held direction will repeat: the
    // loop must keep running frames.
    static bool NeedsFrames();

    // A raw stick value with the dead zone taken out, 0 inside it.
    static float ApplyDeadZone(float value);
};

}  // namespace engine
