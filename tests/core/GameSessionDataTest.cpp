/*
 * Checks the record of one game: its counters, its two card lists and the upgrade it was started
 * with. Clear begins a new game and takes the upgrade from the player data held by GameModel, so
 * that has to be set beforehand. Copy makes new lists around the same card objects, which means
 * that changes to a list stay apart while changes to a card are shared. The lists may be missing
 * altogether, and the queries must cope with that.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/GameSessionData.h"
#include "core/PlayerData.h"
#include "engine/Random.h"
#include "flow/GameModel.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

class GameSessionDataTest : public testsupport::EngineTest {
protected:
    // Cards of the given levels on row 1, columns 1, 2, ...
    static std::shared_ptr<CardList> Row(const std::vector<int>& levels) {
        // The column is the index plus one, and a level of 0 stands for an empty cell that still
        // has its place in the list.
        auto list = std::make_shared<CardList>();
        for (std::size_t i = 0; i < levels.size(); ++i)
            list->push_back(std::make_shared<CardData>(static_cast<float>(i + 1), 1.0f, levels[i]));
        return list;
    }
};

struct HighestCase {
    const char* name;
    std::optional<std::vector<int>> levels;  // nothing: no list at all
    int level;
    float x;  // 0 for the empty card
};

TEST_F(GameSessionDataTest, HighestLevelCardIsACopyOfTheFirstOfTheBest) {
    // In {3, 9, 2, 9} the first 9 wins, at column 2. Cards of level 0 never win: for {0, 0, 0} the
    // answer is the empty card at (0, 0), not the first cell at (1, 1).
    const HighestCase cases[] = {
        {"tie keeps the earlier", std::vector<int>{7, 7}, 7, 1},
        {"best in the middle", std::vector<int>{3, 9, 2, 9}, 9, 2},
        {"empty cells only", std::vector<int>{0, 0, 0}, 0, 0},
        {"empty list", std::vector<int>{}, 0, 0},
        {"no list", std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameSessionData session;
        // Without levels the list stays null, which is a different case from a list with no cards.
        if (c.levels) session.cardsList = Row(*c.levels);
        auto best = session.GetHighestLevelCard();
        // Even with no list or no cards there is a card to read, so callers get level 0 instead of
        // null.
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->level, c.level);
        EXPECT_EQ(best->position(), engine::Vector2(c.x, c.level ? 1.0f : 0.0f));
        if (session.cardsList) {
            for (const auto& card : *session.cardsList) EXPECT_NE(best, card) << "a copy, not the board's card";
        }
    }
}

TEST_F(GameSessionDataTest, IsEmptyWithoutCardsAboveLevelZero) {
    GameSessionData session;
    EXPECT_TRUE(session.IsEmpty());
    session.cardsList = Row({0, 0});
    EXPECT_TRUE(session.IsEmpty());
    session.cardsList = Row({0, 1});
    EXPECT_FALSE(session.IsEmpty());
}

TEST_F(GameSessionDataTest, ClearStartsAFreshGameAndKeepsModeAndBest) {
    const UpgradeEffect upgrades[] = {UpgradeEffect::NoEffect, UpgradeEffect::StartGameLate,
                                      UpgradeEffect::MoreBombs};
    for (UpgradeEffect upgrade : upgrades) {
        SCOPED_TRACE(ToString(upgrade));
        // Clear reads the choice from here and overwrites the session's own effect with it.
        GameModel::GetPlayerData()->selectedUpgrade = upgrade;
        GameSessionData session(GameMode::TUTORIAL);
        session.gameId = 5;
        // Every value differs from what Clear should leave, so a field it forgets shows up.
        session.level = session.startingLevel = 11;
        session.cardsPlaced = session.slidesUsed = session.leveledUpCount = 4;
        session.highestLevelUp = 6;
        session.allTimeHighestLevel = 14;
        session.cardsList = Row({1, 2});
        // Drops what was logged up to here, so that the count below covers this one Clear.
        logs.clear();

        session.Clear();

        // The id has six digits, and the highest one drawn is 999998.
        EXPECT_GE(session.gameId, 100000);
        EXPECT_LE(session.gameId, 999998);
        EXPECT_EQ(CountLogs(engine::LogLevel::Info, "Clear session: " + std::to_string(session.gameId)), 1);
        EXPECT_EQ(session.level, 3);
        // StartGameLate raises only the starting level, to 15; the level itself goes back to 3 as
        // with the other upgrades.
        EXPECT_EQ(session.startingLevel, upgrade == UpgradeEffect::StartGameLate ? 15 : 3);
        EXPECT_EQ(session.cardsPlaced, 0);
        EXPECT_EQ(session.slidesUsed, 0);
        EXPECT_EQ(session.leveledUpCount, 0);
        // The best level-up starts at 3, not at 0 like the counters around it.
        EXPECT_EQ(session.highestLevelUp, 3);
        ASSERT_NE(session.cardsList, nullptr);
        ASSERT_NE(session.pipelineList, nullptr);
        EXPECT_TRUE(session.cardsList->empty());
        EXPECT_TRUE(session.pipelineList->empty());
        // Were both the same list, a card added to the board would also turn up in the pipeline.
        EXPECT_NE(session.cardsList, session.pipelineList);
        EXPECT_EQ(session.upgradeEffect, upgrade);
        EXPECT_EQ(session.gameMode(), GameMode::TUTORIAL);
        EXPECT_EQ(session.allTimeHighestLevel, 14);
    }
}

TEST_F(GameSessionDataTest, ClearIdsStayInRangeOverManyDraws) {
    GameSessionData session;
    for (std::uint64_t seed = 0; seed < 2000; ++seed) {
        // A new seed for each draw makes the ids differ in a repeatable way, and the first one out
        // of range ends the test.
        engine::Random::InitState(seed);
        session.Clear();
        ASSERT_GE(session.gameId, 100000);
        ASSERT_LE(session.gameId, 999998);
    }
}

TEST_F(GameSessionDataTest, CopySharesCardsInNewListsAndResetsStartingLevel) {
    GameSessionData source(GameMode::CHALLENGE);
    source.gameId = 123456;
    source.level = 9;
    source.startingLevel = 10;
    source.cardsPlaced = 20;
    source.slidesUsed = 3;
    source.leveledUpCount = 5;
    source.highestLevelUp = 4;
    source.allTimeHighestLevel = 12;
    source.upgradeEffect = UpgradeEffect::HigherLevels;
    source.cardsList = Row({1, 9});
    source.pipelineList = Row({2});

    auto copy = source.Copy();
    EXPECT_EQ(copy->gameId, 123456);
    EXPECT_EQ(copy->gameMode(), GameMode::CHALLENGE);
    EXPECT_EQ(copy->level, 9);
    // The one value not carried over: the source has 10, the copy starts again at 3.
    EXPECT_EQ(copy->startingLevel, 3);
    EXPECT_EQ(copy->cardsPlaced, 20);
    EXPECT_EQ(copy->slidesUsed, 3);
    EXPECT_EQ(copy->leveledUpCount, 5);
    EXPECT_EQ(copy->highestLevelUp, 4);
    EXPECT_EQ(copy->allTimeHighestLevel, 12);
    EXPECT_EQ(copy->upgradeEffect, UpgradeEffect::HigherLevels);
    ASSERT_NE(copy->cardsList, source.cardsList);
    ASSERT_NE(copy->pipelineList, source.pipelineList);
    // The lists hold shared pointers, so equality here means the same objects, not merely equal
    // cards. A level changed through the copy would change in the source as well.
    EXPECT_EQ(*copy->cardsList, *source.cardsList) << "the same card objects";
    EXPECT_EQ(*copy->pipelineList, *source.pipelineList);

    // Emptying the source's list leaves the copy with its two cards.
    source.cardsList->clear();
    EXPECT_EQ(copy->cardsList->size(), 2u);

    // A session that never held a board copies without lists instead of failing.
    auto bare = GameSessionData().Copy();
    EXPECT_EQ(bare->cardsList, nullptr);
    EXPECT_EQ(bare->pipelineList, nullptr);
}

TEST_F(GameSessionDataTest, MaxBlockLevelOnlyRaisesTheAllTimeBest) {
    GameSessionData session;
    // Level takes each new value, up or down, while the all-time best only rises: after 8 and then
    // 5 they are 5 and 8.
    session.SetMaxBlockLevel(8);
    EXPECT_EQ(session.level, 8);
    EXPECT_EQ(session.GetAllTimeHighestLevel(), 8);
    session.SetMaxBlockLevel(5);
    EXPECT_EQ(session.level, 5);
    EXPECT_EQ(session.GetAllTimeHighestLevel(), 8);
}

TEST_F(GameSessionDataTest, UpgradeIsTheListsEntryForTheSessionsEffect) {
    GameSessionData session;
    session.upgradeEffect = UpgradeEffect::MoreBombs;
    EXPECT_EQ(session.GetUpgrade(), nullptr) << "no upgrade list loaded";

    // The record belongs to the upgrade model; here only its identity matters.
    auto owner = std::make_shared<int>(0);
    // The pointer shares the ownership of the int but has the type of an upgrade. No upgrade
    // exists behind it, so it may be compared but never dereferenced.
    const std::shared_ptr<const UpgradeData> moreBombs(owner, reinterpret_cast<const UpgradeData*>(owner.get()));
    std::vector<UpgradeEffect> asked;
    // Stands in for the upgrade list and notes every question, which shows that the session passes
    // on its current effect.
    GameSessionData::upgradeLookup = [&](UpgradeEffect effect) {
        asked.push_back(effect);
        return effect == UpgradeEffect::MoreBombs ? moreBombs : nullptr;
    };
    EXPECT_EQ(session.GetUpgrade(), moreBombs);
    session.upgradeEffect = UpgradeEffect::FewerHeavies;
    EXPECT_EQ(session.GetUpgrade(), nullptr) << "an effect the list does not carry";
    // One question per call: the session asks again each time and keeps no earlier answer, so a
    // changed effect is seen at once.
    EXPECT_EQ(asked, (std::vector<UpgradeEffect>{UpgradeEffect::MoreBombs, UpgradeEffect::FewerHeavies}));
}

TEST_F(GameSessionDataTest, TextForm) {
    GameSessionData session;
    session.gameId = 424242;
    session.level = 6;
    session.allTimeHighestLevel = 9;
    session.upgradeEffect = UpgradeEffect::FewerHeavies;
    session.cardsList = Row({1, 2});
    // The card texts follow each other without a separator; each ends in the bar because the raw
    // sides are empty. The pipeline was never set and prints as nothing.
    EXPECT_EQ(session.ToString(),
              "Game ID: 424242\nGame mode: CLASSIC\nLevel: 6\nHighestLevel: 9\n"
              "Cards list: Type: STANDARD, Level: 1, Position: (1.0, 1.0), Blocked Sides: |"
              "Type: STANDARD, Level: 2, Position: (2.0, 1.0), Blocked Sides: |"
              "\nPipeline list: \nUpgrade effect: FewerHeavies");
}

TEST_F(GameSessionDataTest, NewPlayerDataHoldsAClassicSession) {
    PlayerData player;
    ASSERT_NE(player.gameSession, nullptr);
    EXPECT_EQ(player.gameSession->gameMode(), GameMode::CLASSIC);
    // The session exists from the start, but its board list is null until something sets it.
    EXPECT_EQ(player.gameSession->cardsList, nullptr);
    EXPECT_EQ(player.selectedUpgrade, UpgradeEffect::NoEffect);
}

}  // namespace
