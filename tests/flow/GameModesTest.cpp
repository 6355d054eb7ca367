#include <gtest/gtest.h>

#include "cards/ColorsModel.h"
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
    auto goals = classic.gameGoalsList();
    goals.push_back(GameGoal::REACH_LEVEL);
    EXPECT_EQ(classic.gameGoalsList().size(), 1u) << "each call hands out a new list";
}

TEST_F(GameModesTest, GoalTexts) {
    ChallengeGameData::colorFullName = [](int level) { return "Colour" + std::to_string(level); };
    ChallengeGameData c;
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
    EXPECT_THROW(c.GetGameGoal(), std::invalid_argument);
    ChallengeGameData::colorFullName = nullptr;
}

TEST_F(GameModesTest, ChallengeAndGoalColoursAreThoseOfTheirLevels) {
    ChallengeGameData c;
    c.index = 4;
    c.goalValue = 12;
    ASSERT_TRUE(c.GetCardColor().has_value());
    ASSERT_TRUE(c.GetGoalColor().has_value());
    EXPECT_EQ(*c.GetCardColor(), *ColorsModel::GetCardColorByLevel(4));
    EXPECT_EQ(*c.GetGoalColor(), *ColorsModel::GetCardColorByLevel(12));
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
    c.blockedLinks = {"1000", "0001"};
    auto cards = c.GetGameboardCardsList(4);
    ASSERT_EQ(cards.size(), 8u);
    EXPECT_EQ(cards[5]->position(), (engine::Vector2{2, 2}));
    EXPECT_EQ(cards[5]->type(), CardType::BOMB);
    EXPECT_EQ(cards[5]->level, 6);
    EXPECT_TRUE(cards[0]->GetBlockedSidesData()->top);
    EXPECT_TRUE(cards[1]->GetBlockedSidesData()->left);
    EXPECT_EQ(cards[2]->GetBlockedSidesData()->GetBlockedLinksCount(), 0);
}

}  // namespace
