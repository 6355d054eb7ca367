/*
 * Drives the engine's global services one fixed step at a time, with no window. The pointer, pad
 * and scroll methods only queue events, which wait for the next StepFrame; PressKey,
 * PressPadButton and Tap step two frames themselves. The state lives in the engine's own
 * singletons and not in this object, so two instances would drive the same world.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/PlatformInfo.h"
#include "engine/PointerPolling.h"
#include "engine/Screen.h"
#include "engine/World.h"

namespace platform {

using engine::PointerAction;
using engine::World;

HeadlessPlatform::HeadlessPlatform(int screenWidth, int screenHeight) {
    SetScreenSize(screenWidth, screenHeight);
    engine::PlatformInfo::SetPlatformName("Linux");
}

void HeadlessPlatform::SetScreenSize(int width, int height) { engine::Screen::SetSize(width, height); }

void HeadlessPlatform::StepFrame() {
    // The pads begin their frame before the world ticks, so the tick works with the pad input
    // queued since the last one.
    engine::Gamepad::BeginFrame(kStep);
    World::Get().Tick(kStep);
    // The null audio device: clip time follows the frames.
    engine::AudioMixer::Get().AdvanceWithoutDevice(kStep);
}

void HeadlessPlatform::StepFrames(int n) {
    for (int i = 0; i < n; ++i) StepFrame();
}

void HeadlessPlatform::StepSeconds(double seconds) {
    // Rounds up to whole frames: 0.51 s is 30.6 steps and runs 31. The 1e-6 keeps a quotient a
    // hair above a whole number from costing an extra frame. Zero or negative seconds run none.
    int frames = static_cast<int>(std::ceil(seconds / kStep - 1e-6));
    StepFrames(frames);
}

// Every pointer input goes both to the router and to the polled state.
namespace {
void QueuePointer(PointerAction action, int id, engine::Vector2 p) {
    World::Get().pointers().Queue({action, id, p});
    engine::PointerPolling::QueuePointer({action, id, p});
}
}  // namespace

void HeadlessPlatform::Press(engine::Vector2 p, int id) { QueuePointer(PointerAction::Press, id, p); }
void HeadlessPlatform::Move(engine::Vector2 p, int id) { QueuePointer(PointerAction::Move, id, p); }
void HeadlessPlatform::Release(engine::Vector2 p, int id) { QueuePointer(PointerAction::Release, id, p); }

void HeadlessPlatform::PressRight(engine::Vector2 p) {
    engine::PointerPolling::QueueMouseButton(engine::MouseButton::Right, true, p);
}
void HeadlessPlatform::ReleaseRight(engine::Vector2 p) {
    engine::PointerPolling::QueueMouseButton(engine::MouseButton::Right, false, p);
}
void HeadlessPlatform::Hover(engine::Vector2 p) { engine::PointerPolling::QueueMouseMove(p); }

void HeadlessPlatform::Scroll(engine::Vector2 p, engine::Vector2 notches) {
    World::Get().pointers().QueueScroll(p, notches);
}

void HeadlessPlatform::PressKey(engine::Key key) {
    // The frame between the two events lets one tick see the key down; queued together, both would
    // arrive before the same tick.
    engine::Keyboard::QueueKey(key, true);
    StepFrame();
    engine::Keyboard::QueueKey(key, false);
    StepFrame();
}

void HeadlessPlatform::PlugPad(int pad) { engine::Gamepad::QueueConnect(pad); }
void HeadlessPlatform::UnplugPad(int pad) { engine::Gamepad::QueueDisconnect(pad); }

void HeadlessPlatform::SetPadButton(engine::PadButton button, bool down, int pad) {
    engine::Gamepad::QueueButton(pad, button, down);
}

void HeadlessPlatform::PressPadButton(engine::PadButton button, int pad) {
    SetPadButton(button, true, pad);
    StepFrame();
    SetPadButton(button, false, pad);
    StepFrame();
}

void HeadlessPlatform::SetPadAxis(engine::PadAxis axis, float value, int pad) {
    engine::Gamepad::QueueAxis(pad, axis, value);
}

void HeadlessPlatform::Tap(engine::Vector2 p, int id) {
    // Anything queued earlier is delivered in the same frame as this press.
    Press(p, id);
    StepFrame();
    Release(p, id);
    StepFrame();
}

}  // namespace platform
