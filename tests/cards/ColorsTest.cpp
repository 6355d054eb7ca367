/*
 * Checks how a card's level becomes a colour: hex text is parsed, levels wrap round a list, and
 * the list is loaded from a resource and written back as JSON. The list and its loaded flag are
 * static members of ColorsModel, so a test either plants its own list with the flag raised, or
 * lowers the flag and lets the next lookup load. Log counts matter as much as returned values,
 * since bad input is answered with a fallback colour plus a message.
 */
#include <gtest/gtest.h>


#include "cards/CardColor.h"
#include "cards/ColorsCollection.h"
#include "cards/ColorsModel.h"
#include "cards/ColorsUtils.h"
#include "core/CardData.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "flow/GameModes.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::Color;
using engine::LogLevel;

namespace {

class ColorsTest : public testsupport::EngineTest {
protected:
    // A short list of our own, to see the wrap without depending on the shipped one.
    void UseList(std::vector<CardColor> colors) {
        ColorsModel::colorsList = std::move(colors);
        // With the flag down, the next lookup would load the resource over the list just planted.
        ColorsModel::colorsLoaded = true;
    }
    // A colour list read from a folder instead of the shipped one.
    void ShipListText(const std::string& text) {
        // Only the text behind the resource changes here; a list already in memory stays until the
        // flag is lowered or ExtractColorCollection is called.
        ServeResource("Colors/ColorsList.json", text);
    }
};

// Compares with a tolerance because the expected channels are float quotients, such as 0x88 / 255
// = 0.533.
void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6) << what;
}

TEST_F(ColorsTest, HexTextsReadWithOrWithoutPrefixesAndAlpha) {
    const Color orange{1, 0x88 / 255.0f, 0};
    struct Case {
        const char* text;
        Color expected;
    } cases[] = {
        {"FF8800", orange},
        {"#ff8800", orange},
        {"0xFF8800", orange},
        {"#0xfF8800", orange},
        {"FF880080", {1, 0x88 / 255.0f, 0, 128 / 255.0f}},
        {"00000000", {0, 0, 0, 0}},
    };
    // The prefixes may be stacked and the case mixed. A fourth digit pair is alpha: 80 gives 128 /
    // 255, about 0.502.
    for (auto& c : cases) ExpectColor(ColorsUtils::HexToColor(c.text), c.expected, c.text);
    EXPECT_EQ(CountLogs(LogLevel::Warning), 0);
}

TEST_F(ColorsTest, ABadHexTextWarnsAndShowsTheMarkerColour) {
    // Some of these have exactly six characters and fail on content alone: a space, a sign or a
    // letter past F. "0x0x" still holds a prefix after the first is taken off.
    const char* bad[] = {"", "#", "FF88", "FF8800F", "FF8800FF00", "GG8800", "FF 880", "+F8800", "0x0x", "red", "FF88-0"};
    for (const char* text : bad) {
        logs.clear();
        EXPECT_EQ(ColorsUtils::HexToColor(text), ColorsUtils::INVALID_COLOR) << text;
        EXPECT_FALSE(ColorsUtils::TryHexToColor(text)) << text;
        // Both calls have run by now, so a count of one also shows that TryHexToColor adds no
        // warning to that of HexToColor.
        EXPECT_EQ(CountLogs(LogLevel::Warning, text), 1) << text;
    }
}

TEST_F(ColorsTest, CardColorWritesItsValueAndNames) {
    CardColor indigo(7, "000000", "Indigo");
    // Channels round to the nearest byte: 0.294 * 255 = 74.97 becomes 75, which is 4B, where
    // cutting off would give 4A.
    indigo.SetColorValue({0.294f, 0, 0.51f, 0.2f});
    EXPECT_EQ(indigo.ColorValue, "4B0082") << "upper case, alpha dropped";
    ExpectColor(indigo.color(), {0x4B / 255.0f, 0, 0x82 / 255.0f, 1}, "drawn colour");
    EXPECT_EQ(indigo.GetFullNameWithLevelRichText(60), "<size=60>7 I</size>ndigo");
    EXPECT_EQ(indigo.ToString(), "Level: 7\nColor Value: 4B0082\nFull Name: Indigo");
    EXPECT_EQ(CardColor(3, "123456", "\xC3\x89meraude").GetFullNameWithLevelRichText(40),
              "<size=40>3 \xC3\x89</size>meraude")
        << "a two-byte initial stays whole";
    EXPECT_EQ(CardColor(3, "123456").GetFullNameWithLevelRichText(40), "");
}

TEST_F(ColorsTest, LevelsWrapAroundTheListAndZeroIsWhite) {
    // The last entry carries Level 99 so that a lookup by that field would miss it at level 3.
    UseList({{1, "FF0000", "Red"}, {2, "00FF00", "Green"}, {99, "0000FF", "Blue"}});
    struct Case {
        int level;
        const char* raw;
    } cases[] = {{1, "FF0000"}, {2, "00FF00"}, {3, "0000FF"}, {4, "FF0000"}, {6, "0000FF"}, {7, "FF0000"},
                 {0, "ffffff"}, {-3, "ffffff"}};
    // Levels count from 1, so level 6 lands on index (6 - 1) % 3 = 2 and level 7 is back at index
    // 0.
    for (auto& c : cases) {
        EXPECT_EQ(ColorsModel::GetRawColorByLevel(c.level), c.raw) << c.level;
        ExpectColor(ColorsModel::GetColorByLevel(c.level), ColorsUtils::HexToColor(c.raw), std::to_string(c.level));
    }
    EXPECT_EQ(ColorsModel::GetCardColorByLevel(6)->FullName, "Blue") << "by position, not by the Level field";
    EXPECT_FALSE(ColorsModel::GetCardColorByLevel(0));
    EXPECT_FALSE(ColorsModel::GetCardColorByLevel(-3));
}

TEST_F(ColorsTest, TheShippedListRepeatsAfterItsLastColour) {
    ColorsModel::Init();
    const int n = static_cast<int>(ColorsModel::colorsList.size());
    ASSERT_GE(n, 20);
    // With 20 colours, levels 20 and 40 both land on index 19.
    EXPECT_EQ(ColorsModel::GetCardColorByLevel(n), ColorsModel::GetCardColorByLevel(2 * n));
    EXPECT_EQ(ColorsModel::GetCardColorByLevel(n + 1), ColorsModel::GetCardColorByLevel(1));
    EXPECT_NE(ColorsModel::GetRawColorByLevel(n), ColorsModel::GetRawColorByLevel(n + 1));
}

TEST_F(ColorsTest, CardsAndChallengesAskTheListForTheirColour) {
    CardData card(1, 1, 3);
    EXPECT_EQ(card.color(), ColorsModel::GetRawColorByLevel(3)) << "the first lookup loads the list";
    ExpectColor(card.colorRGBA(), ColorsModel::GetColorByLevel(3), "card colour");
    EXPECT_EQ(card.GetCardColor()->FullName, ColorsModel::colorsList[2].FullName);
    CardData empty;
    EXPECT_EQ(empty.color(), "ffffff");
    ExpectColor(empty.colorRGBA(), Color::White(), "empty cell");
    EXPECT_FALSE(empty.GetCardColor());

    ChallengeGameData challenge;
    challenge.goalName = "REACH_LEVEL";
    challenge.goalValue = 12;
    auto goal = ColorsModel::GetCardColorByLevel(12);
    EXPECT_EQ(challenge.GetGameGoalString(), "Reach level 12 " + goal->FullName);
    EXPECT_EQ(challenge.GetGameGoalRichText(50), "<size=50>A</size>CHIEVE  " + goal->GetFullNameWithLevelRichText(50));
    EXPECT_NE(challenge.ToString().find("Goal  Color: " + goal->ToString() + "\n"), std::string::npos);
}

TEST_F(ColorsTest, AMissingOrBrokenListIsReportedAndNothingFails) {
    for (const char* text : {"{ \"Colors\": [", "{ \"Colors\": [] }", "{ \"Colours\": 3 }"}) {
        // Without this, the second and third texts would not be read, as the first round has
        // already tried to load.
        ColorsModel::colorsLoaded = false;
        ShipListText(text);
        logs.clear();
        EXPECT_EQ(ColorsModel::GetRawColorByLevel(5), "FF00FF") << text;
        EXPECT_EQ(ColorsModel::GetRawColorByLevel(0), "ffffff") << text;
        EXPECT_FALSE(ColorsModel::GetCardColorByLevel(5)) << text;
        EXPECT_EQ(CountLogs(LogLevel::Error, "Colors/ColorsList"), 1) << text << ": reported once, not per lookup";
    }
}

TEST_F(ColorsTest, TheWrittenListReadsBackAsTheSameList) {
    std::string json = ColorsModel::WriteColorsListJson();
    EXPECT_NE(json.find("\n  \"Colors\": [\n"), std::string::npos) << json.substr(0, 80);
    EXPECT_EQ(CountLogs(LogLevel::Info, "Writing new colors list: " + json), 1);
    auto parsed = engine::Json::Parse(json);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(ColorsCollection::FromJson(*parsed).Colors, ColorsModel::colorsList);

    // A list written from edited colours is what the next start loads.
    UseList({{1, "abcdef", "Ash", "Ash"}, {2, "#123456", "Ink \"blue\"", "Ink"}});
    ColorsModel::colorsList[1].Quote = "Quotes, \\ and \u00e9 survive";
    ColorsModel::colorsList[0].SetColorValue({1, 0, 0.5f});
    // Copied before the reload, which replaces the static list that the comparison needs.
    auto edited = ColorsModel::colorsList;
    ShipListText(ColorsModel::WriteColorsListJson());
    // Called directly because UseList left the flag raised, so a mere lookup would keep the list
    // in memory.
    ColorsModel::ExtractColorCollection();
    EXPECT_EQ(ColorsModel::colorsList, edited);
}

}  // namespace
