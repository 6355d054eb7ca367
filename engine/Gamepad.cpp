/*
 * Merges the state of the plugged-in pads into one set of buttons, axes and directional steps that
 * game code polls. The Queue functions append changes to a list in one shared static state;
 * BeginFrame applies them in arrival order, raises the connection events and then times the steps.
 * The getters read what the last BeginFrame left, so a change queued during a frame shows in the
 * next one. The down, up and step flags last one frame because BeginFrame works them out afresh.
 */
#include "engine/Gamepad.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/InputRecording.h"
#include "engine/Statics.h"

namespace engine {
namespace {

constexpr int BUTTONS = static_cast<int>(PadButton::Count);
constexpr int AXES = static_cast<int>(PadAxis::Count);

struct Pad {
    std::array<bool, BUTTONS> held{};
    std::array<float, AXES> axes{};
};

// `index` is a button or axis number; `value` is 1 or 0 for a button and the clamped reading for
// an axis. The two connection kinds use neither.
struct Change {
    enum Kind { Connect, Disconnect, Button, Axis } kind;
    int pad;
    int index = 0;
    float value = 0;
};

// `untilRepeat` is in seconds and has meaning only while `held`: a new hold sets it again.
struct Direction {
    bool held = false;
    bool step = false;
    double untilRepeat = 0;
};

struct State {
    std::map<int, Pad> pads;
    std::vector<Change> queue;
    std::array<bool, BUTTONS> down{}, up{};
    std::array<Direction, 4> directions{};
    Event<int> onConnected, onDisconnected;
};
State& S() {
    static State* s = new State();
    return *s;
}
// Assigning into the existing object keeps the references given out by OnConnected and
// OnDisconnected valid, though their listeners are dropped along with the pads.
const bool kReset = Statics::Register([] { S() = State{}; });

bool AnyHolds(const State& s, int button) {
    for (auto& [id, pad] : s.pads)
        if (pad.held[button]) return true;
    return false;
}

// Sets one pad's button, noting a change of the merged state.
void SetButton(State& s, Pad& pad, int button, bool down) {
    // When two pads hold a button and one lets go, before and after are both true and no up is
    // noted; the second release notes it. A press and release in one frame leaves both flags set.
    const bool before = AnyHolds(s, button);
    pad.held[button] = down;
    const bool after = AnyHolds(s, button);
    if (!before && after) s.down[button] = true;
    if (before && !after) s.up[button] = true;
}

int Index(PadButton b) { return static_cast<int>(b); }

// Where the left stick leans, if it leans far enough; its stronger axis
// decides, so a stick pushed a little off straight still steps straight.
bool StickLeans(PadDirection direction) {
    // GetAxis has already taken out the dead zone, so a lean of 0.5 means a raw 0.625: (0.625 -
    // 0.25) / 0.75. An exact diagonal counts as across.
    const float x = Gamepad::GetAxis(PadAxis::LeftX), y = Gamepad::GetAxis(PadAxis::LeftY);
    const bool across = std::fabs(x) >= std::fabs(y);
    const float lean = across ? x : y;
    if (std::fabs(lean) < Gamepad::STEP_LEAN) return false;
    switch (direction) {
        case PadDirection::Left: return across && lean < 0;
        case PadDirection::Right: return across && lean > 0;
        case PadDirection::Up: return !across && lean > 0;
        case PadDirection::Down: return !across && lean < 0;
    }
    return false;
}

PadButton DPadFor(PadDirection direction) {
    switch (direction) {
        case PadDirection::Left: return PadButton::DPadLeft;
        case PadDirection::Right: return PadButton::DPadRight;
        case PadDirection::Up: return PadButton::DPadUp;
        case PadDirection::Down: return PadButton::DPadDown;
    }
    return PadButton::DPadUp;
}

void TimeSteps(State& s, double dt) {
    for (int i = 0; i < 4; ++i) {
        const auto direction = static_cast<PadDirection>(i);
        Direction& d = s.directions[i];
        const int dpad = Index(DPadFor(direction));
        const bool held = AnyHolds(s, dpad) || StickLeans(direction);
        // A press and release inside one frame still steps once.
        d.step = (held && !d.held) || (s.down[dpad] && !held);
        if (held && d.held) {
            // With frames of 0.15 s the count runs 0.4, 0.25, 0.10, -0.05, which steps and leaves
            // 0.07. Adding the interval rather than assigning it carries the overshoot into the
            // next wait. One frame gives at most one step per direction.
            d.untilRepeat -= dt;
            if (d.untilRepeat <= 0) {
                d.step = true;
                d.untilRepeat += Gamepad::REPEAT_INTERVAL;
            }
        } else if (held) {
            d.untilRepeat = Gamepad::REPEAT_DELAY;
        }
        d.held = held;
    }
}

}  // namespace

float Gamepad::ApplyDeadZone(float value) {
    if (!std::isfinite(value)) return 0;
    const float size = std::fabs(value);
    // What lies beyond the dead zone is stretched over 0..1, so the reading does not jump at the
    // edge: raw 0.25 gives 0, 0.625 gives 0.5 and 1 gives 1.
    if (size <= DEAD_ZONE) return 0;
    const float scaled = std::min(1.0f, (size - DEAD_ZONE) / (1 - DEAD_ZONE));
    return value < 0 ? -scaled : scaled;
}

bool Gamepad::GetButton(PadButton button) { return AnyHolds(S(), Index(button)); }
bool Gamepad::GetButtonDown(PadButton button) { return S().down[Index(button)]; }
bool Gamepad::GetButtonUp(PadButton button) { return S().up[Index(button)]; }

float Gamepad::GetAxis(PadAxis axis) {
    // Sizes are compared but the sign is kept, so -0.8 on one pad beats 0.5 on another. On a tie
    // the pad with the lower id wins, as the map is ordered by id.
    float strongest = 0;
    for (auto& [id, pad] : S().pads) {
        const float v = ApplyDeadZone(pad.axes[static_cast<int>(axis)]);
        if (std::fabs(v) > std::fabs(strongest)) strongest = v;
    }
    return strongest;
}

bool Gamepad::GetStep(PadDirection direction) { return S().directions[static_cast<int>(direction)].step; }
int Gamepad::ConnectedCount() { return static_cast<int>(S().pads.size()); }
bool Gamepad::IsConnected(int pad) { return S().pads.count(pad) > 0; }
Event<int>& Gamepad::OnConnected() { return S().onConnected; }
Event<int>& Gamepad::OnDisconnected() { return S().onDisconnected; }

// A recorder sees every pad change as the platform queues it; a replay
// keeps the live pads out.
void Gamepad::QueueConnect(int pad) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->PadConnection(pad, true)) return;
    S().queue.push_back({Change::Connect, pad});
}
void Gamepad::QueueDisconnect(int pad) {
    if (InputTap* tap = InputRecording::tap(); tap && !tap->PadConnection(pad, false)) return;
    S().queue.push_back({Change::Disconnect, pad});
}
void Gamepad::QueueButton(int pad, PadButton button, bool down) {
    // Checked ahead of the tap, so a number outside the enum reaches neither a recording nor
    // BeginFrame, which indexes its arrays without a check.
    if (button < PadButton::A || button >= PadButton::Count) return;
    if (InputTap* tap = InputRecording::tap(); tap && !tap->PadButtonChange(pad, button, down)) return;
    S().queue.push_back({Change::Button, pad, Index(button), down ? 1.0f : 0.0f});
}
void Gamepad::QueueAxis(int pad, PadAxis axis, float value) {
    if (axis < PadAxis::LeftX || axis >= PadAxis::Count) return;
    // Cleaned before the tap sees it, so a recorder gets the same value that is queued.
    value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0;
    if (InputTap* tap = InputRecording::tap(); tap && !tap->PadAxisChange(pad, axis, value)) return;
    S().queue.push_back({Change::Axis, pad, static_cast<int>(axis), value});
}

bool Gamepad::NeedsFrames() {
    const State& s = S();
    if (!s.queue.empty()) return true;
    // A direction held still queues nothing, so without this test an idle loop would stop its
    // repeats.
    for (auto& d : s.directions)
        if (d.held) return true;
    return false;
}

void Gamepad::BeginFrame(double unscaledDeltaTime) {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    // Taken out first, so a listener that queues a change does not alter the list being walked;
    // that change waits for the next frame.
    auto queue = std::move(s.queue);
    s.queue.clear();
    for (const Change& c : queue) {
        auto it = s.pads.find(c.pad);
        switch (c.kind) {
            case Change::Connect:
                if (it != s.pads.end()) break;  // a pad announced twice is one pad
                s.pads.emplace(c.pad, Pad{});
                s.onConnected.Invoke(c.pad);
                break;
            case Change::Disconnect:
                if (it == s.pads.end()) break;
                // Letting go through SetButton notes an up only where no other pad still holds the
                // button. The pad is erased before the event, so listeners already find it gone.
                for (int b = 0; b < BUTTONS; ++b)
                    if (it->second.held[b]) SetButton(s, it->second, b, false);
                s.pads.erase(it);
                s.onDisconnected.Invoke(c.pad);
                break;
            case Change::Button:
                if (it != s.pads.end() && it->second.held[c.index] != (c.value > 0))
                    SetButton(s, it->second, c.index, c.value > 0);
                break;
            case Change::Axis:
                if (it != s.pads.end()) it->second.axes[c.index] = c.value;
                break;
        }
    }
    // Comes last because the steps read the buttons and sticks just updated.
    TimeSteps(s, unscaledDeltaTime);
}

}  // namespace engine
