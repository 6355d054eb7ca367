#include "engine/PointerPolling.h"

#include <algorithm>

#include "engine/InputRecording.h"
#include "engine/Statics.h"
#include "engine/Time.h"

namespace engine {
namespace {

struct Queued {
    enum class Kind { Pointer, Button, Hover } kind;
    PointerInput input;
    MouseButton button = MouseButton::Left;
    bool down = false;
    int frame = 0;  // the frame count when it was queued: it belongs to the next frame
};

struct ButtonState {
    bool held = false, down = false, up = false;
    bool releasePending = false;  // pressed and released between two frames
};

struct FingerState {
    PolledTouch touch;
    float lastChange = 0;
    bool releasePending = false;
    Vector2 releasePosition;
};

struct State {
    std::vector<Queued> queue;
    std::vector<FingerState> fingers;
    std::vector<PolledTouch> touches;
    ButtonState buttons[2];
    Vector2 mouse;
    int rolledFrame = -1;
};

State& S() {
    static State* s = new State();
    return *s;
}
const bool kReset = Statics::Register([] { S() = State{}; });

FingerState* Finger(int id) {
    for (auto& f : S().fingers)
        if (f.touch.fingerId == id) return &f;
    return nullptr;
}

void End(FingerState& f, Vector2 position, float now) {
    f.touch.deltaPosition = position - f.touch.position;
    f.touch.position = position;
    f.touch.phase = PolledTouchPhase::Ended;
    f.touch.deltaTime = now - f.lastChange;
    f.lastChange = now;
}

void FingerInput(const PointerInput& in, float now) {
    FingerState* f = Finger(in.pointerId);
    switch (in.action) {
        case PointerAction::Press: {
            if (f) End(*f, f->touch.position, now);  // a press without its release closes the old touch
            FingerState fresh;
            fresh.touch.fingerId = in.pointerId;
            fresh.touch.position = in.position;
            fresh.lastChange = now;
            if (f) *f = fresh;
            else S().fingers.push_back(fresh);
            break;
        }
        case PointerAction::Move:
            if (!f || f->touch.phase == PolledTouchPhase::Ended || f->releasePending) break;
            f->touch.deltaPosition = f->touch.deltaPosition + (in.position - f->touch.position);
            f->touch.position = in.position;
            // A finger reports down before it reports moving.
            if (f->touch.phase != PolledTouchPhase::Began) f->touch.phase = PolledTouchPhase::Moved;
            f->touch.deltaTime = now - f->lastChange;
            f->lastChange = now;
            break;
        case PointerAction::Release:
            if (!f || f->touch.phase == PolledTouchPhase::Ended) break;
            if (f->touch.phase == PolledTouchPhase::Began) {
                f->releasePending = true;
                f->releasePosition = in.position;
            } else {
                End(*f, in.position, now);
            }
            break;
    }
}

void ButtonInput(MouseButton which, bool down, Vector2 position) {
    ButtonState& b = S().buttons[static_cast<int>(which)];
    S().mouse = position;
    if (down) {
        if (b.held || b.down) return;
        b.held = b.down = true;
    } else if (b.down) {
        b.releasePending = true;  // let this frame see the press first
    } else if (b.held) {
        b.held = false;
        b.up = true;
    }
}

// One frame on from the last: what ended is gone, what is held rests, and
// what was queued before `frame` is applied.
void Step(int frame) {
    State& s = S();
    const float now = Time::unscaledTime();
    s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(),
                                   [](const FingerState& f) { return f.touch.phase == PolledTouchPhase::Ended; }),
                    s.fingers.end());
    for (auto& f : s.fingers) {
        f.touch.deltaPosition = {0, 0};
        if (f.releasePending) {
            f.releasePending = false;
            End(f, f.releasePosition, now);
        } else {
            f.touch.phase = PolledTouchPhase::Stationary;
        }
    }
    for (ButtonState& b : s.buttons) {
        b.down = b.up = false;
        if (b.releasePending) {
            b.releasePending = false;
            b.held = false;
            b.up = true;
        }
    }

    std::vector<Queued> due;
    auto split = std::stable_partition(s.queue.begin(), s.queue.end(), [&](const Queued& q) { return q.frame < frame; });
    due.assign(s.queue.begin(), split);
    s.queue.erase(s.queue.begin(), split);
    for (const Queued& q : due) {
        switch (q.kind) {
            case Queued::Kind::Pointer:
                if (q.input.pointerId >= 0) {
                    FingerInput(q.input, now);
                } else if (q.input.action == PointerAction::Move) {
                    s.mouse = q.input.position;
                } else {
                    ButtonInput(MouseButton::Left, q.input.action == PointerAction::Press, q.input.position);
                }
                break;
            case Queued::Kind::Button: ButtonInput(q.button, q.down, q.input.position); break;
            case Queued::Kind::Hover: s.mouse = q.input.position; break;
        }
    }

    s.touches.clear();
    for (const auto& f : s.fingers) s.touches.push_back(f.touch);
}

// Works out the state of `frame` a frame at a time, so frames nobody polled
// still see each press and release in its own frame. Once nothing is queued
// and two quiet frames have passed, the state no longer changes, so a long
// unpolled stretch is skipped in one go.
void Roll(int frame) {
    State& s = S();
    if (s.rolledFrame == frame) return;
    if (s.rolledFrame < 0 || s.rolledFrame > frame) s.rolledFrame = frame - 1;
    int quiet = 0;
    for (int f = s.rolledFrame + 1; f <= frame; ++f) {
        if (f < frame && s.queue.empty() && quiet >= 2) f = frame;
        Step(f);
        quiet = s.queue.empty() ? quiet + 1 : 0;
    }
    s.rolledFrame = frame;
}

void Push(Queued q) {
    // Anything queued before this frame belongs to it: settle it now, so an
    // unpolled game never piles input up.
    Roll(Time::frameCount());
    q.frame = Time::frameCount();
    S().queue.push_back(q);
}

}  // namespace

const std::vector<PolledTouch>& PointerPolling::touches() {
    Roll(Time::frameCount());
    return S().touches;
}

bool PointerPolling::GetMouseButton(MouseButton button) {
    Roll(Time::frameCount());
    return S().buttons[static_cast<int>(button)].held;
}

bool PointerPolling::GetMouseButtonDown(MouseButton button) {
    Roll(Time::frameCount());
    return S().buttons[static_cast<int>(button)].down;
}

bool PointerPolling::GetMouseButtonUp(MouseButton button) {
    Roll(Time::frameCount());
    return S().buttons[static_cast<int>(button)].up;
}

Vector2 PointerPolling::mousePosition() {
    Roll(Time::frameCount());
    return S().mouse;
}

void PointerPolling::QueuePointer(const PointerInput& input) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->PolledPointer(input)) return;
    Push({Queued::Kind::Pointer, input});
}

void PointerPolling::QueueMouseButton(MouseButton button, bool down, Vector2 position) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->PolledButton(button, down, position)) return;
    Push({Queued::Kind::Button, {PointerAction::Press, -1, position}, button, down});
}

void PointerPolling::QueueMouseMove(Vector2 position) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->PolledMove(position)) return;
    Push({Queued::Kind::Hover, {PointerAction::Move, -1, position}});
}

}  // namespace engine
