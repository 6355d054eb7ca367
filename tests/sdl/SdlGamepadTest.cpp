/*
 * Drives the gamepad bridge in two ways: one test changes the state of a virtual SDL device and
 * reads the result from the engine's Gamepad, the other calls the conversion functions directly
 * with no device. The fixture opens SdlGamepad after the engine's own setup and closes it before
 * the engine's teardown. Device changes travel through Pump, which carries SDL's queued events
 * into SdlGamepad::Handle and then starts an engine frame.
 */
#if DYEWORKS_HAVE_SDL
// Pads through SDL's game-controller layer, with a virtual pad SDL itself
// drives, so no device is needed.
#include <SDL.h>

#include "engine/Gamepad.h"
#include "platform/sdl/SdlGamepad.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Gamepad;
using engine::PadAxis;
using engine::PadButton;
using platform::sdl::SdlGamepad;

class SdlGamepadTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(SdlGamepad::Open());
    }
    void TearDown() override {
        // Still set only when a test stopped between attaching and detaching, so the virtual
        // device does not outlive it.
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SdlGamepad::Close();
        EngineTest::TearDown();
    }
    // Hands SDL's pending events to the pads, then runs the engine's frame.
    void Pump() {
        // Values set on a virtual joystick wait for SDL's next update, which turns them into
        // events for the loop below.
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) SdlGamepad::Handle(e);
        Gamepad::BeginFrame(1.0 / 60.0);
    }
    // SDL device index, where 0 is valid, or -1 when nothing is attached.
    int device = -1;
};

TEST_F(SdlGamepadTest, AVirtualPadPlugsInPlaysThroughTheEngineAndPullsOut) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // One axis and one button for each SDL controller enumerator, so the enumerators serve below
    // as raw joystick indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device)) << "SDL maps its virtual pad as a game controller";
    Pump();
    ASSERT_EQ(Gamepad::ConnectedCount(), 1);
    EXPECT_EQ(SdlGamepad::OpenCount(), 1);

    // The setters need an opened joystick, not an index. This lookup finds the one the bridge
    // already opened, so the test has nothing to close.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    Pump();
    EXPECT_TRUE(Gamepad::GetButtonDown(PadButton::A));
    EXPECT_FLOAT_EQ(Gamepad::GetAxis(PadAxis::LeftY), 1) << "pushed away from the player is up";
    EXPECT_TRUE(Gamepad::GetStep(engine::PadDirection::Up));

    // A is still held here, so the release expected below can only come from the unplugging.
    SDL_JoystickDetachVirtual(device);
    device = -1;
    Pump();
    EXPECT_EQ(Gamepad::ConnectedCount(), 0);
    EXPECT_EQ(SdlGamepad::OpenCount(), 0);
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::A)) << "a pad pulled out lets go of A";
}

TEST_F(SdlGamepadTest, SdlsButtonsAndAxesMapToOursAndItsReadingsAreScaled) {
    const std::pair<int, PadButton> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DPadRight},
        {SDL_CONTROLLER_BUTTON_MISC1, PadButton::Count},
        {-1, PadButton::Count},
    };
    for (auto [sdl, ours] : buttons) EXPECT_EQ(SdlGamepad::ToButton(sdl), ours) << sdl;

    struct Reading {
        int axis, raw;
        float value;
    };
    // SDL's range is lopsided, -32768 to 32767, yet both ends must read as full deflection;
    // dividing by 32768 alone would leave the maximum at 0.99997.
    const Reading readings[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX, 1},
        {SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN, -1},
        {SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX, -1},  // pulled towards the player: down
        {SDL_CONTROLLER_AXIS_RIGHTY, SDL_JOYSTICK_AXIS_MIN, 1},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX, 1},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 0},
    };
    for (const Reading& r : readings)
        EXPECT_FLOAT_EQ(SdlGamepad::ToValue(SdlGamepad::ToAxis(r.axis), r.raw), r.value) << r.axis << " " << r.raw;
    // One past SDL's last axis, so it has no counterpart and gives Count.
    EXPECT_EQ(SdlGamepad::ToAxis(SDL_CONTROLLER_AXIS_MAX), PadAxis::Count);
}

}  // namespace
#endif
