/*
 * Checks that JSON text parses into values, that lookups which miss give null or the caller's
 * fallback, that writing and parsing again keeps the content, and that broken text is refused with
 * an offset in the error.
 */
#include <gtest/gtest.h>

#include "engine/Json.h"

using engine::Json;

namespace {

TEST(JsonTest, ParsesRecordsAndReadsFieldsByName) {
    auto j = Json::Parse(R"({"colors":[{"colorName":"Ember","hex":"#FF8800","level":3,"on":true}],"n":null})");
    ASSERT_TRUE(j);
    const Json& c = (*j)["colors"][0];
    EXPECT_EQ(c.GetString("colorName"), "Ember");
    EXPECT_EQ(c.GetInt("level"), 3);
    EXPECT_TRUE(c.GetBool("on"));
    EXPECT_EQ(c.GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(c.GetInt("colorName", -1), -1) << "a field of the wrong type gives the fallback";
    EXPECT_TRUE((*j)["n"].isNull());
    EXPECT_TRUE((*j)["colors"][7].isNull());
}

TEST(JsonTest, WritesWhatItReads) {
    const char* text = R"({"a":[1,2.5,-3e2],"b":"line\nbreak \u00e9 \"q\"","c":{},"d":[]})";
    auto j = Json::Parse(text);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->Dump(), R"({"a":[1,2.5,-300],"b":"line\nbreak é \"q\"","c":{},"d":[]})");
    // Indented output must parse back to the same compact text.
    auto again = Json::Parse(j->Dump(2));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Dump(), j->Dump());
}

TEST(JsonTest, RejectsBrokenTextWithAPosition) {
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"unterminated", "tru", "01x", "[1] 2", "\"\\x\""}) {
        std::string error;
        EXPECT_FALSE(Json::Parse(bad, &error)) << bad;
        EXPECT_NE(error.find("offset"), std::string::npos) << bad;
    }
    std::string deep(10000, '[');
    EXPECT_FALSE(Json::Parse(deep)) << "deep nesting is refused, not a stack overflow";
}

}  // namespace
