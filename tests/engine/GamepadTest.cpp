#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Gamepad.h"
#include "engine/InputRecording.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class GamepadTest : public testsupport::EngineTest {
protected:
    static constexpr double FRAME = 1.0 / 60.0;
    // Frames over `seconds`, counting the steps that way.
    static int StepsOver(double seconds, PadDirection direction) {
        int steps = 0;
        for (double t = 0; t < seconds - 1e-9; t += FRAME) {
            Gamepad::BeginFrame(FRAME);
            steps += Gamepad::GetStep(direction) ? 1 : 0;
        }
        return steps;
    }
};

TEST_F(GamepadTest, StickReadsZeroInsideTheDeadZoneAndRisesToOneAtTheRim) {
    struct Case {
        float raw, read;
    };
    const Case cases[] = {
        {0, 0},
        {0.2f, 0},
        {-Gamepad::DEAD_ZONE, 0},
        {Gamepad::DEAD_ZONE + (1 - Gamepad::DEAD_ZONE) / 2, 0.5f},
        {-(Gamepad::DEAD_ZONE + (1 - Gamepad::DEAD_ZONE) / 2), -0.5f},
        {1, 1},
        {-1, -1},
        {7, 1},  // a driver's stray value is held at the rim
    };
    Gamepad::QueueConnect(3);
    for (const Case& c : cases) {
        Gamepad::QueueAxis(3, PadAxis::LeftX, c.raw);
        Gamepad::BeginFrame(FRAME);
        EXPECT_NEAR(Gamepad::GetAxis(PadAxis::LeftX), c.read, 1e-5) << c.raw;
    }
    // A stick resting a little off centre steps nowhere; leaning past half does.
    Gamepad::QueueAxis(3, PadAxis::LeftX, 0.2f);
    EXPECT_EQ(StepsOver(1, PadDirection::Right), 0);
    Gamepad::QueueAxis(3, PadAxis::LeftX, 0.9f);
    Gamepad::QueueAxis(3, PadAxis::LeftY, 0.4f);  // off straight, still across
    Gamepad::BeginFrame(FRAME);
    EXPECT_TRUE(Gamepad::GetStep(PadDirection::Right));
    EXPECT_FALSE(Gamepad::GetStep(PadDirection::Up));
}

TEST_F(GamepadTest, AHeldDirectionStepsOnceThenRepeatsAfterTheDelay) {
    Gamepad::QueueConnect(0);
    Gamepad::QueueButton(0, PadButton::DPadDown, true);
    Gamepad::BeginFrame(FRAME);
    EXPECT_TRUE(Gamepad::GetButtonDown(PadButton::DPadDown));
    EXPECT_TRUE(Gamepad::GetStep(PadDirection::Down));
    EXPECT_TRUE(Gamepad::NeedsFrames()) << "a held direction needs frames for its repeat";
    // Nothing more until the delay, then one step an interval.
    std::vector<int> stepFrames;
    for (int frame = 1; frame <= 90; ++frame) {
        Gamepad::BeginFrame(FRAME);
        if (Gamepad::GetStep(PadDirection::Down)) stepFrames.push_back(frame);
    }
    ASSERT_GE(stepFrames.size(), 4u);
    EXPECT_NEAR(stepFrames[0], Gamepad::REPEAT_DELAY / FRAME, 1);
    for (std::size_t i = 1; i < stepFrames.size(); ++i)
        EXPECT_NEAR(stepFrames[i] - stepFrames[i - 1], Gamepad::REPEAT_INTERVAL / FRAME, 1);
    Gamepad::QueueButton(0, PadButton::DPadDown, false);
    Gamepad::BeginFrame(FRAME);
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::DPadDown));
    EXPECT_FALSE(Gamepad::NeedsFrames());
    EXPECT_EQ(StepsOver(1, PadDirection::Down), 0);

    // Pressed and let go before the frame: still one step, one down, one up.
    Gamepad::QueueButton(0, PadButton::DPadLeft, true);
    Gamepad::QueueButton(0, PadButton::DPadLeft, false);
    Gamepad::BeginFrame(FRAME);
    EXPECT_TRUE(Gamepad::GetStep(PadDirection::Left));
    EXPECT_TRUE(Gamepad::GetButtonDown(PadButton::DPadLeft));
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::DPadLeft));
    EXPECT_FALSE(Gamepad::GetButton(PadButton::DPadLeft));
}

TEST_F(GamepadTest, PadsComeAndGoWhileRunningAndAnUnpluggedPadLetsGoOfAllItHeld) {
    std::vector<int> plugged, unplugged;
    Gamepad::OnConnected().Add([&](int pad) { plugged.push_back(pad); });
    Gamepad::OnDisconnected().Add([&](int pad) { unplugged.push_back(pad); });

    // Nothing plugged in: its input is nobody's.
    Gamepad::QueueButton(1, PadButton::A, true);
    Gamepad::BeginFrame(FRAME);
    EXPECT_FALSE(Gamepad::GetButton(PadButton::A));
    EXPECT_EQ(Gamepad::ConnectedCount(), 0);

    Gamepad::QueueConnect(1);
    Gamepad::QueueConnect(1);  // announced twice, still one pad
    Gamepad::QueueConnect(2);
    Gamepad::BeginFrame(FRAME);
    EXPECT_EQ(plugged, (std::vector<int>{1, 2}));
    EXPECT_EQ(Gamepad::ConnectedCount(), 2);

    // Either pad holds a button; it comes up when the last lets go.
    Gamepad::QueueButton(1, PadButton::A, true);
    Gamepad::QueueButton(2, PadButton::A, true);
    Gamepad::QueueAxis(2, PadAxis::LeftY, -1);
    Gamepad::BeginFrame(FRAME);
    EXPECT_TRUE(Gamepad::GetButtonDown(PadButton::A));
    EXPECT_TRUE(Gamepad::GetStep(PadDirection::Down)) << "stick y positive is up";
    Gamepad::QueueButton(1, PadButton::A, false);
    Gamepad::BeginFrame(FRAME);
    EXPECT_TRUE(Gamepad::GetButton(PadButton::A));
    EXPECT_FALSE(Gamepad::GetButtonUp(PadButton::A));

    // Pulled out holding A and the stick: both let go, no more steps.
    Gamepad::QueueDisconnect(2);
    Gamepad::BeginFrame(FRAME);
    EXPECT_EQ(unplugged, (std::vector<int>{2}));
    EXPECT_TRUE(Gamepad::GetButtonUp(PadButton::A));
    EXPECT_FALSE(Gamepad::GetButton(PadButton::A));
    EXPECT_EQ(Gamepad::GetAxis(PadAxis::LeftY), 0);
    EXPECT_EQ(StepsOver(1, PadDirection::Down), 0);
    EXPECT_FALSE(Gamepad::IsConnected(2));
    EXPECT_TRUE(Gamepad::IsConnected(1));

    // Plugged back in, it starts from rest.
    Gamepad::QueueConnect(2);
    Gamepad::BeginFrame(FRAME);
    EXPECT_TRUE(Gamepad::IsConnected(2));
    EXPECT_FALSE(Gamepad::GetButton(PadButton::A));
    EXPECT_EQ(Gamepad::GetAxis(PadAxis::LeftY), 0);
}

// A replay stands in for the platform: live pads are kept out, and a
// recorder sees each change as it is queued.
TEST_F(GamepadTest, TheInputTapSeesEveryPadChangeAndMayKeepItOut) {
    struct Tap : InputTap {
        bool pass = true;
        std::vector<std::string> seen;
        bool PadConnection(int pad, bool connected) override {
            seen.push_back((connected ? "plug " : "unplug ") + std::to_string(pad));
            return pass;
        }
        bool PadButtonChange(int pad, PadButton button, bool down) override {
            seen.push_back("button " + std::to_string(pad) + " " + std::to_string(static_cast<int>(button)) +
                           (down ? " down" : " up"));
            return pass;
        }
        bool PadAxisChange(int pad, PadAxis axis, float value) override {
            seen.push_back("axis " + std::to_string(pad) + " " + std::to_string(static_cast<int>(axis)) + " " +
                           std::to_string(value));
            return pass;
        }
    } tap;
    InputRecording::SetTap(&tap);
    Gamepad::QueueConnect(2);
    Gamepad::QueueButton(2, PadButton::X, true);
    Gamepad::QueueAxis(2, PadAxis::RightX, -3);  // held to the rim before anyone sees it
    Gamepad::QueueButton(2, PadButton::Count, true);  // no such button: nothing to see
    Gamepad::BeginFrame(FRAME);
    EXPECT_EQ(tap.seen, (std::vector<std::string>{"plug 2", "button 2 2 down", "axis 2 2 -1.000000"}));
    EXPECT_TRUE(Gamepad::GetButton(PadButton::X));

    tap.pass = false;
    Gamepad::QueueButton(2, PadButton::X, false);
    Gamepad::QueueDisconnect(2);
    Gamepad::BeginFrame(FRAME);
    InputRecording::SetTap(nullptr);
    EXPECT_EQ(tap.seen.size(), 5u);
    EXPECT_TRUE(Gamepad::GetButton(PadButton::X)) << "kept out: the pad still holds X";
    EXPECT_TRUE(Gamepad::IsConnected(2));
}

}  // namespace
