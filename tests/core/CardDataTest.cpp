/*
 * Checks how a card stores its type, its text form and its blocked sides. The sides exist twice:
 * as a raw text of four digits and as a record that is parsed from it on the first request and
 * then kept. Copies take over the record but not the text, so whether a card was parsed before it
 * was copied decides what the copy knows. Further tests cover the random choice of sides and the
 * names and numbers of the enumerations.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/CardData.h"
#include "engine/Random.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

class CardDataTest : public testsupport::EngineTest {};

struct SidesCase {
    const char* text;
    bool top, left, right, bottom;
    bool accepted;  // four digits
};

// The text goes top, right, bottom, left, while the flags here go top, left, right, bottom: "0001"
// therefore sets the second flag. A text of the wrong length or with a letter is refused whole, so
// "1x10" does not even block the top.
const SidesCase kSides[] = {
    {"1111", true, true, true, true, true},
    {"0100", false, false, true, false, true},  // clockwise from the top: the second digit is the right side
    {"1010", true, false, false, true, true},
    {"0001", false, true, false, false, true},
    {"2000", true, false, false, false, true},  // any non-zero digit blocks
    {"0000", false, false, false, false, true},
    {"111", false, false, false, false, false},
    {"", false, false, false, false, false},
    {"11111", false, false, false, false, false},
    {"1x10", false, false, false, false, false},
};

TEST_F(CardDataTest, BlockedSidesTextIsReadClockwiseAndAnyOtherFormBlocksNothing) {
    for (const auto& c : kSides) {
        SCOPED_TRACE(c.text);
        CardData card;
        card.blockedSides = c.text;
        auto sides = card.GetBlockedSidesData();
        ASSERT_NE(sides, nullptr);
        EXPECT_EQ(sides->top, c.top);
        EXPECT_EQ(sides->left, c.left);
        EXPECT_EQ(sides->right, c.right);
        EXPECT_EQ(sides->bottom, c.bottom);
        EXPECT_EQ(sides->GetBlockedLinksCount(), int(c.top) + int(c.left) + int(c.right) + int(c.bottom));
        EXPECT_EQ(card.GetBlockedSidesData(), sides) << "the record is built once and kept";

        // Setting from text replaces the record only for a usable text.
        CardData other;
        // This card has no text, so its record starts clear, and the left side is set as a mark. A
        // refused text must leave both the record and the mark; an accepted one brings a new
        // record, whose left side comes from the text.
        auto before = other.GetBlockedSidesData();
        before->left = true;
        other.SetBlockedSides(c.text);
        EXPECT_EQ(other.GetBlockedSidesData() != before, c.accepted);
        EXPECT_EQ(other.GetBlockedSidesData()->left, c.accepted ? c.left : true);
        EXPECT_EQ(other.GetBlockedSidesRaw(), "") << "the text field is not rewritten";
    }
    // One warning comes from parsing the field of the first card and one from SetBlockedSides on
    // the other. The repeated request on the first card adds none, because its record is already
    // kept.
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "1x10"), 2);
}

TEST_F(CardDataTest, CopiesShareOneBlockedSidesRecord) {
    CardData card(2, 3, 5, CardType::OBSTACLE);
    card.blockedSides = "1010";
    // Parsing has to come before GetCopy: only a record that exists can be shared.
    auto record = card.GetBlockedSidesData();
    auto copy = card.GetCopy();
    auto copyOfCopy = copy->GetCopy();

    EXPECT_EQ(copy->position(), card.position());
    EXPECT_EQ(copy->level, 5);
    EXPECT_EQ(copy->type(), CardType::OBSTACLE);
    EXPECT_EQ(copy->GetBlockedSidesRaw(), "");
    EXPECT_EQ(copy->GetBlockedSidesData(), record);
    EXPECT_EQ(copyOfCopy->GetBlockedSidesData(), record);

    // Clearing through the copy of a copy reaches the first card too, since all three hold the
    // same record.
    copyOfCopy->GetBlockedSidesData()->ClearBlocking();
    EXPECT_EQ(card.GetBlockedSidesData()->GetBlockedLinksCount(), 0);

    // A new record on one card parts it from the others.
    copy->SetBlockedSides("1111");
    EXPECT_EQ(copy->GetBlockedSidesData()->GetBlockedLinksCount(), 4);
    EXPECT_EQ(card.GetBlockedSidesData()->GetBlockedLinksCount(), 0);
}

TEST_F(CardDataTest, ACopyOfAnUnparsedCardBuildsItsOwnClearRecord) {
    CardData card;
    card.blockedSides = "1111";
    auto copy = card.GetCopy();
    // The copy gets neither the text nor a record, so the four blocked sides are lost to it: it
    // reports 0 where the original reports 4. Code that needs the sides in a copy must ask the
    // original for its record first.
    EXPECT_EQ(copy->_blockedSidesData, nullptr);
    EXPECT_EQ(copy->GetBlockedSidesData()->GetBlockedLinksCount(), 0);
    EXPECT_EQ(card.GetBlockedSidesData()->GetBlockedLinksCount(), 4);
    EXPECT_NE(copy->GetBlockedSidesData(), card.GetBlockedSidesData());
}

TEST_F(CardDataTest, TypeStringReadsAndWritesEnumeratorNames) {
    CardData card;
    card.SetTypeString("STRIPE_V");
    EXPECT_EQ(card.typeValue, 5);
    // The enumerator is spelled NULL_ in code, but its text is NULL in both directions.
    card.SetTypeString("NULL");
    EXPECT_EQ(card.type(), CardType::NULL_);
    EXPECT_EQ(card.typeString(), "NULL");

    // Names are matched with their case, and numbers are not taken as types. The exception comes
    // before anything is stored, so the card keeps HEAVY.
    for (const char* bad : {"bomb", "SPECIAL", "", "3"}) {
        SCOPED_TRACE(bad);
        card.SetType(CardType::HEAVY);
        EXPECT_THROW(card.SetTypeString(bad), std::invalid_argument);
        EXPECT_EQ(card.type(), CardType::HEAVY);
    }
}

TEST_F(CardDataTest, TextForms) {
    CardData card(2, 3, 12, CardType::BOMB);
    card.blockedSides = "1010";
    // The raw text stands after the bar. The sides before it appear only once the record has been
    // built, and printing does not build it, as the two results show.
    EXPECT_EQ(card.ToString(), "Type: BOMB, Level: 12, Position: (2.0, 3.0), Blocked Sides: |1010");
    card.GetBlockedSidesData();
    EXPECT_EQ(card.ToString(),
              "Type: BOMB, Level: 12, Position: (2.0, 3.0), Blocked Sides: "
              "TOP: True, LEFT: False, RIGHT: False, BOTTOM: True, |1010");
    card.SetPosition({-1, 7.5f});  // a card beyond the board during a slide
    EXPECT_EQ(card.ToString().substr(0, 47), "Type: BOMB, Level: 12, Position: (-1.0, 7.5), B");
    EXPECT_EQ(card.GetLevelRichText(), "12");

    CardData odd;
    odd.typeValue = 42;  // a stored integer outside the enumeration still prints
    EXPECT_EQ(odd.typeString(), "42");
}

TEST_F(CardDataTest, GeneratedSidesAreDistinctAndKeepWhatWasBlocked) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        engine::Random::InitState(seed);
        for (int n = 0; n <= 4; ++n) {
            BlockedSidesData sides;
            sides.GenerateBlockedSides(n);
            // A side drawn twice would lower the count, so n distinct sides must be found for
            // every n from 0 to 4.
            EXPECT_EQ(sides.GetBlockedLinksCount(), n) << "seed " << seed;
        }
        BlockedSidesData preset;
        preset.bottom = true;
        preset.GenerateBlockedSides(2);
        EXPECT_TRUE(preset.bottom);
        // Two sides are drawn without regard to the preset one: if the bottom is among them the
        // total is 2, otherwise it is 3.
        EXPECT_GE(preset.GetBlockedLinksCount(), 2);
        EXPECT_LE(preset.GetBlockedLinksCount(), 3);
    }
    BlockedSidesData tooMany;
    tooMany.GenerateBlockedSides(9);  // would never find a fifth side
    EXPECT_EQ(tooMany.GetBlockedLinksCount(), 4);
}

TEST(EnumTextTest, NamesAndValues) {
    EXPECT_EQ(ToString(UpgradeEffect::NoObstaclesAtStart), "NoObstaclesAtStart");
    EXPECT_EQ(static_cast<int>(UpgradeEffect::NoObstaclesAtStart), 9);
    EXPECT_EQ(ToString(FillDirection::RIGHT), "RIGHT");
    EXPECT_EQ(static_cast<int>(FillDirection::RIGHT), 3);
    // RIGHT is 2 here but 3 in FillDirection, so the two enumerations can't be cast into each
    // other.
    EXPECT_EQ(static_cast<int>(BlockedSidePosition::RIGHT), 2);
    EXPECT_EQ(ToString(GameBuild::Release), "Release");
    // The second argument makes the match ignore case. Without it, the same text gives no value
    // instead of an exception.
    EXPECT_EQ(ParseEnum<UpgradeEffect>("startgamelate", true), UpgradeEffect::StartGameLate);
    EXPECT_EQ(ParseEnum<UpgradeEffect>("startgamelate"), std::nullopt);
    EXPECT_EQ(ParseEnum<SlideDirection>("Horizontal"), SlideDirection::Horizontal);
    EXPECT_EQ(ToString(static_cast<GameMode>(-1)), "-1");
}

}  // namespace
