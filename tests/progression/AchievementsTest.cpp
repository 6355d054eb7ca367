// The achievement checks against a headless board, the order they run in,
// and the shipped list with what a bad one leaves.
#include <gtest/gtest.h>

#include <set>

#include "engine/Resources.h"
#include "flow/GameModel.h"
#include "progression/AchievementsManager.h"
#include "tests/support/GameSceneFixture.h"

namespace game {
// Declared here because ABadListGivesOneWarningAndNoGoals replaces the resources and calls this to
// put the shipped ones back.
void RegisterShippedResources();
}

using namespace game;
using engine::LogLevel;

namespace {

// Takes a list of any goal kind, since each has an Id. A goal that is met leaves its list, so the
// ids that remain show which goals were not met, in their original order.
std::vector<std::string> Ids(const auto& list) {
    std::vector<std::string> out;
    for (const auto& g : list) out.push_back(g.Id);
    return out;
}

class AchievementsTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
        // Init() fills the collection from the shipped list, so the clearing has to come after it;
        // otherwise shipped goals would mix with those a test sets.
        manager.Init();
        manager.achievementsCollection = {};  // each case sets its own goals
    }
    // The session as the board leaves it, in `mode`.
    std::shared_ptr<GameSessionData> Session(int level, GameMode mode = GameMode::CLASSIC) {
        // The level is whatever the caller passes and is not worked out from the cards, while the
        // card list is taken from the board at this moment. Cards must therefore be placed before
        // the session is made.
        auto s = std::make_shared<GameSessionData>(mode);
        s->level = level;
        s->cardsList = std::make_shared<CardList>(board().GetBoardDataList());
        return s;
    }
    static ReachLevelAchievement Reach(const char* id, int value) {
        ReachLevelAchievement g;
        g.Id = id;
        g.Value = value;
        return g;
    }
    // The length counts the steps between cards, not the cards: four cards in a row make a chain
    // of length 3.
    static ChainAchievement Chain(const char* id, int length) {
        ChainAchievement g;
        g.Id = id;
        g.Length = length;
        return g;
    }
    // A straight chain of four level-5 cards along row 1: length 3.
    void ChainOfFour() {
        for (float x : {1.f, 2.f, 3.f, 4.f}) Put(x, 1, 5);
        Refresh();
    }
    AchievementsManager manager;
};

// Level 12 satisfies both "five" and "ten", yet each call removes only the first goal that fits,
// so it takes two calls to clear them. The third call changes nothing, because 12 is below 20.
TEST_F(AchievementsTest, OneReachLevelGoalLeavesPerBoardChange) {
    manager.achievementsCollection.ReachLevelAchievements = {Reach("five", 5), Reach("ten", 10), Reach("twenty", 20)};
    manager.OnBoardChanged(Session(12));
    EXPECT_EQ(Ids(manager.achievementsCollection.ReachLevelAchievements), (std::vector<std::string>{"ten", "twenty"}));
    manager.OnBoardChanged(Session(12));
    EXPECT_EQ(Ids(manager.achievementsCollection.ReachLevelAchievements), (std::vector<std::string>{"twenty"}));
    manager.OnBoardChanged(Session(12));
    EXPECT_EQ(manager.achievementsCollection.ReachLevelAchievements.size(), 1u);
}

TEST_F(AchievementsTest, ACountedChainMeetsOnlyOneOfTwoEqualGoals) {
    ChainOfFour();
    manager.achievementsCollection.ChainAchievements = {Chain("first", 3), Chain("second", 3)};
    manager.OnBoardChanged(Session(5));
    EXPECT_EQ(Ids(manager.achievementsCollection.ChainAchievements), (std::vector<std::string>{"second"}));
    // All four cards of the chain are marked as explored. That keeps the same chain from being
    // counted again from another of its cards, where it would also have met "second" in this call.
    EXPECT_EQ(manager.exploredBlocks.size(), 4u);
    // The next change explores afresh, and the chain meets the second goal.
    manager.OnBoardChanged(Session(5));
    EXPECT_TRUE(manager.achievementsCollection.ChainAchievements.empty());
}

// The chain has length 3. "two" would go if a longer chain were enough, and "four" would go if
// cards were counted instead of steps, so both must stay.
TEST_F(AchievementsTest, AChainMeetsOnlyTheGoalOfItsExactLength) {
    ChainOfFour();
    manager.achievementsCollection.ChainAchievements = {Chain("two", 2), Chain("four", 4)};
    manager.OnBoardChanged(Session(5));
    EXPECT_EQ(manager.achievementsCollection.ChainAchievements.size(), 2u);
}

// The level-5 chain has length 3, so the goals for 2 and 3 both leave in one call and the goal for
// 4 stays. A required length of 0 is not met for free: the lone level-7 card has no chain, and no
// card has level 9, so both of those goals stay.
TEST_F(AchievementsTest, ASpecificChainNeedsAtLeastItsLengthAtTheFirstCardOfItsLevel) {
    ChainOfFour();
    Put(1, 3, 7);  // a lone level-7 card: no chain
    Refresh();
    auto goal = [](const char* id, int level, int length) {
        SpecificChainAchievement g;
        g.Id = id;
        g.BlockLevel = level;
        g.Length = length;
        return g;
    };
    manager.achievementsCollection.SpecificChainAchievements = {goal("five-of-2", 5, 2), goal("five-of-3", 5, 3),
                                                                 goal("five-of-4", 5, 4), goal("seven-of-0", 7, 0),
                                                                 goal("nine-of-0", 9, 0)};
    manager.OnBoardChanged(Session(7));
    EXPECT_EQ(Ids(manager.achievementsCollection.SpecificChainAchievements),
              (std::vector<std::string>{"five-of-4", "seven-of-0", "nine-of-0"}));
}

// Four cards are on the board, so both goals for 4 leave in the same call, unlike reach-level
// goals, which leave one per call. The goal for 5 stays because the count has to match exactly.
TEST_F(AchievementsTest, OnlyBlocksGoalsMatchTheExactCountOfCards) {
    ChainOfFour();
    OnlyBlocksAchievement four, five, alsoFour;
    four.Id = "four";
    four.Value = 4;
    five.Id = "five";
    five.Value = 5;
    alsoFour.Id = "also-four";
    alsoFour.Value = 4;
    manager.achievementsCollection.OnlyBlocksAchievements = {four, five, alsoFour};
    manager.OnBoardChanged(Session(5));
    EXPECT_EQ(Ids(manager.achievementsCollection.OnlyBlocksAchievements), (std::vector<std::string>{"five"}));
    EXPECT_EQ(CountLogs(LogLevel::Info, "AchievementsManager: CheckOnlyBlocks: OnlyBlocksAchievementFOUND = four"), 1);
    EXPECT_EQ(CountLogs(LogLevel::Info, "OnlyBlocksAchievementFOUND = also-four"), 1);
}

TEST_F(AchievementsTest, OnlyClassicAndTimeTrialGamesAreChecked) {
    ChainOfFour();
    for (GameMode mode : {GameMode::TUTORIAL, GameMode::CHALLENGE, GameMode::TIME_TRIAL, GameMode::CLASSIC}) {
        // Both lists are filled again in each round, since a checked mode empties them. The level
        // and the chain would satisfy both goals in any mode, so only the mode decides whether
        // they leave.
        manager.achievementsCollection.ReachLevelAchievements = {Reach("five", 5)};
        manager.achievementsCollection.ChainAchievements = {Chain("three", 3)};
        manager.OnBoardChanged(Session(12, mode));
        const bool checked = mode == GameMode::CLASSIC || mode == GameMode::TIME_TRIAL;
        EXPECT_EQ(manager.achievementsCollection.ReachLevelAchievements.empty(), checked) << static_cast<int>(mode);
        EXPECT_EQ(manager.achievementsCollection.ChainAchievements.empty(), checked) << static_cast<int>(mode);
    }
}

TEST_F(AchievementsTest, TheBoardChangedEventRunsTheChecks) {
    manager.achievementsCollection.ReachLevelAchievements = {Reach("five", 5)};
    // The checks are reached through the event here, not by a direct call, so this fails if the
    // manager set up in SetUp() is not listening.
    GameModel::OnBoardChanged.Invoke(Session(6));
    EXPECT_TRUE(manager.achievementsCollection.ReachLevelAchievements.empty());
}

// Each id removes one goal at most. "shared" is found among the reach-level goals, so the chain
// goal with the same id survives, and "missing", which matches nothing, is passed over.
TEST_F(AchievementsTest, FinishedGoalsAreExcludedOnceEachInListOrder) {
    AchievementsCollection& c = manager.achievementsCollection;
    c.ReachLevelAchievements = {Reach("shared", 5)};
    c.ChainAchievements = {Chain("shared", 3), Chain("chain", 2)};
    manager.ExcludeFinishedAchievements({"shared", "chain", "missing"});
    EXPECT_TRUE(c.ReachLevelAchievements.empty());  // reach-level is searched first
    EXPECT_EQ(Ids(c.ChainAchievements), (std::vector<std::string>{"shared"}));
}

// --- the data file -----------------------------------------------------------

class AchievementsListTest : public testsupport::EngineTest {
protected:
    // Serves `text` as the list from a resource folder of this test.
    void ServeList(const std::string& text) {
        ServeResource("Achievements/Achievements.json", text);
    }
};

TEST_F(AchievementsListTest, TheShippedListHoldsGoalsOfEveryKindWithUniqueIds) {
    AchievementsManager manager;
    manager.Init();
    EXPECT_TRUE(manager.HasInitialized());
    EXPECT_EQ(CountLogs(LogLevel::Warning), 0);
    const AchievementsCollection& c = manager.achievementsCollection;
    EXPECT_FALSE(c.ReachLevelAchievements.empty());
    EXPECT_FALSE(c.OnlyBlocksAchievements.empty());
    EXPECT_FALSE(c.SpecificChainAchievements.empty());
    EXPECT_FALSE(c.ChainAchievements.empty());
    EXPECT_FALSE(c.ComboAchievements.empty());
    // One set serves all five lists, so an id may not repeat across kinds either.
    // ExcludeFinishedAchievements removes only the first goal with an id, and a repeated one would
    // leave its twin behind.
    std::set<std::string> ids;
    auto add = [&](const auto& list) {
        for (const auto& g : list) {
            EXPECT_FALSE(g.Name.empty()) << g.Id;
            EXPECT_GT(g.Reward, 0) << g.Id;
            // insert() reports false in its second value when the id is already in the set.
            EXPECT_TRUE(ids.insert(g.Id).second) << g.Id;
        }
    };
    add(c.ReachLevelAchievements);
    add(c.OnlyBlocksAchievements);
    add(c.SpecificChainAchievements);
    add(c.ChainAchievements);
    add(c.ComboAchievements);
}

TEST_F(AchievementsListTest, ABadListGivesOneWarningAndNoGoals) {
    struct Case {
        const char* name;
        std::string text;  // empty: no list at all
        const char* reason;
    };
    // Each reason is a part of the warning text, and where an entry is at fault it names the list,
    // the index and the field. In the case with ids "a" and "b" the first entry is sound, yet no
    // goal may remain: one bad field discards the whole list, not just its entry.
    const Case cases[] = {
        {"missing", "", "it was not found"},
        {"not JSON", "{ \"ReachLevelAchievements\": [", "it is not JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"a list of the wrong type", R"({"ChainAchievements": 3})", "ChainAchievements is not a list"},
        {"an entry of the wrong type", R"({"ChainAchievements": ["three"]})", "ChainAchievements[0] is not an object"},
        {"a field of the wrong type", R"({"ReachLevelAchievements": [{"Id": "a", "Value": 5}, {"Id": "b", "Value": "ten"}]})",
         "ReachLevelAchievements[1].Value is not a whole number"},
        {"a fractional number", R"({"OnlyBlocksAchievements": [{"Id": "a", "Value": 2.5}]})", "is not a whole number"},
        {"an id of the wrong type", R"({"ComboAchievements": [{"Id": 7}]})", "ComboAchievements[0].Id is not a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        if (c.text.empty()) {
            // The table holds nothing but the null entry, so no list can be found in it. Being
            // static, it is still valid after this block, when Init() does the lookup.
            static const engine::EmbeddedFile none[] = {{nullptr, nullptr, 0}};
            engine::Resources::SetEmbedded(none);
            engine::Resources::SetOverrideFolder("");
        } else {
            ServeList(c.text);
        }
        // A new manager for each case starts with no goals left over from the one before.
        AchievementsManager manager;
        manager.Init();
        // A bad list still counts as initialized; the game goes on without goals.
        EXPECT_TRUE(manager.HasInitialized());
        EXPECT_EQ(manager.achievementsCollection.Count(), 0u);
        // This counts messages of all levels, so the warning checked next is the only thing
        // logged.
        EXPECT_EQ(logs.size(), 1u);
        EXPECT_EQ(CountLogs(LogLevel::Warning, c.reason), 1);
        // Puts the shipped resources back after each case, so that neither the next case nor a
        // later test works with the replaced ones.
        game::RegisterShippedResources();
    }
}

// Absence is no error, in contrast to a wrong type: the four lists not named are empty, and
// nothing is logged. The empty object still counts as a goal, with an empty Id, which is why
// Count() gives 2.
TEST_F(AchievementsListTest, MissingListsAndFieldsAreEmptyOrZero) {
    ServeList(R"({"ChainAchievements": [{"Id": "c", "Length": 3}, {}]})");
    AchievementsManager manager;
    manager.Init();
    EXPECT_EQ(CountLogs(LogLevel::Warning), 0);
    ASSERT_EQ(manager.achievementsCollection.ChainAchievements.size(), 2u);
    EXPECT_EQ(manager.achievementsCollection.ChainAchievements[0].Length, 3);
    EXPECT_EQ(manager.achievementsCollection.ChainAchievements[1].Id, "");
    EXPECT_EQ(manager.achievementsCollection.Count(), 2u);
}

}  // namespace
