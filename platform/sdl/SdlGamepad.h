#pragma once
// Game pads through SDL's game-controller layer, which gives every known pad
// one layout (A, B, X, Y, the D-pad, shoulders, two sticks, two triggers).
// It opens pads as they are plugged in, closes them as they go, and turns
// their events into the engine's pad input (engine/Gamepad.h) for the next
// frame. One set of pads for the process, so its calls are static.
//
// The window's loop needs four things of it: Open() once SDL is up, every
// SDL_CONTROLLER* event given to Handle(), engine::Gamepad::BeginFrame(dt)
// just before each World tick, and engine::Gamepad::NeedsFrames() counted as
// work (a held stick repeats with no new event).
#include <SDL.h>

#include "engine/Gamepad.h"

namespace platform::sdl {

class SdlGamepad {
public:
    // Starts SDL's game-controller layer; pads already plugged in arrive as
    // device events on the next poll. False when SDL refuses (the reason
    // is logged): the game then plays on without pads.
    static bool Open();
    // Closes every pad and the layer; the engine lets go of what they held.
    static void Close();
    // Takes a pad's event (plugged in, pulled out, a button, an axis) and
    // true; false for any other event.
    static bool Handle(const SDL_Event& e);
    static int OpenCount();

    // SDL's names to ours: Count for a button or axis the game has no use for.
    static engine::PadButton ToButton(int sdlButton);
    static engine::PadAxis ToAxis(int sdlAxis);
    // SDL's reading (-32768..32767, stick y positive down) to ours (-1..1
    // with y positive up; triggers 0..1).
    static float ToValue(engine::PadAxis axis, int raw);
};

}  // namespace platform::sdl
