// A fast player presses again at every frame of a move: during a fill's
// waits, a merge's erase rings, a slide's glide and settle and its drop. The
// second press either waits its turn (is refused while the first move runs)
// or becomes a move of its own; never do two moves share a card, lose one, or
// count one twice.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "flow/GameModel.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;

namespace {

// The pipeline's cards have levels of their own, so where each one went can
// be read off the board.
constexpr int FIRST_QUEUED = 11;
constexpr int QUEUED = 6;

class OneMoveAtATimeTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
        // A press on a special card placed by the first move explains it,
        // which pauses: the player closes it again.
        board().hooks.showCardTypeDialog = [this](std::shared_ptr<CardData>) { ++explained; };
    }
    int explained = 0;

    // An empty board, a queue of distinct levels (the first of `firstType`),
    // a fresh count.
    void Reset(CardType firstType) {
        for (int y = 1; y <= board().rows; ++y)
            for (int x = 1; x <= board().columns; ++x) Put(float(x), float(y), 0);
        std::vector<std::pair<int, CardType>> queue;
        for (int i = 0; i < QUEUED; ++i) queue.push_back({FIRST_QUEUED + i, i == 0 ? firstType : CardType::STANDARD});
        SetPipeline(queue);
        GameModel::gameSession()->cardsPlaced = 0;
        board().CheckBoard(false, false, false);
        platform.StepSeconds(0.3);
        logs.clear();
    }

    // Steps until no move holds and the pipeline has moved up, then checks
    // that every card that left the queue lies on the board exactly once, in
    // queue order, and was counted once.
    void ExpectEveryCardPlacedOnce(const std::string& where) {
        for (int i = 0; i < 600 && InputHold::IsHeld(); ++i) platform.StepFrame();
        ASSERT_FALSE(InputHold::IsHeld()) << where << ": a move never let go";
        platform.StepSeconds(0.8);
        ASSERT_FALSE(InputHold::IsHeld()) << where;
        if (explained && GameStateManager::currentState() == GameState::PAUSE)
            GameStateManager::ChangeState(GameState::PLAYING);
        explained = 0;
        EXPECT_EQ(GameStateManager::currentState(), GameState::PLAYING) << where;

        const int left = QUEUED - static_cast<int>(PipeLineController::GetDataList()->size());
        std::multiset<int> onBoard;
        std::set<std::pair<float, float>> positions;
        const CardList cards = board().GetBoardDataList();
        EXPECT_EQ(static_cast<int>(cards.size()), board().GetSize()) << where;
        for (const auto& card : cards) {
            EXPECT_TRUE(positions.insert({card->x, card->y}).second) << where << ": two cards on one cell";
            if (card->level >= FIRST_QUEUED) onBoard.insert(card->level);
        }
        std::multiset<int> taken;
        for (int i = 0; i < left; ++i) taken.insert(FIRST_QUEUED + i);
        EXPECT_EQ(onBoard, taken) << where;
        EXPECT_EQ(GameModel::gameSession()->cardsPlaced, left) << where;
        // The queue still offers the card after the last one taken.
        auto current = PipeLineController::GetCopyOfCurrentCardData();
        ASSERT_NE(current, nullptr) << where;
        EXPECT_EQ(current->level, FIRST_QUEUED + left) << where;
        EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0) << where;
        EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Random drop"), 0) << where;
    }
};

TEST_F(OneMoveAtATimeTest, ASecondPressAtAnyFrameOfAMoveNeverSharesLosesOrDoublesACard) {
    struct Case {
        const char* name;
        CardType firstType;
        std::function<void()> setUpBoard;
        std::function<void()> move;
        int frames;  // how long the move runs, about
    };
    const auto tapCorner = [this] { TapCell(1, 1); };
    const Case cases[] = {
        {"a plain fill", CardType::STANDARD, nullptr, tapCorner, 30},
        // Special cards wait before the cell takes them.
        {"an obstacle's fill", CardType::OBSTACLE, nullptr, tapCorner, 36},
        {"a stripe's fill", CardType::STRIPE_H, nullptr, tapCorner, 36},
        {"a bomb's fill", CardType::BOMB, nullptr, tapCorner, 100},
        {"a merge", CardType::STANDARD,
         [this] {
             Put(1, 1, 5);
             Put(2, 1, 5);
             Put(3, 1, 5);
         },
         tapCorner, 40},
        {"a slide that drops a card", CardType::STANDARD,
         [this] {
             Put(1, 2, 5);
             Put(2, 2, 6);
         },
         [this] { DragCell(1, 2, {12, 0}, {board().cardSize.x, 0}); }, 70},
        {"a slide let go in place", CardType::STANDARD,
         [this] {
             Put(1, 2, 5);
             Put(2, 2, 6);
         },
         [this] { DragCell(1, 2, {12, 0}, {4, 0}); }, 40},
    };
    struct Target {
        const char* name;
        float x, y;
    };
    // Another empty cell; the cell of the move itself; a cell of the slid line.
    const Target targets[] = {{"another cell", 4, 4}, {"the same cell", 1, 1}, {"the slid line", 3, 2}};
    for (const Case& c : cases) {
        for (const Target& target : targets) {
            for (int frame = 0; frame <= c.frames; ++frame) {
                const std::string where = std::string(c.name) + ", then " + target.name + " at frame " +
                                          std::to_string(frame);
                Reset(c.firstType);
                if (c.setUpBoard) {
                    c.setUpBoard();
                    Refresh();
                }
                c.move();
                platform.StepFrames(frame);
                TapCell(target.x, target.y);
                ExpectEveryCardPlacedOnce(where);
                if (HasFailure()) return;
            }
        }
    }
}

}  // namespace
