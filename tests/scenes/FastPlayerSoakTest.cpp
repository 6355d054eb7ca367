// A thousand games of a fast, careless player on the whole game screen: a
// finger that comes down at random frames (during fills, merges, slides,
// drops and dialogs), lingers, wanders or drags, and lets go. After every
// frame the game must still be whole: every cell of the board once, two
// cards queued, every card taken from the queue placed and counted once, no
// dialog left open over a game in play, and no move that never lets go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/InputHold.h"
#include "engine/Random.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "scenes/ScreenParts.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/DialogController.h"
#include "ui/DialogsManager.h"

using namespace game;

namespace {

// Twenty shards that ctest runs side by side. The sanitizer build runs the
// same frames several times slower: it plays the first games of each shard.
constexpr int SHARDS = 20;
#if defined(__SANITIZE_ADDRESS__)
constexpr int GAMES_PER_SHARD = 8;
#else
constexpr int GAMES_PER_SHARD = 50;
#endif
// Ninety seconds of play; most games end well before.
constexpr int MAX_FRAMES_PER_GAME = 60 * 90;
// Longer than any move runs (a bomb's fill takes about 1.5 s).
constexpr int MAX_HELD_FRAMES = 60 * 4;

class FastPlayerSoakTest : public testsupport::GameScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    struct Dice {
        std::uint64_t state;
        int operator()(int n) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
        }
    };

    // What the checks remember from frame to frame.
    struct Watch {
        bool inPlay = false;       // the game has started and not yet ended
        int gameId = 0;
        int tutorialGameId = -1;
        int dealt = 0;             // cards placed before the first move
        int taken = 0;             // cards that left the queue since then
        // Held, so a card that left cannot come back at the same address.
        CardList queue;
        int heldFrames = 0;
        int busyFrames = 0;
        std::map<const CardElementController*, int> transitioningFrames;
    };

    // The finger: up, or down at a point, going through a gesture: a tap
    // (held a few frames, maybe trembling), a swipe (still a moment, then
    // a stroke along one axis) or a long press.
    struct Finger {
        bool down = false;
        engine::Vector2 at;
        engine::Vector2 stroke;  // per frame, for a swipe
        int stillFrames = 0;     // before the stroke, or before letting go
        int strokeFrames = 0;
        bool tremble = false;
    };

    void PlayGame(int seed);
    void Act(Dice& roll);
    void Check(const std::string& where);
    engine::Vector2 Target(Dice& roll);

    Finger finger;
    Watch watch;
    int gamesOver = 0, cardsPlaced = 0, slides = 0, merges = 0;
};

// Where a finger comes down: a shown dialog's or panel's way on, half the
// time; mostly the board, sometimes the queue; now and then the pause, menu
// or restart button, or anywhere at all.
engine::Vector2 FastPlayerSoakTest::Target(Dice& roll) {
    // A button counts where a press would reach it: not parked off-screen
    // with its hidden dialog, nor shrunk away.
    auto button = [](const char* name) -> std::optional<engine::Vector2> {
        engine::SceneObject* b = FindButton(name);
        if (!b) return std::nullopt;
        const engine::Vector2 at = b->position().xy();
        for (engine::SceneObject* hit = engine::PointerRouter::Raycast(at); hit; hit = hit->parent())
            if (hit == b) return at;
        return std::nullopt;
    };
    if (roll(2) == 0)
        for (const char* name : {buttons::CLOSE, buttons::RESUME, buttons::PLAY, buttons::PLAY_AGAIN})
            if (auto at = button(name)) return *at;
    const int pick = roll(100);
    if (pick < 3)
        for (const char* name : {buttons::MENU, buttons::RESTART, buttons::PAUSE})
            if (auto at = button(name); at && roll(2) == 0) return *at;
    if (pick < 5) return {float(roll(1080)), float(roll(1920))};
    if (pick < 12 && !PipeLineController::elementsList.empty())
        if (auto* front = PipeLineController::elementsList.front().get()) return front->gameObject()->position().xy();
    // A player out to get on: more often than not a cell where a tap does
    // something (an empty cell, a linked card, a special card the coming
    // card replaces), so that games end and the next one starts.
    GameBoardController& board = *screen->scene.board;
    auto next = PipeLineController::GetCopyOfCurrentCardData();
    std::vector<CardElementController*> useful;
    for (auto& ref : board.elementsList) {
        CardElementController* cell = ref.get();
        if (!cell || !board.IsBoardCell(*cell)) continue;
        const CardData& card = *cell->GetData();
        const bool replaced = next && CardElementController::IsReplaceable(card.type()) &&
                              card.type() != next->type() && card.level == next->level;
        if (cell->GetState() == CardElementState::EMPTY || cell->GetState() == CardElementState::ACTIVE || replaced)
            useful.push_back(cell);
    }
    CardElementController* cell = !useful.empty() && roll(3) != 0
                                      ? useful[static_cast<std::size_t>(roll(static_cast<int>(useful.size())))]
                                      : board.GetCardElementFromPosition(float(roll(board.columns) + 1),
                                                                         float(roll(board.rows) + 1));
    return cell ? cell->gameObject()->position().xy() : engine::Vector2{540, 960};
}

void FastPlayerSoakTest::Act(Dice& roll) {
    if (!finger.down) {
        if (roll(4) != 0) return;  // the finger comes down at a random frame
        finger = {};
        finger.down = true;
        finger.at = Target(roll);
        switch (roll(8)) {
            case 0:
            case 1:
            case 2:  // a swipe of up to two cards or so
                finger.stillFrames = 3 + roll(4);
                finger.strokeFrames = 2 + roll(8);
                finger.stroke = {float(roll(2) ? 1 : -1) * float(15 + roll(40)), 0};
                if (roll(2)) finger.stroke = {0, finger.stroke.x};
                break;
            case 3:  // a long press
                finger.stillFrames = 30 + roll(40);
                break;
            default:  // a tap
                finger.stillFrames = roll(5);
                finger.tremble = roll(3) == 0;
                break;
        }
        platform.Press(finger.at);
        return;
    }
    if (finger.stillFrames > 0) {
        --finger.stillFrames;
        if (finger.tremble) {
            finger.at += {float(roll(9) - 4), float(roll(9) - 4)};
            platform.Move(finger.at);
        }
        return;
    }
    if (finger.strokeFrames > 0) {
        --finger.strokeFrames;
        finger.at += finger.stroke;
        platform.Move(finger.at);
        return;
    }
    finger.down = false;
    platform.Release(finger.at);
}

void FastPlayerSoakTest::Check(const std::string& where) {
    GameBoardController& board = *screen->scene.board;
    const GameState state = State();
    auto session = GameModel::gameSession();

    // A move lets go in time, and the game never stays mid-move by itself.
    watch.heldFrames = InputHold::IsHeld() ? watch.heldFrames + 1 : 0;
    ASSERT_LT(watch.heldFrames, MAX_HELD_FRAMES) << where << ": a move never let go";
    const bool busy = state == GameState::ANIMATING || state == GameState::SLIDING;
    watch.busyFrames = busy && !finger.down ? watch.busyFrames + 1 : 0;
    ASSERT_LT(watch.busyFrames, MAX_HELD_FRAMES) << where << ": stuck in " << ToString(state);
    for (auto& ref : board.elementsList) {
        const CardElementController* cell = ref.get();
        int& frames = watch.transitioningFrames[cell];
        frames = cell && cell->isTransitioning ? frames + 1 : 0;
        ASSERT_LT(frames, MAX_HELD_FRAMES) << where << ": a cell refuses input for good";
    }

    // No dialog stands open over a game in play.
    if (state == GameState::PLAYING) {
        for (auto& [id, ref] : DialogsManager::dialogsDictionary) {
            DialogController* dialog = ref.get();
            const bool open = dialog && dialog->status == DialogStatus::Visible && !dialog->IsAnimating();
            ASSERT_FALSE(open) << where << ": " << ToString(id) << " open while PLAYING";
        }
    }

    // No explanation opens over an ending or ended game.
    if (state == GameState::PRE_GAME_OVER || state == GameState::GAME_OVER) {
        DialogController* explanation = DialogsManager::GetDialog(DialogId::CardTypeDialog);
        ASSERT_FALSE(explanation && explanation->status == DialogStatus::Visible && !explanation->IsAnimating())
            << where << ": a card explained over the end of the game";
    }

    // A new game (from the start, a restart or "Play again") is watched
    // afresh; a tutorial (its fixed queue is longer) is not watched at all.
    const bool classic = GameModel::gameModeData()->mode() == GameMode::CLASSIC;
    if (!classic && session) watch.tutorialGameId = session->gameId;
    if (state == GameState::LOADING_GAME_DATA || !session || session->gameId != watch.gameId || !classic) {
        watch.inPlay = false;
        watch.gameId = session && classic ? session->gameId : -1;
    }
    // A tutorial that became a classic game keeps the tutorial's queue.
    if (session && session->gameId == watch.tutorialGameId) return;
    if (state == GameState::PRE_GAME_OVER || state == GameState::GAME_OVER) watch.inPlay = false;
    const bool playing = state == GameState::PLAYING || state == GameState::ANIMATING ||
                         state == GameState::SLIDING || state == GameState::PAUSE;
    if (!watch.inPlay && playing && session && !InputHold::IsHeld()) {
        watch.inPlay = true;
        watch.dealt = session->cardsPlaced;
        watch.taken = 0;
        watch.queue.clear();
        watch.queue = *PipeLineController::GetDataList();
    }
    if (!watch.inPlay || !playing) return;

    // The board: each of its cells once.
    std::set<std::pair<float, float>> positions;
    const CardList cards = board.GetBoardDataList();
    ASSERT_EQ(static_cast<int>(cards.size()), board.GetSize()) << where;
    for (const auto& card : cards) ASSERT_TRUE(positions.insert({card->x, card->y}).second) << where << ": two cards on one cell";

    // The queue: two cards, each leaving it once, from the front.
    const CardList& queue = *PipeLineController::GetDataList();
    ASSERT_EQ(queue.size(), 2u) << where;
    const CardList& now = queue;
    std::size_t left = 0;
    while (left < watch.queue.size() && std::find(now.begin(), now.end(), watch.queue[left]) == now.end()) ++left;
    for (std::size_t i = left; i < watch.queue.size(); ++i) {
        ASSERT_NE(std::find(now.begin(), now.end(), watch.queue[i]), now.end())
            << where << ": a card left the queue out of turn";
    }
    watch.taken += static_cast<int>(left);
    watch.queue = queue;

    // Between moves, every card taken from the queue has been placed, once.
    if (!InputHold::IsHeld()) {
        ASSERT_EQ(session->cardsPlaced, watch.dealt + watch.taken) << where << ": cards placed and cards taken disagree";
    }
}

void FastPlayerSoakTest::PlayGame(int seed) {
    engine::Random::InitState(static_cast<std::uint64_t>(seed));
    std::filesystem::remove(StorageManager::GetFullPath());
    TutorialModel::SetTutorialStarted(true);
    Launch();
    Wait(0.5);  // the menu pops in
    TapButton(buttons::PLAY);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING)) << "seed " << seed;
    Dice roll{0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(seed) * 0xBF58476D1CE4E5B9ull};
    finger = {};
    watch = {};
    bool over = false;
    for (int frame = 0; frame < MAX_FRAMES_PER_GAME && !over; ++frame) {
        Act(roll);
        platform.StepFrame();
        Check("seed " + std::to_string(seed) + " frame " + std::to_string(frame));
        if (HasFatalFailure()) return;
        over = State() == GameState::GAME_OVER;
    }
    if (over) ++gamesOver;
    if (finger.down) platform.Release(finger.at);
    Wait(1);
    auto session = over ? GameModel::GetGameOverSession() : GameModel::gameSession();
    cardsPlaced += session->cardsPlaced;
    slides += session->slidesUsed;
    merges += session->leveledUpCount;
    for (auto& line : logs)
        if (line.level == engine::LogLevel::Error) ADD_FAILURE() << "seed " << seed << ": " << line.text;
    logs.clear();
    // Whatever the game went through, its save reads back.
    ASSERT_NE(StorageManager::ReadPlayerData()->gameSession, nullptr) << "seed " << seed;
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "PlayerData not valid"), 0) << "seed " << seed;
}

TEST_P(FastPlayerSoakTest, EveryFrameOfAThousandGamesKeepsTheGameWhole) {
    const int first = GetParam() * GAMES_PER_SHARD + 1;
    // DYEWORKS_SOAK_SEED=N replays the one game of that seed (in its shard).
    if (const char* only = std::getenv("DYEWORKS_SOAK_SEED")) {
        const int seed = std::atoi(only);
        if (seed < first || seed >= first + GAMES_PER_SHARD) GTEST_SKIP();
        PlayGame(seed);
        return;
    }
    for (int seed = first; seed < first + GAMES_PER_SHARD; ++seed) {
        PlayGame(seed);
        if (HasFatalFailure()) return;
    }
    // The player did play: games ended, cards went down, lines moved, chains merged.
    std::printf("shard %d: %d of %d games over, %d cards placed, %d slides, %d merges\n", GetParam(), gamesOver,
                GAMES_PER_SHARD, cardsPlaced, slides, merges);
    EXPECT_GT(gamesOver, GAMES_PER_SHARD / 4);
    EXPECT_GT(slides, GAMES_PER_SHARD);
    EXPECT_GT(merges, GAMES_PER_SHARD);
}

INSTANTIATE_TEST_SUITE_P(Shards, FastPlayerSoakTest, ::testing::Range(0, SHARDS));

}  // namespace
