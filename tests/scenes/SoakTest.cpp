#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "tests/support/GameScreenFixture.h"

using namespace game;

namespace {

// An impatient, careless player: random taps anywhere on the board, slides
// of random lines, pauses and resumes, explanations closed or not, across
// several seeds. Whatever happens, the game must not log an error, must not
// stay stuck mid-move, and must keep its board whole.
class SoakTest : public testsupport::GameScreenFixture {
protected:
    void PlayCarelessly(int seed, int steps);
    // No error logged; with `saved`, the save file also reads back whole.
    void ExpectNoErrors(int seed, bool saved);
    void CheckBoardIsWhole(int seed, int step) {
        GameBoardController& board = *screen->scene.board;
        int inBoard = 0;
        for (auto& ref : board.elementsList) {
            ASSERT_TRUE(ref) << "seed " << seed << " step " << step;
            auto data = ref->GetData();
            if (board.IsInBoard(*data)) ++inBoard;
        }
        EXPECT_EQ(inBoard, board.GetSize()) << "seed " << seed << " step " << step;
        for (int y = 1; y <= board.rows; ++y)
            for (int x = 1; x <= board.columns; ++x)
                EXPECT_NE(board.GetCardElementFromPosition(float(x), float(y)), nullptr)
                    << "seed " << seed << " step " << step << " at " << x << "," << y;
    }
};

// Plays `steps` careless moves, failing the test when a move sticks or the board breaks.
void SoakTest::PlayCarelessly(int seed, int steps) {
    std::uint64_t dice = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(seed);
    auto roll = [&](int n) {
        dice = dice * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((dice >> 33) % static_cast<std::uint64_t>(n));
    };
    int busyFrames = 0;
    for (int step = 0; step < steps && State() != GameState::GAME_OVER; ++step) {
        int action = roll(10);
        int x = roll(4) + 1, y = roll(4) + 1;
        if (FindButton("CloseButton") && roll(2) == 0) TapButton("CloseButton");
        if (action < 6) {
            TapCell(x, y);
        } else if (action < 8) {
            Slide(x, y, roll(2) == 0, roll(2) == 0 ? -1 - roll(2) : 1 + roll(2));
        } else if (action == 8 && State() == GameState::PLAYING) {
            screen->manager->Pause();
            Wait(0.2);
            screen->manager->Resume();
        } else {
            Wait(roll(3) * 0.3);
        }
        Wait(0.05 * roll(8));
        GameState s = State();
        busyFrames = (s == GameState::ANIMATING || s == GameState::SLIDING) ? busyFrames + 1 : 0;
        ASSERT_LT(busyFrames, 40) << "seed " << seed << ": stuck in a move at step " << step;
        if (step % 25 == 0) CheckBoardIsWhole(seed, step);
    }
    Wait(3);
    CheckBoardIsWhole(seed, -1);
}

void SoakTest::ExpectNoErrors(int seed, bool saved) {
    for (auto& line : logs)
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << "seed " << seed << ": " << line.text;
    logs.clear();
    if (!saved) return;
    // Whatever state the game is in, its save file reads back.
    EXPECT_NE(StorageManager::ReadPlayerData()->gameSession, nullptr);
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "PlayerData not valid"), 0) << "seed " << seed;
}

TEST_F(SoakTest, RandomPlayNeverBreaksTheGame) {
    TutorialModel::SetTutorialStarted(true);
    int played = 0, slid = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        Launch();
        Wait(0.5);  // the menu pops in first
        TapButton("PlayButton");
        ASSERT_TRUE(RunUntilState(GameState::PLAYING)) << "seed " << seed;
        PlayCarelessly(seed, 150);
        auto session = GameModel::gameSession();
        played += session->cardsPlaced;
        slid += session->slidesUsed;
        ExpectNoErrors(seed, true);
    }
    // The careless player did play: cards went down and lines moved.
    std::printf("soak: %d cards placed, %d slides\n", played, slid);
    EXPECT_GT(played, 6 * 20);
    EXPECT_GT(slid, 6);
}

TEST_F(SoakTest, RandomPlayThroughTheTutorialNeverBreaksIt) {
    for (int seed = 11; seed <= 14; ++seed) {
        engine::Random::InitState(static_cast<std::uint64_t>(seed));
        TutorialModel::SetTutorialStarted(false);
        std::filesystem::remove(StorageManager::GetFullPath());
        Launch();  // a first start: the tutorial, which saves only when it turns into a game
        Wait(1);
        PlayCarelessly(seed, 120);
        ExpectNoErrors(seed, GameModel::gameModeData()->mode() == GameMode::CLASSIC);
    }
}

}  // namespace
