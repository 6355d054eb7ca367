// The evaluation after a move and the sequences that end a game, driven by
// taps on the headless board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using engine::Vector2;
using engine::Vector3;

namespace {

class EvaluationTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
    }
    // Every cell but (4, 4) filled with plain cards of levels 1 .. 5 that never
    // match a neighbour; a tap on (4, 4) then fills the board.
    void FillAllButTheLastCell() {
        for (float y = 1; y <= 4; ++y)
            for (float x = 1; x <= 4; ++x)
                if (x != 4 || y != 4) Put(x, y, 1 + int(x + 2 * y) % 5);
    }
    GameState State() const { return GameStateManager::currentState(); }
    bool RunUntil(GameState wanted, double seconds = 10) {
        for (int i = 0; i < seconds * 60 && State() != wanted; ++i) platform.StepFrame();
        return State() == wanted;
    }
};

TEST_F(EvaluationTest, AFullBoardEndsTheGameOnlyWhenNothingCanBePlacedOrMerged) {
    struct Case {
        const char* name;
        int specialLevel;  // of the special card at (1, 1); 0 for none
        CardType specialType;
        bool activePair;    // (1, 2) and (2, 2) share a level
        std::vector<std::pair<int, CardType>> next;  // the pipeline after the last fill
        bool over;
    };
    const Case cases[] = {
        {"obstacle of the card's level", 5, CardType::OBSTACLE, false, {{5, CardType::STANDARD}}, false},
        {"obstacle of another level", 4, CardType::OBSTACLE, false, {{5, CardType::STANDARD}}, true},
        {"a bomb counts like a plain card", 5, CardType::OBSTACLE, false, {{5, CardType::BOMB}}, false},
        // As a tap would: a special card takes the place of another type of its level ...
        {"a heavy card on an obstacle of its level", 5, CardType::OBSTACLE, false, {{5, CardType::HEAVY}}, false},
        {"a stripe on a heavy card of its level", 5, CardType::HEAVY, false, {{5, CardType::STRIPE_H}}, false},
        // ... but never of its own type.
        {"a heavy card on a heavy card", 5, CardType::HEAVY, false, {{5, CardType::HEAVY}}, true},
        {"one active pair", 0, CardType::NULL_, true, {{5, CardType::STANDARD}}, false},
        {"an empty pipeline", 0, CardType::NULL_, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        std::vector<std::pair<int, CardType>> queue{{9, CardType::STANDARD}};
        queue.insert(queue.end(), c.next.begin(), c.next.end());
        SetPipeline(queue);
        FillAllButTheLastCell();
        if (c.specialLevel) Put(1, 1, c.specialLevel, c.specialType);
        if (c.activePair) {
            Put(1, 2, 7);
            Put(2, 2, 7);
        }
        Refresh();
        TapCell(4, 4);
        platform.StepSeconds(0.4);
        EXPECT_EQ(State(), c.over ? GameState::PRE_GAME_OVER : GameState::PLAYING);
    }
}

TEST_F(EvaluationTest, TwoEvaluationsFindingTheEndStartOneSequence) {
    int pre = 0, over = 0;
    // The flow's hooks here only count, so the state cannot be what stops a second start.
    board().hooks.preGameOver = [&] { ++pre; };
    board().hooks.gameOver = [&](bool goal) {
        EXPECT_FALSE(goal);
        ++over;
    };
    SetPipeline({{9, CardType::STANDARD}});
    FillAllButTheLastCell();
    Put(4, 4, 9);
    board().CheckBoard(true, false, true);
    board().CheckBoard(true, false, true);
    platform.StepSeconds(5);
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(over, 1);
}

TEST_F(EvaluationTest, ALostGameWipesTheBoardAroundTheTopCardAndEnlargesIt) {
    struct Case {
        UpgradeEffect upgrade;
        int shownLevel;
    };
    for (Case c : {Case{UpgradeEffect::NoEffect, 9}, Case{UpgradeEffect::ExtraLevelsAtGameOver, 11}}) {
        SCOPED_TRACE(ToString(c.upgrade));
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        GameModel::GetPlayerData()->selectedUpgrade = c.upgrade;
        std::vector<std::shared_ptr<CardData>> announced;
        board().hooks.announceTopColor = [&](std::shared_ptr<CardData> card) { announced.push_back(card); };
        SetPipeline({{8, CardType::STANDARD}, {6, CardType::STANDARD}});
        FillAllButTheLastCell();
        Put(2, 2, 9);  // the top card
        Refresh();
        TapCell(4, 4);
        ASSERT_TRUE(RunUntil(GameState::PRE_GAME_OVER));
        // The first wave, the top card's neighbours, after 0.2 s; the far corner later.
        platform.StepSeconds(0.2);
        EXPECT_EQ(Level(2, 1), 0);
        EXPECT_EQ(Level(3, 2), 0);
        EXPECT_NE(Level(4, 4), 0);
        ASSERT_TRUE(RunUntil(GameState::GAME_OVER));

        for (auto& ref : board().elementsList) {
            if (ref.get() == Cell(2, 2)) continue;
            EXPECT_EQ(ref->GetData()->level, 0) << ref->GetData()->ToString();
        }
        for (auto& ref : PipeLineController::elementsList) EXPECT_EQ(ref->GetData()->level, 0);
        EXPECT_EQ(Level(2, 2), c.shownLevel);
        engine::SceneObject* top = Cell(2, 2)->gameObject();
        EXPECT_EQ(top->localPosition().xy(), Vector2(0, 164));
        EXPECT_EQ(top->rectSize(), Vector2(300, 400));
        auto session = GameModel::gameSession();
        if (c.upgrade == UpgradeEffect::ExtraLevelsAtGameOver) {
            EXPECT_EQ(session->level, 11);
            EXPECT_EQ(session->allTimeHighestLevel, 11);
            ASSERT_EQ(announced.size(), 1u);
            EXPECT_EQ(announced[0]->level, 11);
        } else {
            EXPECT_TRUE(announced.empty());
        }
    }
}

TEST_F(EvaluationTest, AChallengeGoalEndsThroughTheGoalSequenceAndSkipsTheGameOverTest) {
    struct Case {
        int goalValue;
        bool goalReached;
    };
    for (Case c : {Case{10, true}, Case{11, false}}) {
        SCOPED_TRACE(c.goalValue);
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        auto challenge = std::make_shared<ChallengeGameData>();
        challenge->goalName = "REACH_BLOCKS_COUNT";
        challenge->goalValue = c.goalValue;
        GameModel::SetGameModeData(challenge);
        // The highest level allowed: the out-of-moves test would end the game.
        GameModel::gameSession()->level = 120;
        SetPipeline({{9, CardType::STANDARD}, {8, CardType::STANDARD}});
        for (float x = 1; x <= 4; ++x)
            for (float y = 1; y <= 2; ++y) Put(x, y, 1 + int(x + 2 * y) % 5);
        Put(1, 4, 7);
        Refresh();
        TapCell(3, 4);  // the tenth card
        ASSERT_TRUE(RunUntil(GameState::PRE_GAME_OVER));
        ASSERT_TRUE(RunUntil(GameState::GAME_OVER));
        platform.StepSeconds(0.1);  // the shrink's length
        // The goal sequence shrinks the cards away and keeps them; the lost
        // game's sequence would have wiped them.
        EXPECT_EQ(Level(1, 1), c.goalReached ? 4 : 0);
        EXPECT_EQ(Cell(1, 1)->gameObject()->localScale.x == 0, c.goalReached);
        EXPECT_EQ(Level(3, 4), 9);  // the top card stays either way
    }
}

TEST_F(EvaluationTest, EachModeRefreshesSavesAndReportsItsOwnWay) {
    struct Case {
        std::shared_ptr<IGameModeData> mode;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {std::make_shared<ClassicGameMode>(), {"updateSession 1", "updateUI", "saveGame"}},
        {std::make_shared<TimeTrialGameMode>(), {"updateSession 1", "updateUI", "saveGame"}},
        {std::make_shared<TutorialGameMode>(), {"updateSession 1", "announceTopColor", "tutorialBoardChecked"}},
        {std::make_shared<ChallengeGameData>(), {"updateSession 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.mode->mode()));
        GameModel::SetGameModeData(c.mode);
        std::vector<std::string> calls;
        board().hooks.updateSession = [&](bool dispatch) { calls.push_back(std::string("updateSession ") + (dispatch ? "1" : "0")); };
        board().hooks.updateUI = [&](bool sound, bool wait) {
            EXPECT_TRUE(sound && wait);
            calls.push_back("updateUI");
        };
        board().hooks.saveGame = [&] { calls.push_back("saveGame"); };
        board().hooks.announceTopColor = [&](std::shared_ptr<CardData>) { calls.push_back("announceTopColor"); };
        board().hooks.tutorialBoardChecked = [&] { calls.push_back("tutorialBoardChecked"); };
        SetPipeline({{9, CardType::STANDARD}, {8, CardType::STANDARD}});
        for (auto& ref : board().elementsList) ref->SetData(std::make_shared<CardData>(ref->GetData()->x, ref->GetData()->y, 0));
        TapCell(2, 2);
        platform.StepSeconds(0.5);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(EvaluationTest, TheTutorialWipesAFullBoardAndShowsItAgainWithoutEndingTheGame) {
    GameModel::SetGameModeData(std::make_shared<TutorialGameMode>());
    SetPipeline({{9, CardType::STANDARD}, {8, CardType::STANDARD}});
    FillAllButTheLastCell();
    Refresh();
    TapCell(4, 4);
    platform.StepSeconds(3);
    EXPECT_TRUE(board().GetFilledCardsList().empty());  // the top card too
    EXPECT_EQ(State(), GameState::PLAYING);
    for (auto& ref : board().elementsList) EXPECT_EQ(ref->parts().emptyBackgroundImage->fillAmount, 1);
}

TEST_F(EvaluationTest, AfterALostGameEveryCellReturnsToItsSize) {
    SetPipeline({{8, CardType::STANDARD}, {6, CardType::STANDARD}});
    FillAllButTheLastCell();
    Put(2, 2, 9);  // the top card, four waves from the far corner
    Refresh();
    const Vector2 background = Cell(1, 1)->parts().background->rectSize();
    TapCell(4, 4);
    ASSERT_TRUE(RunUntil(GameState::PRE_GAME_OVER));
    // 0.2 s, five waves 0.15 s apart and the last wave's own beat, the 0.5 s enlargement.
    int frames = 0;
    for (; frames < 600 && State() != GameState::GAME_OVER; ++frames) platform.StepFrame();
    EXPECT_NEAR(frames / 60.0, 0.2 + 6 * 0.15 + 0.5, 2.0 / 60);

    // The next game empties the grid, and every cell is a card again.
    RunToEnd(board().StartRoutine(board().PopulateBoard()));
    for (auto& ref : board().elementsList) {
        EXPECT_EQ(ref->gameObject()->rectSize(), board().cardSize);
        EXPECT_EQ(ref->parts().background->rectSize(), background) << ref->GetData()->ToString();
    }
}

}  // namespace
