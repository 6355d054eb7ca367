/*
 * Checks the rules each game mode hands out and the reader that turns the JSON challenge list into
 * playable records. The earlier tests fill a ChallengeGameData by hand and read back its goals,
 * texts, colours and board cards. The later ones pass JSON text through ListOf to
 * ChallengesModel::Read, which returns the accepted challenges and the problems side by side, so
 * one bad entry does not cost the others. The lookup for colour names is static and shared by all
 * challenges, so a test that sets it must also clear it.
 */
#include <gtest/gtest.h>

#include "cards/ColorsModel.h"
#include "engine/Json.h"
#include "flow/ChallengesModel.h"
#include "flow/GameModes.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

class GameModesTest : public testsupport::EngineTest {};

TEST_F(GameModesTest, ProvidersAnswerTheirModeAndEndings) {
    ChallengeGameData challenge;
    challenge.goalName = "REACH_SCORE";
    challenge.sliderCharge = 4;
    struct Case {
        // Held by reference, so the calls go through the common interface to the real mode; the
        // mode objects must therefore outlive the table.
        const IGameModeData& provider;
        GameMode mode;
        PipelineType pipeline;
        std::vector<GameOverCondition> ends;
    };
    ClassicGameMode classic;
    TutorialGameMode tutorial;
    TimeTrialGameMode timeTrial;
    const Case cases[] = {
        {classic, GameMode::CLASSIC, PipelineType::RANDOM, {GameOverCondition::BOARD_FULL}},
        {tutorial, GameMode::TUTORIAL, PipelineType::PREDEFINED, {GameOverCondition::BOARD_FULL_TUTORIAL}},
        {timeTrial, GameMode::TIME_TRIAL, PipelineType::RANDOM,
         {GameOverCondition::BOARD_FULL, GameOverCondition::TIME_EXPIRED}},
        {challenge, GameMode::CHALLENGE, PipelineType::PREDEFINED, {GameOverCondition::OUT_OF_MOVES}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.provider.mode(), c.mode);
        EXPECT_EQ(c.provider.pipelineType(), c.pipeline);
        EXPECT_EQ(c.provider.gameOverConditions(), c.ends);
    }
    EXPECT_EQ(challenge.gameGoalsList(), std::vector<GameGoal>{GameGoal::REACH_SCORE});
    EXPECT_EQ(challenge.sliderChargeValue(), 4);
    // The returned list is changed on purpose: if it were shared, the next call would show two
    // goals instead of one.
    auto goals = classic.gameGoalsList();
    goals.push_back(GameGoal::REACH_LEVEL);
    EXPECT_EQ(classic.gameGoalsList().size(), 1u) << "each call hands out a new list";
}

TEST_F(GameModesTest, GoalTexts) {
    ChallengeGameData::colorFullName = [](int level) { return "Colour" + std::to_string(level); };
    ChallengeGameData c;
    // Only the level goal adds a colour name, which the lookup above builds from the goal value:
    // 12 becomes Colour12. SURVIVE has no text and gives an empty string.
    struct Case {
        const char* goal;
        int value;
        const char* text;
    } cases[] = {
        {"REACH_LEVEL", 12, "Reach level 12 Colour12"},
        {"REACH_BLOCKS_COUNT", 6, "Leave 6 blocks on the gameboard"},
        {"REACH_SCORE", 300, "Reach 300 points"},
        {"SURVIVE", 5, ""},
    };
    for (auto& k : cases) {
        c.goalName = k.goal;
        c.goalValue = k.value;
        EXPECT_EQ(c.GetGameGoalString(), k.text);
    }
    c.goalName = "REACH_SCORE";
    c.goalValue = 300;
    EXPECT_EQ(c.GetGameGoalRichText(40), "Reach 300 points");
    c.goalName = "WIN_EVERYTHING";
    // An unknown goal name is not mapped to some default; asking for the goal throws.
    EXPECT_THROW(c.GetGameGoal(), std::invalid_argument);
    // The lookup would otherwise stay set for later tests. The checks above are EXPECTs, which do
    // not leave the test on failure, so this line is still reached.
    ChallengeGameData::colorFullName = nullptr;
}

TEST_F(GameModesTest, ChallengeAndGoalColoursAreThoseOfTheirLevels) {
    ChallengeGameData c;
    c.index = 4;
    c.goalValue = 12;
    ASSERT_TRUE(c.GetCardColor().has_value());
    ASSERT_TRUE(c.GetGoalColor().has_value());
    // The challenge's own index serves as the level that picks its card colour.
    EXPECT_EQ(*c.GetCardColor(), *ColorsModel::GetCardColorByLevel(4));
    EXPECT_EQ(*c.GetGoalColor(), *ColorsModel::GetCardColorByLevel(12));
    // Guards the two comparisons above, which would also pass if every level had the same colour.
    EXPECT_NE(c.GetCardColor()->ColorValue, c.GetGoalColor()->ColorValue);
    c.index = 0;
    EXPECT_FALSE(c.GetCardColor().has_value()) << "level 0 has no entry in the colour list";
}

TEST_F(GameModesTest, BoardCardsRunRowByRowWithTheirBlockedSides) {
    ChallengeGameData c;
    for (int i = 0; i < 8; ++i) {
        c.gameboardCardTypes.push_back(i == 5 ? "BOMB" : "STANDARD");
        c.gameboardBlockLevels.push_back(i + 1);
    }
    // One string per card, in the same row by row order. The first character blocks the top and
    // the fourth the left side; cards past the end of this list have no blocked sides.
    c.blockedLinks = {"1000", "0001"};
    auto cards = c.GetGameboardCardsList(4);
    ASSERT_EQ(cards.size(), 8u);
    // Positions count from 1 with the column first: index 5 on a board of 4 columns is the second
    // cell of the second row, so (2, 2).
    EXPECT_EQ(cards[5]->position(), (engine::Vector2{2, 2}));
    EXPECT_EQ(cards[5]->type(), CardType::BOMB);
    EXPECT_EQ(cards[5]->level, 6);
    EXPECT_TRUE(cards[0]->GetBlockedSidesData()->top);
    EXPECT_TRUE(cards[1]->GetBlockedSidesData()->left);
    EXPECT_EQ(cards[2]->GetBlockedSidesData()->GetBlockedLinksCount(), 0);
}

// --- the shipped challenge list ---------------------------------------------------

engine::Json ListOf(const std::string& entry) {
    // The entry is pasted in as raw text, so a caller can pass two entries joined by a comma. It
    // must be valid JSON, because the parse result is dereferenced at once.
    return *engine::Json::Parse(R"({"rows": 2, "columns": 3, "Challenges": [)" + entry + "]}");
}

TEST_F(GameModesTest, ChallengeEntriesBecomeRecordsOfTheirBoardAndPipeline) {
    auto read = ChallengesModel::Read(ListOf(R"({"index": 3, "name": "Small", "difficulty": 2, "goalName": "REACH_LEVEL",
        "goalValue": 7, "board": ["4 o4 .", "-5 |6 h2"], "pipeline": ["4", "b5"], "blockedLinks": ["1000"]})"));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(read.problems.empty()) << read.problems.front();
    ASSERT_EQ(read.challenges.size(), 1u);
    const ChallengeGameData& c = *read.challenges[0];
    EXPECT_EQ(c.index, 3);
    EXPECT_EQ(c.GetGameGoal(), GameGoal::REACH_LEVEL);
    // A bare number is a standard card, and a mark before it sets the type: o obstacle, -
    // horizontal stripe, | vertical stripe, h heavy, b bomb. A dot is an empty cell, kept as a
    // standard card of level 0 so that later cells keep their place.
    EXPECT_EQ(c.gameboardCardTypes,
              (std::vector<std::string>{"STANDARD", "OBSTACLE", "STANDARD", "STRIPE_H", "STRIPE_V", "HEAVY"}));
    EXPECT_EQ(c.gameboardBlockLevels, (std::vector<int>{4, 4, 0, 5, 6, 2}));
    ASSERT_EQ(c.pipeline.size(), 2u);
    EXPECT_EQ(c.pipeline[1]->type(), CardType::BOMB);
    EXPECT_EQ(c.pipeline[1]->level, 5);
    auto cards = c.GetGameboardCardsList(read.columns);
    EXPECT_TRUE(cards[0]->GetBlockedSidesData()->top);
    EXPECT_EQ(cards[4]->position(), (engine::Vector2{2, 2}));
}

TEST_F(GameModesTest, ChallengesThatCouldNeverBePlayedAreNamedAndLeftOut) {
    // Fields that are valid on their own. Most cases add a goal value and a board with a single
    // mistake; those that need another goal, name or pipeline spell out the whole entry.
    const std::string ok = R"("index": 1, "name": "A", "goalName": "REACH_LEVEL", "pipeline": ["3"])";
    // Each reason is a part of the expected message. For example, a goal of level 4 is already met
    // by the 4 on the board, and 7 blocks cannot fit into 2 * 3 = 6 cells. Board rows are numbered
    // from 1 in these messages, while entries are numbered from 0.
    struct Case {
        const char* name;
        std::string entry;
        const char* reason;
    } cases[] = {
        {"a board row short", "{" + ok + R"(, "goalValue": 5, "board": ["3 3", "3 3 3"]})", "board row 1 is not 3 cells"},
        {"too few rows", "{" + ok + R"(, "goalValue": 5, "board": ["3 3 3"]})", "board is not 2 rows"},
        {"an unknown card", "{" + ok + R"(, "goalValue": 5, "board": ["3 x3 3", ". . ."]})", "\"x3\" is not a card"},
        {"a level past the end", "{" + ok + R"(, "goalValue": 5, "board": ["3 120 .", ". . ."]})", "\"120\" is not a card"},
        {"a goal met when dealt", "{" + ok + R"(, "goalValue": 4, "board": ["3 4 .", ". . ."]})", "not a level above"},
        {"a goal never tested",
         R"({"index": 1, "name": "A", "goalName": "REACH_SCORE", "goalValue": 5, "pipeline": ["3"], "board": [". . .", ". . ."]})",
         "is not REACH_LEVEL or REACH_BLOCKS_COUNT"},
        {"more blocks than cells",
         R"({"index": 1, "name": "A", "goalName": "REACH_BLOCKS_COUNT", "goalValue": 7, "pipeline": ["3"], "board": [". . .", ". . ."]})",
         "within its cells"},
        {"an empty pipeline",
         R"({"index": 1, "name": "A", "goalName": "REACH_LEVEL", "goalValue": 5, "pipeline": [], "board": [". . .", ". . ."]})",
         "pipeline is not a list"},
        {"an empty cell in the pipeline",
         R"({"index": 1, "name": "A", "goalName": "REACH_LEVEL", "goalValue": 5, "pipeline": ["."], "board": [". . .", ". . ."]})",
         "\".\" is not a card"},
        {"no name", R"({"index": 1, "goalName": "REACH_LEVEL", "goalValue": 5, "pipeline": ["3"], "board": [". . .", ". . ."]})",
         "name is missing"},
        {"not an object", "[1]", "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = ChallengesModel::Read(ListOf(c.entry));
        EXPECT_TRUE(read.challenges.empty());
        // Exactly one problem is reported per rejected entry, so the two searches below look at
        // the right message.
        ASSERT_EQ(read.problems.size(), 1u);
        EXPECT_NE(read.problems[0].find("Challenges[0]: "), std::string::npos) << read.problems[0];
        EXPECT_NE(read.problems[0].find(c.reason), std::string::npos) << read.problems[0];
    }
    // A taken index leaves out the second entry only.
    const std::string entry = "{" + ok + R"(, "goalValue": 5, "board": ["3 . .", ". . ."]})";
    // The same valid entry twice: the first is accepted, which also shows that the shared fields
    // above are sound, and the second collides with its index 1.
    auto twice = ChallengesModel::Read(ListOf(entry + "," + entry));
    EXPECT_EQ(twice.challenges.size(), 1u);
    ASSERT_EQ(twice.problems.size(), 1u);
    EXPECT_NE(twice.problems[0].find("Challenges[1]: index 1 is taken"), std::string::npos);
}

TEST_F(GameModesTest, TheShippedChallengesAllLoad) {
    const auto& list = ChallengesModel::GetChallenges();
    EXPECT_GE(list.size(), 10u);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Challenges"), 0);
    EXPECT_EQ(ChallengesModel::rows() * ChallengesModel::columns(), 16);
}

}  // namespace
