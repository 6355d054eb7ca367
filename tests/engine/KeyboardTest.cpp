/*
 * Checks that queued key and text events take effect when the platform steps a frame, and that the
 * down and up flags describe changes in that frame while GetKey describes the held state.
 */
#include <gtest/gtest.h>

#include "engine/Keyboard.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class KeyboardTest : public testsupport::EngineTest {};

TEST_F(KeyboardTest, DownAndUpLastOneFrameAndRepeatsAreNotNewPresses) {
    std::vector<Key> pressed;
    Keyboard::OnKeyDown().Add([&](Key k) { pressed.push_back(k); });
    Keyboard::QueueKey(Key::Escape, true);
    Keyboard::QueueKey(Key::Escape, true);  // auto-repeat
    platform.StepFrame();
    EXPECT_TRUE(Keyboard::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Keyboard::GetKey(Key::Escape));
    platform.StepFrame();
    EXPECT_FALSE(Keyboard::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Keyboard::GetKey(Key::Escape));
    Keyboard::QueueKey(Key::Escape, false);
    platform.StepFrame();
    EXPECT_TRUE(Keyboard::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Keyboard::GetKey(Key::Escape));
    // One entry for two queued downs: the repeat raised no second event, and neither did holding
    // or releasing the key.
    EXPECT_EQ(pressed, std::vector<Key>{Key::Escape});

    std::string typed;
    Keyboard::OnTextInput().Add([&](const std::string& t) { typed += t; });
    Keyboard::QueueText("Zo");
    Keyboard::QueueText("ë");
    platform.StepFrame();
    EXPECT_EQ(typed, "Zoë");
}

}  // namespace
