/*
 * Runs the card queue in stepped time and checks its data list, its cells and its scene objects
 * against each other. A queue is filled by the creation routine or by LoadSavedData, its front
 * card is taken with GrabCurrentBlockData, and the rest follows on timers: 0.15 s after the first
 * card, 0.25 s from a grab to the move up, then 0.5 s to the reveal check. A frame is 1/60 s, so
 * many steps stop one frame short of a timer and then cross it. The queue is static state of
 * PipeLineController, shared by whatever a test does in turn.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "cards/CardGenerationModel.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/Random.h"
#include "flow/GameModel.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using engine::Vector3;
using Pipe = PipeLineController;

namespace {

class PipeLineTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        Populate();
        // A fixed seed makes the random cards the same on every run.
        engine::Random::InitState(77);
    }
    GameSessionData& session() { return *GameModel::gameSession(); }
    engine::SceneObject* Element(std::size_t i) { return Pipe::elementsList.at(i)->gameObject(); }
    // Reads the data list, not the cells, which hold copies of their own.
    std::vector<int> Levels() {
        std::vector<int> out;
        for (auto& c : *Pipe::GetDataList()) out.push_back(c->level);
        return out;
    }
    // Returns once the whole routine is over, so both cards are in place; tests that look at the
    // steps between start the routine themselves.
    engine::RoutineHandle CreateAndWait() {
        auto h = pipeline().StartRoutine(pipeline().CreateInitialElementsRoutine());
        RunToEnd(h);
        return h;
    }
};

TEST_F(PipeLineTest, NewGameStartsWithTheSessionLevelThenARandomCard) {
    session().level = 30;  // window 22 .. 29: a random card never has level 30
    auto h = pipeline().StartRoutine(pipeline().CreateInitialElementsRoutine());
    // No frame has been stepped yet: starting the routine already runs it up to its first wait.
    ASSERT_EQ(Pipe::GetDataList()->size(), 1u);
    EXPECT_EQ(Pipe::GetDataList()->front()->level, 30);
    // A lone card outside challenges heads for the back slot (its depth is
    // set at once, the glide takes 0.2 s; the slots test checks where it ends).
    platform.StepFrames(2);
    EXPECT_EQ(Element(0)->localPosition().z, 1);
    EXPECT_GT(Element(0)->localScale.x, 0);

    // Together with the two frames above this passes the 0.15 s wait, so the second card is in.
    platform.StepSeconds(0.15);
    ASSERT_EQ(Pipe::GetDataList()->size(), 2u);
    EXPECT_NE(Pipe::GetDataList()->at(1)->level, 30);
    RunToEnd(h);
    EXPECT_TRUE(Pipe::initialElementsCreated);
    EXPECT_EQ(Pipe::elementsList.size(), 2u);
    EXPECT_EQ(scene->pipelineHolder->childCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* cell = Pipe::elementsList[i].get();
        EXPECT_EQ(cell->GetState(), CardElementState::PREPARING);
        EXPECT_EQ(cell->GetData()->level, Pipe::GetDataList()->at(i)->level);
        EXPECT_NE(cell->GetData(), Pipe::GetDataList()->at(i));  // the cell keeps a copy
    }
}

TEST_F(PipeLineTest, SlotsPlaceTheCurrentCardInFrontAndTheNextSmallerBehind) {
    struct Case {
        const char* name;
        GameMode mode;
        int cards;
        std::vector<Vector3> positions, scales;
    };
    // The waiting card is drawn at 0.65 of the front size, 0.7 * 0.65 = 0.455, and a third one
    // shares its slot at scale zero until it moves up. A lone classic card keeps the full size
    // although it stands in the back slot.
    const Case cases[] = {
        {"two cards", GameMode::CLASSIC, 2, {{0, -50, -2}, {0, 100, 1}}, {{0.7f, 0.7f, 0.02f}, {0.455f, 0.455f, 0.02f}}},
        {"three cards", GameMode::CLASSIC, 3, {{0, -50, -2}, {0, 100, 1}, {0, 100, 1}},
         {{0.7f, 0.7f, 0.02f}, {0.455f, 0.455f, 0.02f}, {0, 0, 0}}},
        {"lone card", GameMode::CLASSIC, 1, {{0, 100, 1}}, {{0.7f, 0.7f, 0.02f}}},
        {"lone card in a challenge", GameMode::CHALLENGE, 1, {{0, -50, -2}}, {{0.7f, 0.7f, 0.02f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session().SetGameMode(c.mode);
        std::vector<std::pair<int, CardType>> cards(std::size_t(c.cards), {5, CardType::STANDARD});
        // Each load replaces the queue of the case before, so the counts below also show that
        // going from three cards to one leaves no cells over.
        Pipe::LoadSavedData(Cards(cards));
        // Long enough for the 0.15 s wait and the 0.2 s glide after it, so the positions read
        // below are final.
        platform.StepSeconds(0.5);
        ASSERT_EQ(Pipe::elementsList.size(), std::size_t(c.cards));
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            Vector3 p = Element(i)->localPosition();
            EXPECT_FLOAT_EQ(p.x, c.positions[i].x);
            EXPECT_FLOAT_EQ(p.y, c.positions[i].y);
            EXPECT_FLOAT_EQ(p.z, c.positions[i].z);
            EXPECT_FLOAT_EQ(Element(i)->localScale.x, c.scales[i].x);
            EXPECT_FLOAT_EQ(Element(i)->localScale.y, c.scales[i].y);
            EXPECT_FLOAT_EQ(Element(i)->localScale.z, c.scales[i].z);
        }
        // The newest card is drawn behind the others.
        EXPECT_EQ(scene->pipelineHolder->GetChild(0), Element(std::size_t(c.cards - 1)));
    }
}

TEST_F(PipeLineTest, GrabHandsOverTheCellsCardAndAdvancesAfterAQuarterSecond) {
    CreateAndWait();
    auto first = Pipe::GetDataList()->at(0);
    auto second = Pipe::GetDataList()->at(1);
    // A handle to the cell, which compares equal to nullptr once the object is destroyed; the
    // check after the move up relies on that.
    auto frontCell = Pipe::elementsList[0];
    int revealChecks = 0;
    // Answering true keeps the dialog and its pause out of this test, while the counter shows when
    // the question is asked.
    pipeline().hooks.isCardTypeRevealed = [&](CardType) {
        ++revealChecks;
        return true;
    };

    auto grabbed = Pipe::GrabCurrentBlockData(false);
    EXPECT_EQ(grabbed, frontCell->GetData());
    // 14 frames are 0.233 s, just short of the 0.25 s at which the queue moves.
    platform.StepFrames(14);
    EXPECT_EQ(Pipe::GetDataList()->at(0), first);  // still the grabbed card

    platform.StepFrame();  // 0.25 s: the queue moves up and a new card joins
    ASSERT_EQ(Pipe::GetDataList()->size(), 2u);
    EXPECT_EQ(Pipe::GetDataList()->at(0), second);
    EXPECT_NE(Pipe::GetDataList()->at(1), first);
    EXPECT_EQ(frontCell, nullptr);  // its object is gone
    EXPECT_EQ(Pipe::elementsList.size(), 2u);

    // The reveal check waits 0.5 s more; the new front card is not asked about if plain.
    auto current = Pipe::GetCopyOfCurrentCardData();
    // 29 frames are 0.483 s; the thirtieth completes the half second.
    platform.StepFrames(29);
    EXPECT_EQ(revealChecks, 0);
    platform.StepFrame();
    // The card now in front was drawn at random, so the expected count depends on its type.
    EXPECT_EQ(revealChecks, current->type() == CardType::STANDARD ? 0 : 1);
    EXPECT_EQ(Element(0)->localPosition().y, -50);  // glided to the front by now
}

TEST_F(PipeLineTest, RestoreWaitsAfterTheFirstCardOnly) {
    struct Case {
        int cards;
    };
    for (Case c : {Case{2}, Case{3}}) {
        SCOPED_TRACE(c.cards);
        logs.clear();
        // The round before leaves this true; lowering it means that the true seen at the end comes
        // from this restore.
        Pipe::initialElementsCreated = false;
        std::vector<std::pair<int, CardType>> cards(std::size_t(c.cards), {4, CardType::STANDARD});
        auto saved = Cards(cards);
        Pipe::LoadSavedData(saved);
        EXPECT_EQ(CountLogs(engine::LogLevel::Info, "Load saved data: " + std::to_string(c.cards)), 1);
        EXPECT_EQ(Pipe::GetDataList()->size(), 1u);
        EXPECT_FALSE(Pipe::initialElementsCreated);
        // Eight frames are 0.133 s and the ninth reaches 0.15 s. With three cards the last comes
        // in that same frame, not after a second wait.
        platform.StepFrames(8);
        EXPECT_EQ(Pipe::GetDataList()->size(), 1u);
        platform.StepFrame();  // 0.15 s
        // All the rest arrive at once and the restore is over.
        EXPECT_EQ(Pipe::GetDataList()->size(), std::size_t(c.cards));
        EXPECT_TRUE(Pipe::initialElementsCreated);
        // The saved records themselves make up the list.
        EXPECT_EQ(Pipe::GetDataList()->at(0), saved->at(0));
    }
}

TEST_F(PipeLineTest, ASecondGameErasesAndRegeneratesBothCardsInPlace) {
    session().level = 30;
    CreateAndWait();
    // The addresses are kept to prove that the second game reuses the same objects rather than
    // building new ones.
    std::vector<engine::SceneObject*> objects{Element(0), Element(1)};
    auto list = Pipe::GetDataList();

    auto again = pipeline().StartRoutine(pipeline().CreateInitialElementsRoutine());
    // Erased one by one, 0.15 s apart, before anything new comes.
    EXPECT_EQ(Pipe::elementsList[0]->GetData()->level, 0);
    EXPECT_NE(Pipe::elementsList[1]->GetData()->level, 0);
    // The first cell was blanked as the routine started, the second only after the 0.15 s wait.
    // Level 0 marks a blank cell.
    platform.StepSeconds(0.16);
    EXPECT_EQ(Pipe::elementsList[1]->GetData()->level, 0);
    RunToEnd(again);

    EXPECT_EQ(Pipe::GetDataList(), list);
    ASSERT_EQ(Pipe::GetDataList()->size(), 2u);
    EXPECT_EQ((std::vector<engine::SceneObject*>{Element(0), Element(1)}), objects);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* cell = Pipe::elementsList[i].get();
        EXPECT_EQ(cell->GetState(), CardElementState::PREPARING);
        EXPECT_EQ(cell->GetData()->level, Pipe::GetDataList()->at(i)->level);
        // The session level is still 30, yet both new cards come from the random window 22 .. 29:
        // only a game that starts with no cells puts the session level in front.
        EXPECT_NE(Pipe::GetDataList()->at(i)->level, 30);
        EXPECT_GE(Pipe::GetDataList()->at(i)->level, 22);
    }
}

TEST_F(PipeLineTest, SpecialCardsAreExplainedOnceEachOutsideInitialLoads) {
    std::set<CardType> revealed;
    std::map<CardType, int> dialogs;
    // The two hooks share one set, so a type marked as revealed is known at the next check, as a
    // stored setting would be.
    pipeline().hooks.isCardTypeRevealed = [&](CardType t) { return revealed.count(t) > 0; };
    pipeline().hooks.setCardTypeRevealed = [&](CardType t) { revealed.insert(t); };
    pipeline().hooks.showCardTypeDialog = [&](std::shared_ptr<CardData> card) { ++dialogs[card->type()]; };
    // A predefined queue takes no random cards, which keeps the order below exact: seven cards and
    // six grabs leave one.
    Pipe::SetPipelineType(PipelineType::PREDEFINED);
    Pipe::LoadSavedData(Cards({{3, CardType::STANDARD},
                               {3, CardType::OBSTACLE},   // arrives during an initial load: not explained
                               {4, CardType::STANDARD},
                               {4, CardType::OBSTACLE},
                               {5, CardType::OBSTACLE},
                               {5, CardType::BOMB},
                               {6, CardType::STANDARD}}));
    platform.StepSeconds(0.2);
    // Each entry is one grab, judged by the card it brings to the front. The third brings an
    // obstacle and pauses, the fourth another obstacle that is known by then, the fifth the bomb,
    // which pauses again.
    const bool initialLoads[] = {true, false, false, false, false, false};
    std::vector<GameState> states;
    for (bool initialLoad : initialLoads) {
        // An explanation leaves the game in PAUSE, so each round has to start from PLAYING for its
        // own result to show.
        GameStateManager::ChangeState(GameState::PLAYING);
        ASSERT_NE(Pipe::GrabCurrentBlockData(initialLoad), nullptr);
        // The move up at 0.25 s and the reveal check 0.5 s later add up to 0.75 s, so both are
        // done by now.
        platform.StepSeconds(0.8);
        states.push_back(GameStateManager::currentState());
    }
    EXPECT_EQ(dialogs, (std::map<CardType, int>{{CardType::OBSTACLE, 1}, {CardType::BOMB, 1}}));
    EXPECT_EQ(states, (std::vector<GameState>{GameState::PLAYING, GameState::PLAYING, GameState::PAUSE,
                                              GameState::PLAYING, GameState::PAUSE, GameState::PLAYING}));
    // A predefined queue runs dry instead of refilling.
    EXPECT_EQ(Pipe::GetDataList()->size(), 1u);
    GameStateManager::ChangeState(GameState::PLAYING);
    Pipe::GrabCurrentBlockData(false);
    platform.StepSeconds(0.8);
    EXPECT_EQ(Pipe::GetCopyOfCurrentCardData(), nullptr);
    logs.clear();
    EXPECT_EQ(Pipe::GrabCurrentBlockData(false), nullptr);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, "empty pipeline"), 1);
}

TEST_F(PipeLineTest, AskingForTheCurrentCardTwiceWhileCreatingMakesOnlyTwoCards) {
    // Nothing has been created yet: asking for the current card starts the creation itself and
    // already returns the first card.
    ASSERT_NE(Pipe::GetCopyOfCurrentCardData(), nullptr);
    // Still inside the 0.15 s wait, when one card of two exists. The second request must not start
    // another creation, which would add cards of its own.
    platform.StepSeconds(0.05);
    ASSERT_NE(Pipe::GetCopyOfCurrentCardData(), nullptr);
    platform.StepSeconds(1);
    EXPECT_EQ(Pipe::GetDataList()->size(), 2u);
    EXPECT_EQ(Pipe::elementsList.size(), 2u);
    EXPECT_EQ(scene->pipelineHolder->childCount(), 2u);
}

}  // namespace

namespace {

// Starts each test one grab away from an obstacle that counts as unrevealed. The set hook stores
// nothing, so a repeated explanation would show up in the dialog counter.
class PipeLineRevealTest : public PipeLineTest {
protected:
    void SetUp() override {
        PipeLineTest::SetUp();
        pipeline().hooks.isCardTypeRevealed = [](CardType) { return false; };
        pipeline().hooks.setCardTypeRevealed = [](CardType) {};
        pipeline().hooks.showCardTypeDialog = [this](std::shared_ptr<CardData>) { ++dialogs; };
        Pipe::LoadSavedData(Cards({{3, CardType::STANDARD}, {4, CardType::OBSTACLE}, {5, CardType::STANDARD}}));
        // Lets the 0.15 s wait pass, so all three cards are queued before the first grab.
        platform.StepSeconds(0.2);
        GameStateManager::ChangeState(GameState::PLAYING);
    }
    int dialogs = 0;
};

// The explanation of a new special card pauses the game: it must never cut
// into a move under way, and never open once the game has ended.
TEST_F(PipeLineRevealTest, ANewSpecialCardIsExplainedOnceTheBoardIsQuietAndOnlyWhileTheGameGoesOn) {
    ASSERT_NE(Pipe::GrabCurrentBlockData(false), nullptr);
    // The reveal check falls due 0.75 s after the grab, so the slide starting here is under way
    // when it comes.
    platform.StepSeconds(0.5);
    {
        // A slide begins just before the obstacle reaches the front.
        InputHold::Token slide = InputHold::Acquire();
        GameStateManager::ChangeState(GameState::SLIDING);
        platform.StepSeconds(0.6);
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(GameStateManager::currentState(), GameState::SLIDING);
        // The state alone is not enough: the token is still held, and the explanation has to wait
        // for that too. It is released at the closing brace.
        GameStateManager::ChangeState(GameState::PLAYING);
        platform.StepSeconds(0.2);
        EXPECT_EQ(dialogs, 0) << "a move still holds the board";
    }
    // The check kept waiting instead of giving up, so it opens within two frames of the release.
    platform.StepFrames(2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(GameStateManager::currentState(), GameState::PAUSE);
}

TEST_F(PipeLineRevealTest, NoExplanationOpensOverAnEndedGame) {
    ASSERT_NE(Pipe::GrabCurrentBlockData(false), nullptr);
    // The obstacle has moved up at 0.25 s but its check is still pending, so the game ends between
    // the two.
    platform.StepSeconds(0.3);
    GameStateManager::ChangeState(GameState::PRE_GAME_OVER);
    platform.StepSeconds(1);
    GameStateManager::ChangeState(GameState::GAME_OVER);
    // A second wait, in the final state, catches an explanation that was merely put off by the
    // state before. A late one would also turn GAME_OVER into PAUSE.
    platform.StepSeconds(1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(GameStateManager::currentState(), GameState::GAME_OVER);
}

TEST_F(PipeLineTest, TheCardAFillTookIsNeverHandedOutAgain) {
    Pipe::LoadSavedData(Cards({{3, CardType::STANDARD}, {4, CardType::STANDARD}, {5, CardType::STANDARD}}));
    // With no random cards joining, the queue only shrinks and the levels left at the end are
    // exact.
    Pipe::shouldCreateRandomCards = false;
    platform.StepSeconds(0.2);
    auto first = Pipe::GrabCurrentBlockData(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->level, 3);
    // In the moment before the queue moves up, the same card is not taken twice.
    EXPECT_EQ(Pipe::GrabCurrentBlockData(false), nullptr);
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, "taken twice"), 1);
    // Passes the 0.25 s of the first grab. Had the refused grab moved the queue as well, the next
    // card would be level 5 instead of 4.
    platform.StepSeconds(0.3);
    auto second = Pipe::GrabCurrentBlockData(false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->level, 4);
    platform.StepSeconds(0.8);
    EXPECT_EQ(Levels(), (std::vector<int>{5}));
}

TEST_F(PipeLineTest, ANewGameAfterALongerQueueHasTwoCardsAgain) {
    // The tutorial's fixed queue is longer than a game's.
    Pipe::LoadSavedData(Cards({{1, CardType::STANDARD}, {2, CardType::STANDARD}, {3, CardType::STANDARD},
                               {4, CardType::STANDARD}, {5, CardType::STANDARD}, {6, CardType::STANDARD}}));
    platform.StepSeconds(0.5);
    ASSERT_EQ(Pipe::GetDataList()->size(), 6u);
    // The creation routine finds six cells here, so besides refilling two of them it has to drop
    // the other four from the data, the cells and the scene.
    CreateAndWait();
    EXPECT_EQ(Pipe::GetDataList()->size(), 2u);
    EXPECT_EQ(Pipe::elementsList.size(), 2u);
    // The holder's children are counted two frames later, which gives removed objects time to
    // leave it.
    platform.StepFrames(2);
    EXPECT_EQ(scene->pipelineHolder->childCount(), 2u);
    // Matching levels show that the cells kept are those that belong to the two cards kept.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Pipe::elementsList[i]->GetData()->level, Pipe::GetDataList()->at(i)->level);
}

}  // namespace
