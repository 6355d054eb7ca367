/*
 * Keeps the table of open game pads and turns SDL's controller events into the engine's queued pad
 * input. Open starts the SDL layer, Handle sorts each event, and Plugged and Unplugged keep the
 * table and the engine's view of the pads in step. Buttons and axes count only for pads in the
 * table. Close takes every pad out the same way before it stops the layer.
 */
#include "platform/sdl/SdlGamepad.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/Log.h"

namespace platform::sdl {
namespace {

using engine::Gamepad;
using engine::PadAxis;
using engine::PadButton;

// True between a successful Open and Close; it makes a second call of either harmless and keeps
// late plug events from opening pads.
bool g_open = false;
// Open pads by SDL's instance id, which their events carry and the engine
// takes as the pad's id.
std::map<SDL_JoystickID, SDL_GameController*>& Pads() {
    // Never deleted, so the table stays usable while other statics are destroyed at exit.
    static auto* pads = new std::map<SDL_JoystickID, SDL_GameController*>();
    return *pads;
}

// Takes SDL's device index, which shifts as pads come and go; the instance id read from the opened
// pad is the lasting key.
void Plugged(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::Log::Warning(std::string("A game pad could not be opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A pad open already (announced at start-up and again by its event) stays one pad.
    if (!Pads().emplace(id, controller).second) {
        // SDL counts how often a controller is opened, so this undoes only the second opening and
        // the first stays valid.
        SDL_GameControllerClose(controller);
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    engine::Log::Info(std::string("Game pad plugged in: ") + (name ? name : "unnamed"));
    Gamepad::QueueConnect(static_cast<int>(id));
}

// An id that isn't in the table is ignored, so the engine hears of a disconnect only for a pad it
// was told about.
void Unplugged(SDL_JoystickID id) {
    auto it = Pads().find(id);
    if (it == Pads().end()) return;
    SDL_GameControllerClose(it->second);
    Pads().erase(it);
    engine::Log::Info("Game pad pulled out");
    Gamepad::QueueDisconnect(static_cast<int>(id));
}

}  // namespace

bool SdlGamepad::Open() {
    if (g_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Warning(std::string("No game pads: ") + SDL_GetError());
        return false;
    }
    g_open = true;
    return true;
}

// Pads go first, as closing them needs the layer still running. Unplugged erases its entry, so
// taking the first one each time ends with an empty table.
void SdlGamepad::Close() {
    if (!g_open) return;
    while (!Pads().empty()) Unplugged(Pads().begin()->first);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_open = false;
}

int SdlGamepad::OpenCount() { return static_cast<int>(Pads().size()); }

// A pad event returns true even when its pad isn't open: it is used up here and goes no further.
bool SdlGamepad::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in this event, but an instance id in the removal and input
            // events below.
            if (g_open) Plugged(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: Unplugged(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pads().count(e.cbutton.which))
                Gamepad::QueueButton(e.cbutton.which, ToButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pads().count(e.caxis.which)) {
                // The axis comes first because ToValue needs it to choose the sign and range.
                const PadAxis axis = ToAxis(e.caxis.axis);
                Gamepad::QueueAxis(e.caxis.which, axis, ToValue(axis, e.caxis.value));
            }
            return true;
        default: return false;
    }
}

PadButton SdlGamepad::ToButton(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
        default: return PadButton::Count;  // paddles, touchpad, share button
    }
}

PadAxis SdlGamepad::ToAxis(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
        default: return PadAxis::Count;
    }
}

float SdlGamepad::ToValue(PadAxis axis, int raw) {
    // The negative side reaches one step further: -32768 / 32767 is just below -1 and is clamped,
    // while 32767 gives exactly 1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
        case PadAxis::LeftY:
        case PadAxis::RightY: return -v;  // SDL counts down the screen
        case PadAxis::TriggerLeft:
        // A trigger rests at 0 and has no negative side, so a reading below 0 counts as released.
        case PadAxis::TriggerRight: return std::max(0.0f, v);
        default: return v;
    }
}

}  // namespace platform::sdl
