/*
 * Checks the global game state with its change event, the log of player actions with the counters
 * it drives, and the shared events of ActionsModel. A state change is stored first and announced
 * afterwards, and only if it is a real change. The action methods write to the log and, for placed
 * cards, finished slides and level-ups, also advance the session that GameModel holds at that
 * moment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ActionManager.h"
#include "core/ActionsModel.h"
#include "core/GameStateManager.h"
#include "flow/GameModel.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

class GameStateTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Notes each announced state and also whether currentState already gives it, which tells
        // if the state was stored before the listeners ran.
        GameStateManager::OnGameStateChangedEvent.Add([this](GameState s) {
            heard.push_back(s);
            seenInPlace.push_back(GameStateManager::currentState() == s);
        });
    }
    std::vector<GameState> heard;
    std::vector<bool> seenInPlace;
};

TEST_F(GameStateTest, EveryChangeIsAnnouncedOnceAndRepeatsAreSilent) {
    EXPECT_EQ(GameStateManager::currentState(), GameState::INITIALIZED);
    GameStateManager::ChangeState(GameState::INITIALIZED);
    GameStateManager::ChangeState(GameState::PLAYING);
    GameStateManager::ChangeState(GameState::PLAYING);
    GameStateManager::ChangeState(GameState::GAME_OVER);
    GameStateManager::ChangeState(GameState::PLAYING);
    // PLAYING appears twice because GAME_OVER lies between; the repeated call and the change to
    // the initial state leave no entry.
    EXPECT_EQ(heard, (std::vector<GameState>{GameState::PLAYING, GameState::GAME_OVER, GameState::PLAYING}));
    EXPECT_EQ(seenInPlace, std::vector<bool>(3, true));
}

TEST_F(GameStateTest, ASubscriberMayChangeTheStateAgain) {
    // Like a tutorial step taking over the screen as soon as play starts.
    engine::EventToken token = GameStateManager::OnGameStateChangedEvent.Add([](GameState s) {
        // The fixture's listener was added earlier and hears PLAYING before this one asks for
        // PAUSE, which is why the list below is in that order. The nested call does not loop, as
        // PAUSE doesn't meet the condition.
        if (s == GameState::PLAYING) GameStateManager::ChangeState(GameState::PAUSE);
    });
    GameStateManager::ChangeState(GameState::PLAYING);
    EXPECT_EQ(GameStateManager::currentState(), GameState::PAUSE);
    // Stops here if entries are missing, as the next lines index into the list.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], GameState::PLAYING);
    EXPECT_EQ(heard[1], GameState::PAUSE) << "the nested change is announced before the outer call returns";
    EXPECT_EQ(heard.size(), 2u);

    // With the listener still in place, PLAYING would turn into PAUSE again and the last check
    // would fail.
    GameStateManager::OnGameStateChangedEvent.Remove(token);
    GameStateManager::ChangeState(GameState::PLAYING);
    EXPECT_EQ(GameStateManager::currentState(), GameState::PLAYING);
}

TEST_F(GameStateTest, AValueOutsideTheStatesIsLoggedAndIgnored) {
    GameStateManager::ChangeState(GameState::SLIDING);
    // Removes the entry for SLIDING, so that the list shows only what the bad values cause.
    heard.clear();
    for (int bad : {10, -1, 1000}) {
        GameStateManager::ChangeState(static_cast<GameState>(bad));
        EXPECT_EQ(GameStateManager::currentState(), GameState::SLIDING);
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, "STATE NOT FOUND, PLEASE USE A STATE FROM 'GameStates.STATES'"), 3);
}

class ActionManagerTest : public testsupport::EngineTest {
protected:
    // Asks the model on every call instead of keeping a reference, so it follows a change of
    // session.
    GameSessionData& session() { return *GameModel::gameSession(); }
};

TEST_F(ActionManagerTest, TheLogStartsFromNullAndKeepsOrder) {
    EXPECT_EQ(ActionManager::GetLastAction(), ActionEnum::NULL_) << "nothing logged yet";
    ActionManager::OnPreGame();
    ActionManager::ClearActions();
    // Clearing drops the earlier PREGAME_STARTED but leaves a single NULL_ as the first entry, the
    // same one that heads the full list below.
    EXPECT_EQ(ActionManager::GetLastAction(), ActionEnum::NULL_);
    ActionManager::OnPreGame();
    ActionManager::OnGameStarted();
    ActionManager::OnCardFill(false);
    ActionManager::RegisterAction(ActionEnum::CARD_ERASED);
    ActionManager::OnSlideStarted();
    ActionManager::OnSlideFinished();
    ActionManager::OnBlockLevelUp(1);
    ActionManager::OnGameOver();
    EXPECT_EQ(ActionManager::actionsList(),
              (std::vector<ActionEnum>{ActionEnum::NULL_, ActionEnum::PREGAME_STARTED, ActionEnum::GAME_STARTED,
                                       ActionEnum::CARD_FILL, ActionEnum::CARD_ERASED, ActionEnum::SLIDE_STARTED,
                                       ActionEnum::SLIDE_FINISHED, ActionEnum::CARD_LEVEL_UP,
                                       ActionEnum::GAME_OVER}));
    EXPECT_EQ(ToString(ActionEnum::NULL_), "NULL");
}

TEST_F(ActionManagerTest, EventsAdvanceTheCurrentSessionsCounters) {
    ActionManager::OnCardFill(true);
    ActionManager::OnCardFill(false);
    EXPECT_EQ(session().cardsPlaced, 2) << "initial cards count like any other";

    ActionManager::OnSlideStarted();
    // Only a finished slide counts; starting one adds to the log but not to the counter.
    EXPECT_EQ(session().slidesUsed, 0);
    ActionManager::OnSlideFinished();
    EXPECT_EQ(session().slidesUsed, 1);

    // The best starts at 3: a level-up of 2 leaves it there, 5 raises it, and 4 does not lower it.
    // The count goes up each time regardless.
    struct { int levels; int count; int highest; } levelUps[] = {{2, 1, 3}, {5, 2, 5}, {4, 3, 5}};
    for (const auto& step : levelUps) {
        ActionManager::OnBlockLevelUp(step.levels);
        EXPECT_EQ(session().leveledUpCount, step.count);
        EXPECT_EQ(session().highestLevelUp, step.highest);
    }

    // The counters follow the session the model holds now.
    auto next = std::make_shared<GameSessionData>();
    // Kept before the switch, so that the old session can be checked afterwards: it stays at 2
    // while the new one goes to 1.
    auto previous = GameModel::gameSession();
    GameModel::SetGameSession(next);
    ActionManager::OnCardFill(false);
    EXPECT_EQ(next->cardsPlaced, 1);
    EXPECT_EQ(previous->cardsPlaced, 2);
}

TEST_F(ActionManagerTest, ActionsModelEventsReachTheirListeners) {
    engine::Color got;
    int soundChanges = 0;
    // One event carries a value and the other none. Both listeners have run by the time Invoke
    // returns, so the results can be checked without stepping a frame.
    ActionsModel::OnTopColorChanged.Add([&](engine::Color c) { got = c; });
    ActionsModel::OnSoundSettingsChange.Add([&] { ++soundChanges; });
    ActionsModel::OnTopColorChanged.Invoke(engine::Color(1, 0, 0));
    ActionsModel::OnSoundSettingsChange.Invoke();
    EXPECT_EQ(got, engine::Color(1, 0, 0));
    EXPECT_EQ(soundChanges, 1);
}

}  // namespace
