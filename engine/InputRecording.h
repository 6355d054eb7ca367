#pragma once
// A tap on the input the platforms hand the engine, where it comes in: the
// pointer router's queue, the polled mouse, the keyboard, and the window's
// frame clock. A recorder listens to it; a replay stands in for the
// platform, keeping the live input out and feeding its own.
//
// With no tap set every hook lets the input through untouched.
#include <string>

#include "engine/Gamepad.h"
#include "engine/Keyboard.h"
#include "engine/Math.h"
#include "engine/Pointer.h"
#include "engine/PointerPolling.h"

namespace engine {

class InputTap {
public:
    virtual ~InputTap() = default;
    // Each hook returns whether the input goes on into the engine.
    virtual bool Pointer(const PointerInput&) { return true; }
    virtual bool Scroll(Vector2 /*position*/, Vector2 /*delta*/) { return true; }
    // The polled pointer: the router's pointer input comes here too (the
    // platforms send it to both); a recorder keeps it once, from the router.
    virtual bool PolledPointer(const PointerInput&) { return true; }
    virtual bool PolledButton(MouseButton, bool /*down*/, Vector2 /*position*/) { return true; }
    virtual bool PolledMove(Vector2 /*position*/) { return true; }
    virtual bool Key(engine::Key, bool /*down*/) { return true; }
    virtual bool Text(const std::string&) { return true; }
    // Pads as the platform queues them (engine::Gamepad's Queue calls).
    virtual bool PadConnection(int /*pad*/, bool /*connected*/) { return true; }
    virtual bool PadButtonChange(int /*pad*/, PadButton, bool /*down*/) { return true; }
    virtual bool PadAxisChange(int /*pad*/, PadAxis, float /*value*/) { return true; }
    // A frame's input is being delivered: the clock has moved on to it.
    virtual void FrameBegun() {}
    // Input still to be fed in frames to come (a replay's).
    virtual bool HasInputToCome() const { return false; }
    // The length a window's frame will have; a replay gives its own.
    virtual double FrameDelta(double measured) { return measured; }
};

class InputRecording {
public:
    // The tap is not owned; null removes it.
    static void SetTap(InputTap* tap);
    static InputTap* tap();
    // The window's loop passes its measured frame length through this.
    static double FrameDelta(double measured);
};

}  // namespace engine
