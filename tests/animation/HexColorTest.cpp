/*
 * Feeds hex strings to game::HexToColor and checks both the colour and the count of logged
 * warnings, so accepted spellings must stay silent and unreadable ones must give white.
 */
#include <gtest/gtest.h>

#include "animation/HexColor.h"
#include "tests/support/EngineTest.h"

using engine::Color;

namespace {

class HexColorTest : public testsupport::EngineTest {};

TEST_F(HexColorTest, ParsesSixOrEightDigitsIgnoringMarks) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Any count of digits from six up, other than eight, is read from its first six: "1234567"
    // gives 12, 34 and 56, and the 7 is dropped.
    const Case cases[] = {
        {"ff0000", {1, 0, 0, 1}},
        {"#00FF0080", {0, 1, 0, 128 / 255.0f}},
        {"0x0000ff", {0, 0, 1, 1}},
        {"#0x3366cc", {0x33 / 255.0f, 0x66 / 255.0f, 0xcc / 255.0f, 1}},
        {"666666FF", {0x66 / 255.0f, 0x66 / 255.0f, 0x66 / 255.0f, 1}},
        {"ff000080ff", {1, 0, 0, 1}},  // not exactly eight digits: alpha stays 255
        {"1234567", {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(game::HexToColor(c.text), c.expected) << c.text;
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning), 0);
}

TEST_F(HexColorTest, BadTextGivesWhiteWithAWarning) {
    for (const char* text : {"", "12345", "zz0000", "#ff00", "ff00ffzz"}) {
        EXPECT_EQ(game::HexToColor(text), Color::White()) << text;
    }
    // The count is a total over the loop, one per text, so a text added above raises it.
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Invalid hex colour"), 5);
}

}  // namespace
