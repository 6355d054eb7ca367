// Every shipped challenge played on the headless game screen from the menu's
// list: once by a scripted solution that wins it, once by a line of play
// that runs out of moves.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "cards/CardTypeModel.h"
#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/InputHold.h"
#include "flow/ChallengesModel.h"
#include "flow/GameModel.h"
#include "flow/ModeGames.h"
#include "persistence/ModeResultsStore.h"
#include "scenes/ModeParts.h"
#include "tests/support/MenuFixture.h"
#include "ui/DialogsManager.h"
#include "ui/DialogId.h"

using namespace game;

namespace {

struct Tap {
    int column, row;
};

struct ChallengeCase {
    int index;
    std::vector<Tap> win;
    std::vector<Tap> lose;
};

// Taps are board cells, (column, row) from the top left; each waits for the
// move before it to settle.
const std::vector<ChallengeCase> kCases = {
    {1, {{3, 1}, {1, 1}}, {{1, 1}, {4, 4}, {3, 3}}},
    {2, {{2, 1}, {2, 1}}, {{4, 4}, {1, 4}, {1, 3}}},
    {3, {{2, 1}, {2, 3}, {2, 2}}, {{4, 4}, {4, 1}}},
    {4, {{4, 4}, {2, 1}, {2, 1}}, {{4, 4}, {4, 3}}},
    {5, {{2, 1}, {2, 1}}, {{4, 4}}},
    {6, {{2, 1}, {2, 1}}, {{4, 4}}},
    {7, {{3, 3}, {4, 4}}, {{3, 3}, {3, 3}, {4, 4}}},
    {8, {{2, 1}, {3, 1}, {2, 4}, {3, 4}}, {{2, 2}, {1, 1}, {4, 1}, {1, 4}, {4, 4}}},
    {9, {{4, 2}, {4, 2}}, {{2, 2}, {4, 4}}},
    {10, {{1, 1}, {1, 2}, {1, 2}}, {{2, 1}, {4, 4}}},
    {11, {{2, 2}, {2, 2}}, {{4, 4}}},
    {12, {{2, 1}, {3, 1}, {2, 1}}, {{2, 2}, {3, 3}, {3, 2}, {3, 2}, {2, 3}, {1, 2}}},
};

class ChallengesTest : public testsupport::MenuFixture {
protected:
    // The explanations would pause the game where a script does not expect it.
    void BeforeLaunch() override {
        for (CardType t : {CardType::OBSTACLE, CardType::HEAVY, CardType::BOMB, CardType::STRIPE_H, CardType::STRIPE_V})
            CardTypeModel::SetCardTypeRevealed(t);
    }
    static bool Quiet() { return State() == GameState::PLAYING && !InputHold::IsHeld(); }

    // From the menu, through the list, to the dealt challenge in play.
    void StartChallenge(int index) {
        TapButton(modebuttons::CHALLENGES);
        ASSERT_TRUE(RunUntil([] { return Settled(DialogsManager::GetDialog(DialogId::ChallengesDialog)); }, 2));
        TapButton(modebuttons::Challenge(index));
        ASSERT_TRUE(RunUntil(Quiet, 10)) << "challenge " << index << " was not dealt";
        Wait(1);  // the dealt cards settle in their cells
        ASSERT_EQ(GameModel::gameModeData()->mode(), GameMode::CHALLENGE);
    }

    // Plays the taps; true once the game has ended.
    bool PlayTaps(const std::vector<Tap>& taps) {
        for (const Tap& t : taps) {
            if (!RunUntil(Quiet, 10)) return false;
            Wait(0.3);  // cells a move changed finish showing it before they take a tap
            TapCell(t.column, t.row);
            Wait(0.6);  // the move and its cells' animations settle
        }
        if (RunUntilState(GameState::GAME_OVER, 15)) return true;
        std::string board;
        for (const auto& card : screen->scene.board->GetBoardDataList()) board += std::to_string(card->level) + " ";
        for (auto& [id, d] : DialogsManager::dialogsDictionary)
            if (d && d->status == DialogStatus::Visible) board += "[" + game::ToString(id) + "] ";
        ADD_FAILURE() << "still " << game::ToString(State()) << " with " << board << "and "
                      << PipeLineController::GetDataList()->size() << " coming";
        return false;
    }

    // The result dialog's way back to the list.
    void BackToMenu() {
        ASSERT_TRUE(RunUntil([] { return Settled(DialogsManager::GetDialog(DialogId::ModeResultDialog)); }, 2));
        TapButton(modebuttons::MENU);
        ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
    }
};

TEST_F(ChallengesTest, EveryChallengeIsWonByItsSolutionAndLostByRunningOutOfMoves) {
    const auto& shipped = ChallengesModel::GetChallenges();
    ASSERT_GE(shipped.size(), 10u);
    std::set<int> covered;
    for (const auto& c : kCases) covered.insert(c.index);
    for (const auto& c : shipped) EXPECT_TRUE(covered.count(c->index)) << "no solution for challenge " << c->index;

    for (const ChallengeCase& c : kCases) {
        SCOPED_TRACE("challenge " + std::to_string(c.index));
        StartChallenge(c.index);
        ASSERT_TRUE(PlayTaps(c.lose));
        EXPECT_FALSE(ModeGames::LastResult().won);
        BackToMenu();

        StartChallenge(c.index);
        ASSERT_TRUE(PlayTaps(c.win));
        EXPECT_TRUE(ModeGames::LastResult().won);
        EXPECT_EQ(ModeGames::LastResult().moves, static_cast<int>(c.win.size()));
        const ChallengeResultData* kept = ModeResultsStore::Get().Find(c.index);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->completed);
        EXPECT_EQ(kept->bestMoves, static_cast<int>(c.win.size()));
        EXPECT_EQ(kept->plays, 2);
        BackToMenu();
    }
}

TEST_F(ChallengesTest, ABetterWinIsKeptAndAWorseOneIsNot) {
    const ChallengeCase& ladder = kCases[9];
    ASSERT_EQ(ladder.index, 10);
    // Wasting the one pipeline card first still wins, in four moves.
    std::vector<Tap> slow = ladder.win;
    slow.insert(slow.begin(), Tap{4, 4});
    StartChallenge(10);
    ASSERT_TRUE(PlayTaps(slow));
    EXPECT_TRUE(ModeGames::LastResult().newBest);
    EXPECT_EQ(ModeGames::LastResult().best, 4);
    BackToMenu();

    StartChallenge(10);
    ASSERT_TRUE(PlayTaps(ladder.win));
    EXPECT_TRUE(ModeGames::LastResult().newBest);
    EXPECT_EQ(ModeGames::LastResult().best, 3);
    BackToMenu();

    StartChallenge(10);
    ASSERT_TRUE(PlayTaps(slow));
    EXPECT_FALSE(ModeGames::LastResult().newBest);
    EXPECT_EQ(ModeGames::LastResult().best, 3);

    // Kept on disk, and shown in the list.
    ModeResultsStore::Forget();
    EXPECT_EQ(ModeResultsStore::Get().Find(10)->bestMoves, 3);
    BackToMenu();
    TapButton(modebuttons::CHALLENGES);
    ASSERT_TRUE(RunUntil([] { return Settled(DialogsManager::GetDialog(DialogId::ChallengesDialog)); }, 2));
    engine::SceneObject* row = FindButton(modebuttons::Challenge(10));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Find("Best")->GetComponent<engine::Text>()->text, "3");
    EXPECT_EQ(FindButton(modebuttons::Challenge(9))->Find("Best")->GetComponent<engine::Text>()->text, "-");
}

TEST_F(ChallengesTest, PlayAgainDealsTheSameChallengeAfresh) {
    StartChallenge(1);
    ASSERT_TRUE(PlayTaps(kCases[0].lose));
    ASSERT_TRUE(RunUntil([] { return Settled(DialogsManager::GetDialog(DialogId::ModeResultDialog)); }, 2));
    TapButton(modebuttons::AGAIN);
    ASSERT_TRUE(RunUntil(Quiet, 10));
    ASSERT_NE(GameModel::GetChallengeData(), nullptr);
    EXPECT_EQ(GameModel::GetChallengeData()->index, 1);
    EXPECT_EQ(GameModel::gameSession()->GetHighestLevelCard()->level, 3) << "the dealt board, not the last one";
    ASSERT_TRUE(PlayTaps(kCases[0].win));
    EXPECT_TRUE(ModeGames::LastResult().won);

    // Escape leaves the result for the menu.
    ASSERT_TRUE(RunUntil([] { return Settled(DialogsManager::GetDialog(DialogId::ModeResultDialog)); }, 2));
    platform.PressKey(engine::Key::Escape);
    platform.StepFrame();
    ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
    EXPECT_EQ(DialogsManager::GetDialog(DialogId::ModeResultDialog)->status, DialogStatus::Hidden);
}

}  // namespace
