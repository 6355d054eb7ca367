// Presses, moves and releases on board cells through the headless pointer,
// on the fixed 1/60 s clock: taps, fills, drags and the input that is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ActionManager.h"
#include "core/GameStateManager.h"
#include "engine/Time.h"
#include "flow/GameModel.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using engine::Vector2;
using Pipe = PipeLineController;

namespace {

class CardInputTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
    }
    GameState State() const { return GameStateManager::currentState(); }
};

TEST_F(CardInputTest, ATapOnAnEmptyCellFillsItFromThePipelineWhichAdvances) {
    struct Case {
        CardType type;
        float takesCard;  // seconds before the cell shows the card
        float holds;      // seconds from the tap that the fill holds ANIMATING
    };
    const Case cases[] = {
        {CardType::STANDARD, 0, 0.25f},
        {CardType::OBSTACLE, 0.1f, 0.45f},  // special cards wait, then fade in
        {CardType::STRIPE_H, 0.1f, 0.45f},
    };
    const engine::Vector2 cells[] = {{1, 1}, {3, 1}, {2, 3}};  // apart, so nothing links
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float x = cells[i].x, y = cells[i].y;
        SCOPED_TRACE(ToString(c.type));
        SetPipeline({{6, c.type}, {9, CardType::STANDARD}});
        const int placed = GameModel::gameSession()->cardsPlaced;
        TapCell(x, y);
        // The release, in the frame just stepped, is the tap.
        const double tapped = engine::Time::timeExact();
        if (c.takesCard > 0) {
            EXPECT_EQ(Level(x, y), 0);
            platform.StepSeconds(c.takesCard);
        }
        EXPECT_EQ(Level(x, y), 6);
        EXPECT_EQ(Cell(x, y)->GetData()->type(), c.type);
        platform.StepSeconds(c.holds - (engine::Time::timeExact() - tapped) - 0.02);
        EXPECT_EQ(State(), GameState::ANIMATING);
        platform.StepSeconds(0.05);
        EXPECT_EQ(State(), GameState::PLAYING);
        platform.StepSeconds(0.6);
        ASSERT_EQ(Pipe::GetDataList()->size(), 1u);
        EXPECT_EQ(Pipe::GetDataList()->front()->level, 9);
        EXPECT_EQ(GameModel::gameSession()->cardsPlaced, placed + 1);
        EXPECT_EQ(Cell(x, y)->GetState(), CardElementState::PASSIVE);
    }
}

TEST_F(CardInputTest, TapOrNoTapByHoldTimeAndLastStep) {
    struct Case {
        const char* name;
        int holdFrames;
        Vector2 releaseOffset;  // from the press, with no move in between
        bool fills;
    };
    const Case cases[] = {
        {"quick tap", 1, {0, 0}, true},
        {"held 2 s", 120, {0, 0}, true},
        {"last step 39", 1, {39, 0}, true},
        {"last step 40", 1, {40, 0}, false},
        {"last step 40 upwards", 1, {0, 40}, false},
    };
    // Cells apart from each other, so no fill links to an earlier one.
    const Vector2 cells[] = {{1, 2}, {3, 2}, {1, 4}, {3, 4}, {2, 3}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float x = cells[i].x, y = cells[i].y;
        SCOPED_TRACE(c.name);
        SetPipeline({{6, CardType::STANDARD}, {7, CardType::STANDARD}});
        Vector2 p = ScreenPoint(x, y);
        platform.Press(p);
        platform.StepFrames(c.holdFrames);
        platform.Release(p + c.releaseOffset);
        platform.StepSeconds(0.5);
        EXPECT_EQ(Level(x, y), c.fills ? 6 : 0);
        EXPECT_EQ(Pipe::GetDataList()->size(), c.fills ? 1u : 2u);
        EXPECT_EQ(State(), GameState::PLAYING);
    }
}

TEST_F(CardInputTest, ADragStartsASlideOnlyAfterTheDelayAndBeyondTheStep) {
    struct Case {
        const char* name;
        bool fullBoard;
        int delayFrames;
        float step;
        bool slides;
    };
    const Case cases[] = {
        {"8 after 0.067 s", false, 4, 8, true},
        {"8 within 0.05 s", false, 2, 8, false},
        {"7 after 0.067 s", false, 4, 7, false},
        {"full board", true, 4, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        SetPipeline({{9, CardType::STANDARD}});
        // A checkerboard of two levels: no two neighbours alike.
        for (float y = 1; y <= 4; ++y)
            for (float x = 1; x <= 4; ++x)
                if (c.fullBoard || y == 2) Put(x, y, 10 + int(x + y) % 2);
        Refresh();
        const int before = Level(2, 2);
        Vector2 p = ScreenPoint(2, 2);
        platform.Press(p);
        platform.StepFrames(c.delayFrames);
        platform.Move(p + Vector2{c.step, 0});
        platform.StepFrame();
        EXPECT_EQ(State() == GameState::SLIDING, c.slides);
        EXPECT_EQ(board().isSliding, c.slides);
        // Whatever the drag did, its release is no tap: nothing is filled or merged.
        const int placed = GameModel::gameSession()->cardsPlaced;
        platform.Release(p + Vector2{c.step, 0});
        platform.StepSeconds(0.8);
        EXPECT_EQ(GameModel::gameSession()->cardsPlaced, placed);
        EXPECT_EQ(Level(2, 2), before);
        EXPECT_EQ(Pipe::GetDataList()->size(), 1u);
        EXPECT_EQ(State(), GameState::PLAYING);
        EXPECT_FALSE(board().isSliding);
    }
}

TEST_F(CardInputTest, InputOutsidePlayIsIgnored) {
    SetPipeline({{6, CardType::STANDARD}, {7, CardType::STANDARD}});
    for (GameState s : {GameState::ANIMATING, GameState::PAUSE, GameState::SLIDING, GameState::PRE_GAME_OVER,
                        GameState::GAME_OVER, GameState::LOADING_GAME_DATA}) {
        SCOPED_TRACE(ToString(s));
        GameStateManager::ChangeState(s);
        TapCell(1, 1);
        // A press refused in that state is not kept for a later release either.
        platform.Press(ScreenPoint(1, 1));
        platform.StepFrame();
        GameStateManager::ChangeState(GameState::PLAYING);
        platform.Release(ScreenPoint(1, 1));
        platform.StepSeconds(0.5);
        EXPECT_EQ(Level(1, 1), 0);
        EXPECT_EQ(Pipe::GetDataList()->size(), 2u);
    }
    // A release with no press at all.
    platform.Release(ScreenPoint(1, 1));
    platform.StepSeconds(0.5);
    EXPECT_EQ(Level(1, 1), 0);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

TEST_F(CardInputTest, TapsOnSpecialCardsReplaceDescribeOrDoNothing) {
    struct Case {
        const char* name;
        CardType boardType;
        int boardLevel;
        CardType currentType;
        CardType expectedType;  // of the tapped card afterwards
        int expectedLevel;
        int dialogs;
    };
    const Case cases[] = {
        {"obstacle of the current level is replaced", CardType::OBSTACLE, 5, CardType::STANDARD, CardType::STANDARD, 5, 0},
        {"heavy of the current level is replaced", CardType::HEAVY, 5, CardType::STANDARD, CardType::STANDARD, 5, 0},
        {"stripe of the current level is replaced", CardType::STRIPE_V, 5, CardType::STANDARD, CardType::STANDARD, 5, 0},
        {"obstacle of another level is described", CardType::OBSTACLE, 4, CardType::STANDARD, CardType::OBSTACLE, 4, 1},
        {"obstacle on an obstacle does nothing", CardType::OBSTACLE, 5, CardType::OBSTACLE, CardType::OBSTACLE, 5, 0},
        {"a plain card does nothing", CardType::STANDARD, 5, CardType::STANDARD, CardType::STANDARD, 5, 0},
    };
    std::vector<std::shared_ptr<CardData>> described;
    board().hooks.showCardTypeDialog = [&](std::shared_ptr<CardData> card) { described.push_back(card); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        described.clear();
        SetPipeline({{5, c.currentType}, {8, CardType::STANDARD}});
        Put(1, 1, c.boardLevel, c.boardType);
        Refresh();
        TapCell(1, 1);
        platform.StepSeconds(0.6);
        EXPECT_EQ(Cell(1, 1)->GetData()->type(), c.expectedType);
        EXPECT_EQ(Level(1, 1), c.expectedLevel);
        ASSERT_EQ(int(described.size()), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(described[0]->type(), c.boardType);
        }
        // An explanation pauses the game, like one asked for from the pipeline.
        EXPECT_EQ(GameStateManager::currentState(), c.dialogs ? GameState::PAUSE : GameState::PLAYING);
        GameStateManager::ChangeState(GameState::PLAYING);  // as the dialog's close button does
    }
}

TEST_F(CardInputTest, TappingAPipelineCardDescribesItAndPauses) {
    SetPipeline({{5, CardType::BOMB}, {8, CardType::STANDARD}});
    std::vector<std::shared_ptr<CardData>> described;
    // A queued card is explained by the queue it waits in.
    pipeline().hooks.showCardTypeDialog = [&](std::shared_ptr<CardData> card) { described.push_back(card); };
    platform.Tap(Pipe::elementsList.at(0)->gameObject()->position().xy());
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0]->type(), CardType::BOMB);
    EXPECT_EQ(GameStateManager::currentState(), GameState::PAUSE);
}

}  // namespace
