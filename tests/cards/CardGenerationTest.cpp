/*
 * Checks how the card generator picks levels, types, blocked sides and spawn chances from the
 * session, the board and the active upgrade. Tests set session fields, place cards with Put, then
 * call the generator directly and read the result together with its static chances. Those chances
 * and previousCardData outlive a single call, so one draw influences the next, and tests reset or
 * overwrite them between cases. Random results are checked either by reseeding and comparing
 * exactly, or by drawing hundreds or thousands of times and testing the set or share of outcomes.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cards/CardElementController.h"
#include "cards/CardGenerationModel.h"
#include "engine/Random.h"
#include "flow/GameModel.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using Gen = CardGenerationModel;

namespace {

class CardGenerationTest : public testsupport::GameSceneFixture {
protected:
    // The base fixture runs first because Populate and session() need the scene it builds. Seeding
    // comes after both, so random numbers used while building the scene cannot shift the sequence
    // a test sees.
    void SetUp() override {
        GameSceneFixture::SetUp();
        Populate();
        engine::Random::InitState(1234);
        Gen::Reset();
    }
    GameSessionData& session() { return *GameModel::gameSession(); }
    // The levels drawn for `n` cards of a type; the chances are reset each time
    // so that the type roll never changes the board's counts.
    std::set<int> DrawLevels(CardType type, int n) {
        // A set drops duplicates, so the result shows which levels can occur, not how often.
        std::set<int> levels;
        for (int i = 0; i < n; ++i) levels.insert(Gen::GenerateRandomCardLevel(type, 0));
        return levels;
    }
};

// Reading the table: HigherLevels raises only the upper bound by one (4 to 5, 26 to 27). Levels
// 19, 21, 19 average 19.67 and 19, 21 average 20, yet both give a minimum of 18. At level 150 the
// window 139 .. 149 holds eleven levels.
TEST_F(CardGenerationTest, LevelWindowFollowsSessionLevelBoardAverageAndUpgrade) {
    struct Case {
        const char* name;
        int level;
        int startingLevel;
        std::vector<int> boardLevels;
        UpgradeEffect upgrade;
        int min, max;  // levels drawn: min .. max - 1
    };
    const Case cases[] = {
        {"new game", 3, 3, {}, UpgradeEffect::NoEffect, 1, 4},
        {"new game, higher levels", 3, 3, {}, UpgradeEffect::HigherLevels, 1, 5},
        {"level 30, average 20", 30, 3, {19, 21, 19}, UpgradeEffect::NoEffect, 18, 26},
        {"level 30, average 20, higher levels", 30, 3, {19, 21}, UpgradeEffect::HigherLevels, 18, 27},
        {"late start widens the window", 15, 15, {}, UpgradeEffect::StartGameLate, 8, 23},
        {"range caps at 11", 150, 3, {}, UpgradeEffect::NoEffect, 139, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's cards, which would otherwise count towards this case's board
        // average.
        Populate();
        float x = 1;
        for (int level : c.boardLevels) Put(x++, 1, level);
        session().level = c.level;
        session().startingLevel = c.startingLevel;
        session().upgradeEffect = c.upgrade;
        EXPECT_EQ(Gen::GetMinCardLevel(), c.min);
        EXPECT_EQ(Gen::GetMaxCardLevel(), c.max);
        std::set<int> expected;
        for (int l = c.min; l < c.max; ++l) expected.insert(l);
        // Comparing whole sets proves both bounds and that no level in between is left out. The
        // widest window holds 15 levels, so 3000 draws leave practically no chance of missing one.
        EXPECT_EQ(DrawLevels(CardType::BOMB, 3000), expected);
    }
}

TEST_F(CardGenerationTest, FirstPipelineCardTakesTheSessionLevel) {
    session().level = 17;
    session().startingLevel = 3;
    // Repeated because a single match could be luck: a level drawn from the window might happen to
    // be 17.
    for (int i = 0; i < 50; ++i) {
        Gen::Reset();
        auto card = Gen::GenerateRandomCardData(true, true);
        EXPECT_EQ(card->level, 17);
        EXPECT_EQ(card->position(), engine::Vector2(0, 0));
        EXPECT_EQ(Gen::previousCardData->level, 17);
        // This compares pointers, not contents: the generator remembers a separate object with the
        // same level, not the card it hands out.
        EXPECT_NE(Gen::previousCardData, card);
    }
}

TEST_F(CardGenerationTest, OnePlainCardInAnInitialFillMakesTheNextAnObstacle) {
    // The outcome must hold for every seed, which shows that the second card's obstacle is certain
    // rather than merely likely.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        Gen::Reset();
        auto first = Gen::GenerateRandomCardData(false, true);
        EXPECT_EQ(first->type(), CardType::STANDARD);
        // The raised chance can only be seen between the two draws, since the obstacle that
        // follows sets it back to zero.
        EXPECT_FLOAT_EQ(Gen::SPAWN_OBSTACLE_PERCENT_CHANCE, 1.35f);
        auto second = Gen::GenerateRandomCardData(false, true);
        EXPECT_EQ(second->type(), CardType::OBSTACLE);
        EXPECT_EQ(Gen::SPAWN_OBSTACLE_PERCENT_CHANCE, 0.0f);
    }
    // Not while the board already holds five obstacles.
    for (float x = 1; x <= 4; ++x) Put(x, 1, 2, CardType::OBSTACLE);
    // The fifth obstacle, after four in the first row.
    Put(1, 2, 2, CardType::OBSTACLE);
    Gen::Reset();
    Gen::GenerateRandomCardData(false, true);
    // With the board at its limit the plain card adds nothing to the chance, where the loop above
    // saw 1.35, so the next card stays plain too.
    EXPECT_EQ(Gen::SPAWN_OBSTACLE_PERCENT_CHANCE, 0.0f);
    EXPECT_EQ(Gen::GenerateRandomCardData(false, true)->type(), CardType::STANDARD);
}

TEST_F(CardGenerationTest, RepeatGuardRedrawsTenTimesThenGivesUp) {
    // Starting level 1 at level 1: the window holds level 1 only, one draw per try.
    session().level = 1;
    session().startingLevel = 1;
    struct Case {
        int previousLevel;
        int draws;
    };
    // With previous level 1 every try repeats it, so the first draw and ten redraws are used up
    // and 1 is returned anyway. With previous level 2 the first draw already differs.
    for (Case c : {Case{1, 11}, Case{2, 1}}) {
        SCOPED_TRACE(c.previousLevel);
        Gen::previousCardData = std::make_shared<CardData>(0, 0, c.previousLevel);
        engine::Random::InitState(99);
        EXPECT_EQ(Gen::GenerateRandomCardLevel(CardType::BOMB, 0), 1);
        // The number of draws is measured through the random stream: the next value after the call
        // must equal the next value after reseeding and discarding c.draws values by hand.
        std::uint32_t after = engine::Random::NextUInt();
        engine::Random::InitState(99);
        for (int i = 0; i < c.draws; ++i) engine::Random::NextUInt();
        EXPECT_EQ(engine::Random::NextUInt(), after);
    }
    // With room to move, a repeat needs eleven equal draws in a row.
    session().level = 3;
    session().startingLevel = 3;
    int repeats = 0;
    for (int i = 0; i < 2000; ++i) {
        int previous = Gen::GenerateRandomCardData(false, false)->level;
        // The zero expected below depends on Reset leaving previousCardData in place. If it were
        // cleared, the second card could repeat the first freely, about once in three with a
        // window of 1 .. 3.
        Gen::Reset();
        if (Gen::GenerateRandomCardData(false, false)->level == previous) ++repeats;
    }
    // With three equally likely levels, eleven repeats in a row have a chance of 1 in 177147. The
    // seed set above keeps the result the same on each run.
    EXPECT_EQ(repeats, 0);
}

TEST_F(CardGenerationTest, BlockedSidesOnlyAboveLevelTwoHundred) {
    struct Case {
        int level;
        bool expectBlocked;
    };
    for (Case c : {Case{200, false}, Case{201, true}}) {
        SCOPED_TRACE(c.level);
        session().level = c.level;
        Gen::Reset();
        int blocked = 0;
        for (int i = 0; i < 500; ++i) {
            auto card = Gen::GenerateRandomCardData(false, false);
            if (card->GetBlockedSidesData()->GetBlockedLinksCount() > 0) {
                ++blocked;
                // Blocked sides may only come with a plain card, so a special card carrying them
                // fails here.
                EXPECT_EQ(card->type(), CardType::STANDARD);
            }
        }
        EXPECT_EQ(blocked > 0, c.expectBlocked);
        if (!c.expectBlocked) {
            // At level 200 the chances do not even grow, so no built-up chance is waiting when
            // level 201 is reached.
            EXPECT_EQ(Gen::SPAWN_BLOCKED_SIDES_CHANCES, Gen::INITIAL_BLOCKED_SIDES_CHANCES);
        }
    }
}

TEST_F(CardGenerationTest, NoObstaclesAtStartKeepsInitialLoadsPlainBelowLevelFifteen) {
    struct Case {
        int level;
        UpgradeEffect upgrade;
        bool expectSpecial;
    };
    const Case cases[] = {
        {3, UpgradeEffect::NoObstaclesAtStart, false},   // the starting level
        {14, UpgradeEffect::NoObstaclesAtStart, false},  // a later initial load
        {3, UpgradeEffect::NoEffect, true},
        {14, UpgradeEffect::NoEffect, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + ToString(c.upgrade));
        session().level = c.level;
        session().upgradeEffect = c.upgrade;
        // Reset once per case and not per card, so the chances can build up over the 300 draws.
        Gen::Reset();
        int special = 0;
        for (int i = 0; i < 300; ++i) {
            Populate();  // an empty board each time: no board limit interferes
            if (Gen::GenerateRandomCardData(false, true)->type() != CardType::STANDARD) ++special;
        }
        EXPECT_EQ(special > 0, c.expectSpecial);
    }
}

// In each sum the first term is the part an upgrade changes and the second stays fixed.
// FewerObstacles halves 1.2 to 0.6, so the obstacle chance ends at 3.6 instead of 4.2;
// FewerHeavies takes heavy from 2.2 to 1.7.
TEST_F(CardGenerationTest, UpgradesChangeHowFastSpecialChancesGrow) {
    struct Case {
        UpgradeEffect upgrade;
        float obstacle, heavy, bomb;
    };
    // One plain card at level 60: stripes, obstacle, heavy and bomb all grow.
    const Case cases[] = {
        {UpgradeEffect::NoEffect, 1.2f + 3.0f, 1.0f + 1.2f, 0.4f},
        {UpgradeEffect::FewerObstacles, 0.6f + 3.0f, 1.0f + 1.2f, 0.4f},
        {UpgradeEffect::FewerHeavies, 1.2f + 3.0f, 0.5f + 1.2f, 0.4f},
        {UpgradeEffect::MoreBombs, 1.2f + 3.0f, 1.0f + 1.2f, 0.6f},
    };
    session().level = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.upgrade));
        session().upgradeEffect = c.upgrade;
        Gen::Reset();
        // The card has to be plain: a special one would reset its own chance and the expected sums
        // would not apply, so the test stops here.
        ASSERT_EQ(Gen::GenerateRandomCardType(false), CardType::STANDARD);
        EXPECT_FLOAT_EQ(Gen::SPAWN_OBSTACLE_PERCENT_CHANCE, c.obstacle);
        EXPECT_FLOAT_EQ(Gen::SPAWN_HEAVY_PERCENT_CHANCE, c.heavy);
        EXPECT_FLOAT_EQ(Gen::SPAWN_BOMB_PERCENT_CHANCE, c.bomb);
        // No upgrade in the table touches the stripes, so both reach 2.5 in each case.
        EXPECT_FLOAT_EQ(Gen::SPAWN_STRIPE_H_PERCENT_CHANCE, 0.7f + 1.8f);
        EXPECT_FLOAT_EQ(Gen::SPAWN_STRIPE_V_PERCENT_CHANCE, 0.7f + 1.8f);
    }
}

TEST_F(CardGenerationTest, SpecialTypesAppearOnlyFromTheirLevelsAndBombsNeverInInitialLoads) {
    struct Case {
        int level;
        bool initialLoad;
        std::set<CardType> allowed;
    };
    // Neighbouring rows bracket where a type begins: STRIPE_H is absent at 14 and present at 29.
    // In the initial loads, obstacle wins over the stripes at 59 and heavy wins over obstacle at
    // 80.
    const Case cases[] = {
        {14, false, {CardType::STANDARD, CardType::OBSTACLE}},
        {29, false, {CardType::STANDARD, CardType::OBSTACLE, CardType::STRIPE_H}},
        {44, false, {CardType::STANDARD, CardType::OBSTACLE, CardType::STRIPE_H, CardType::STRIPE_V}},
        {59, false, {CardType::STANDARD, CardType::OBSTACLE, CardType::STRIPE_H, CardType::STRIPE_V, CardType::BOMB}},
        // Initial loads multiply the chances by 25: every eligible type hits and
        // the last one wins, but never a bomb.
        {59, true, {CardType::STANDARD, CardType::OBSTACLE}},
        {80, true, {CardType::STANDARD, CardType::HEAVY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        session().level = c.level;
        session().startingLevel = 3;
        Gen::Reset();
        std::set<CardType> seen;
        for (int i = 0; i < 3000; ++i) {
            // Empties the board so that a limit on cards already placed cannot hold a type back.
            Populate();
            CardType type = Gen::GenerateRandomCardType(c.initialLoad);
            seen.insert(type);
            if (type != CardType::STANDARD) {
                // A success resets its own chance.
                float chance = type == CardType::OBSTACLE   ? Gen::SPAWN_OBSTACLE_PERCENT_CHANCE
                               : type == CardType::STRIPE_H ? Gen::SPAWN_STRIPE_H_PERCENT_CHANCE
                               : type == CardType::STRIPE_V ? Gen::SPAWN_STRIPE_V_PERCENT_CHANCE
                               : type == CardType::HEAVY    ? Gen::SPAWN_HEAVY_PERCENT_CHANCE
                                                            : Gen::SPAWN_BOMB_PERCENT_CHANCE;
                // Checks the returned type only; in an initial load other types may have hit as
                // well and been overridden.
                EXPECT_EQ(chance, 0.0f);
            }
        }
        // Equality works both ways: a type seen too early fails, and so does an allowed type that
        // never appears.
        EXPECT_EQ(seen, c.allowed);
    }
}

TEST_F(CardGenerationTest, StrandedCardsAreOfferedAgainMoreOftenWithTheUpgrade) {
    // Plain 20s on the board and one stuck 5, below the window of 16 .. 23.
    session().level = 30;
    Put(1, 1, 20);
    Put(2, 1, 20);
    Put(4, 4, 5);
    // These two assertions guard the setup: the 5 must be unlinked and lie below the window, or
    // the shares measured below would mean something else.
    ASSERT_EQ(board().GetCardElementFromPosition(4, 4)->GetState(), CardElementState::PASSIVE);
    ASSERT_EQ(Gen::GetMinCardLevel(), 16);
    std::map<UpgradeEffect, double> share;
    for (UpgradeEffect upgrade : {UpgradeEffect::NoEffect, UpgradeEffect::HigherSpawnStrandedChance}) {
        session().upgradeEffect = upgrade;
        int stranded = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            Gen::previousCardData = nullptr;  // the repeat guard would skew the share
            int level = Gen::GenerateRandomCardLevel(CardType::STANDARD, 0);
            if (level == 5) ++stranded;
            else EXPECT_TRUE(level >= 16 && level < 24) << level;
        }
        share[upgrade] = double(stranded) / n;
    }
    // Out of 4000 draws about 1600 should be the 5, or 2800 with the upgrade. The tolerance of
    // 0.04 is roughly five standard deviations.
    EXPECT_NEAR(share[UpgradeEffect::NoEffect], 0.40, 0.04);
    EXPECT_NEAR(share[UpgradeEffect::HigherSpawnStrandedChance], 0.70, 0.04);
}

TEST_F(CardGenerationTest, ObstacleLevelsStayApartWhileTheWindowHasRoom) {
    session().level = 3;  // window 1 .. 3
    Put(1, 1, 1, CardType::OBSTACLE);
    Put(2, 1, 2, CardType::OBSTACLE);
    int threes = 0;
    for (int i = 0; i < 500; ++i) {
        // Without this, the repeat guard would push draws away from 3 right after a 3.
        Gen::previousCardData = nullptr;
        // The drawn levels are not placed on the board, so 1 and 2 stay the only taken levels and
        // all 500 draws face the same choice.
        if (Gen::GenerateRandomCardLevel(CardType::OBSTACLE, 0) == 3) ++threes;
    }
    // Four tries to miss 1 and 2: a taken level survives only (2/3)^4 of the time.
    EXPECT_GT(threes, 400);
}

}  // namespace
