// Merges, the ring-by-ring chain erase, stripes, obstacles and bombs, played
// by taps on the headless board.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "flow/GameModel.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;

namespace {

class ChainTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
        SetPipeline({{2, CardType::STANDARD}, {2, CardType::STANDARD}});
    }
    CardElementState StateAt(float x, float y) { return Cell(x, y)->GetState(); }
};

TEST_F(ChainTest, TwoAdjacentCardsMergeIntoTheTappedOne) {
    for (bool tapLeft : {true, false}) {
        SCOPED_TRACE(tapLeft ? "left" : "right");
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        Put(2, 2, 5);
        Put(3, 2, 5);
        Refresh();
        ASSERT_EQ(StateAt(2, 2), CardElementState::ACTIVE);
        const float tapped = tapLeft ? 2 : 3, other = tapLeft ? 3 : 2;
        TapCell(tapped, 2);
        platform.StepSeconds(0.3);
        EXPECT_EQ(Level(tapped, 2), 6);
        EXPECT_EQ(Level(other, 2), 0);
        EXPECT_EQ(StateAt(other, 2), CardElementState::EMPTY);
        EXPECT_EQ(StateAt(tapped, 2), CardElementState::PASSIVE);
        EXPECT_EQ(GameModel::gameSession()->level, 6);  // the session's highest level follows
    }
}

TEST_F(ChainTest, AnLShapedChainOfFourGainsThreeLevelsErasedRingByRing) {
    // (1,1) tapped; the chain runs right along row 1, then down at x = 3.
    Put(1, 1, 5);
    Put(2, 1, 5);
    Put(3, 1, 5);
    Put(3, 2, 5);
    Put(4, 1, 5, CardType::OBSTACLE);  // same level, never part of it
    Refresh();
    const int allTime = GameModel::gameSession()->allTimeHighestLevel;
    TapCell(1, 1);  // the merge ran at the release, one frame ago
    EXPECT_EQ(Level(1, 1), 8);
    EXPECT_EQ(Level(2, 1), 0);
    EXPECT_EQ(Level(3, 1), 5);
    platform.StepSeconds(0.13);
    EXPECT_EQ(Level(3, 1), 5);
    platform.StepSeconds(0.03);  // 0.15 s after the first ring, and a frame
    EXPECT_EQ(Level(3, 1), 0);
    EXPECT_EQ(Level(3, 2), 5);
    platform.StepSeconds(0.15);
    EXPECT_EQ(Level(3, 2), 0);
    EXPECT_EQ(Level(4, 1), 5);
    EXPECT_EQ(Cell(4, 1)->GetData()->type(), CardType::OBSTACLE);
    EXPECT_EQ(GameModel::gameSession()->level, 8);
    EXPECT_EQ(GameModel::gameSession()->allTimeHighestLevel, std::max(allTime, 8));
    EXPECT_EQ(GameModel::gameSession()->highestLevelUp, 3);
}

TEST_F(ChainTest, StripesLinkOnlyAcrossTheirAxis) {
    struct Case {
        CardType stripe;
        bool neighboursInRow;  // plain cards left and right, else above and below
        CardElementState expected;
    };
    const Case cases[] = {
        {CardType::STRIPE_H, true, CardElementState::PASSIVE},
        {CardType::STRIPE_H, false, CardElementState::ACTIVE},
        {CardType::STRIPE_V, true, CardElementState::ACTIVE},
        {CardType::STRIPE_V, false, CardElementState::PASSIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.stripe) + (c.neighboursInRow ? " in a row" : " in a column"));
        for (auto& ref : board().elementsList) ref->SetData(std::make_shared<CardData>(ref->GetData()->x, ref->GetData()->y, 0));
        Put(2, 2, 5, c.stripe);
        if (c.neighboursInRow) {
            Put(1, 2, 5);
            Put(3, 2, 5);
        } else {
            Put(2, 1, 5);
            Put(2, 3, 5);
        }
        Refresh();
        EXPECT_EQ(StateAt(2, 2), c.expected);
        if (c.expected != CardElementState::ACTIVE) continue;
        // The merged stripe becomes a plain card.
        TapCell(2, 2);
        platform.StepSeconds(0.3);
        EXPECT_EQ(Level(2, 2), 7);
        EXPECT_EQ(Cell(2, 2)->GetData()->type(), CardType::STANDARD);
    }
}

TEST_F(ChainTest, ABombRecoloursItsFilledNeighboursOnlyAndTheyChain) {
    SetPipeline({{4, CardType::BOMB}, {2, CardType::STANDARD}});
    Put(1, 2, 7, CardType::OBSTACLE);  // left of the drop
    Put(4, 4, 9);                       // far away, untouched
    TapCell(2, 2);
    platform.StepSeconds(0.2);
    EXPECT_EQ(Cell(2, 2)->GetData()->type(), CardType::STANDARD);
    EXPECT_EQ(Cell(1, 2)->GetData()->type(), CardType::STANDARD);
    EXPECT_EQ(Level(1, 2), 4);
    for (auto [x, y] : {std::pair{2.0f, 1.0f}, {3.0f, 2.0f}, {2.0f, 3.0f}}) EXPECT_EQ(Level(x, y), 0);
    EXPECT_EQ(Level(4, 4), 9);
    EXPECT_EQ(StateAt(2, 2), CardElementState::ACTIVE);
    EXPECT_EQ(StateAt(1, 2), CardElementState::ACTIVE);
    // The bomb and its recolouring count as one placed card.
    EXPECT_EQ(GameModel::gameSession()->cardsPlaced, 1);
}

}  // namespace
