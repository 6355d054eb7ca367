// Row and column slides dragged with the headless pointer: the cyclic shift,
// clamping at the line's ends, the dropped card, the pool and the heavy lock.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "flow/GameModel.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using engine::Vector2;

namespace {

class SlideTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
        SetPipeline({{20, CardType::STANDARD}, {21, CardType::STANDARD}});
        GameModel::OnBoardChanged.Add([this](std::shared_ptr<GameSessionData>) { ++evaluations; });
    }
    // The levels along row y (or column x when `column`).
    std::vector<int> Line(float fixed, bool column) {
        std::vector<int> out;
        for (float i = 1; i <= 4; ++i) out.push_back(column ? Level(fixed, i) : Level(i, fixed));
        return out;
    }
    // After a slide the grid is whole again: 16 mapped cells in place, a full
    // pool of empty inactive spares.
    void ExpectBoardAtRest() {
        EXPECT_EQ(board().elementsList.size(), 16u);
        EXPECT_EQ(board().elementsDict.size(), 16u);
        for (auto& [pos, ref] : board().elementsDict) {
            ASSERT_TRUE(ref);
            EXPECT_EQ(ref->GetData()->position(), Vector2(pos.first, pos.second));
            engine::Vector3 real = board().realPosDict.at(pos);
            EXPECT_EQ(ref->gameObject()->localPosition().xy(), real.xy());
            EXPECT_FALSE(ref->isSliding);
            EXPECT_FALSE(ref->isExtraCard);
        }
        ASSERT_EQ(board().slidePoolCardsList.size(), 3u);
        for (auto& ref : board().slidePoolCardsList) {
            ASSERT_TRUE(ref);
            EXPECT_FALSE(ref->gameObject()->activeSelf());
            EXPECT_EQ(ref->gameObject()->parent(), scene->slidePool);
            EXPECT_EQ(ref->GetData()->level, 0);
        }
        EXPECT_EQ(scene->holder->childCount(), 16u);
        EXPECT_FALSE(board().isSliding);
        EXPECT_EQ(GameStateManager::currentState(), GameState::PLAYING);
    }
    int evaluations = 0;
};

TEST_F(SlideTest, ALineShiftsCyclicallyToWhereItIsReleasedWithinItsEnds) {
    struct Case {
        const char* name;
        bool column;
        float grab;     // index along the line
        float cells;    // drag, in cells: right for a row, up for a column
        std::vector<int> expected;
    };
    // Row y = 1 (or column x = 1) holds P, Q, R, S = 3, 4, 5, 6 from the first cell.
    const Case cases[] = {
        {"row, Q one right", false, 2, 1, {6, 3, 4, 5}},
        {"row, Q under half a cell", false, 2, 0.4f, {3, 4, 5, 6}},
        {"row, P held at the left end", false, 1, -1, {3, 4, 5, 6}},
        {"row, P to the right end", false, 1, 3, {4, 5, 6, 3}},
        {"row, P beyond the right end", false, 1, 5, {4, 5, 6, 3}},
        {"column, S one up", true, 4, 1, {4, 5, 6, 3}},
        {"column, S held at the bottom end", true, 4, -1, {3, 4, 5, 6}},
        {"column, P two down", true, 1, -2, {5, 6, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        SetPipeline({{20, CardType::STANDARD}, {21, CardType::STANDARD}});
        for (float i = 1; i <= 4; ++i) Put(c.column ? 1 : i, c.column ? i : 1, 2 + int(i));
        Refresh();
        auto session = GameModel::gameSession();
        const int slides = session->slidesUsed;
        const float x = c.column ? 1 : c.grab, y = c.column ? c.grab : 1;
        const float w = board().cardSize.x, h = board().cardSize.y;
        const Vector2 start = c.column ? Vector2{0, 8} : Vector2{8, 0};
        const Vector2 shift = c.column ? Vector2{0, c.cells * h} : Vector2{c.cells * w, 0};
        DragCell(x, y, start, shift);
        platform.StepSeconds(1);

        EXPECT_EQ(Line(1, c.column), c.expected);
        const bool moved = c.expected != std::vector<int>{3, 4, 5, 6};
        EXPECT_EQ(session->slidesUsed, slides + (moved ? 1 : 0));
        // A slide that moved costs the pipeline's card, dropped on an empty cell.
        EXPECT_EQ(board().GetFilledCardsList().size(), moved ? 5u : 4u);
        EXPECT_EQ(PipeLineController::GetDataList()->size(), moved ? 1u : 2u);
        ExpectBoardAtRest();
    }
}

TEST_F(SlideTest, AReleaseInPlaceEvaluatesOnceAndDropsNothing) {
    for (float i = 1; i <= 4; ++i) Put(i, 2, 2 + int(i));
    Refresh();
    evaluations = 0;
    DragCell(2, 2, {8, 0}, {-8, 0});
    platform.StepSeconds(1);
    EXPECT_EQ(Line(2, false), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(GameModel::gameSession()->slidesUsed, 0);
    ExpectBoardAtRest();
}

TEST_F(SlideTest, AHeavyCardAnywhereInTheLineRefusesTheSlideAndTheFirstShakes) {
    for (float grab : {1.0f, 3.0f}) {
        SCOPED_TRACE(grab);
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        SetPipeline({{20, CardType::STANDARD}});
        logs.clear();
        Put(1, 1, 3);
        Put(2, 1, 4);
        Put(3, 1, 5, CardType::HEAVY);
        Put(4, 1, 6, CardType::HEAVY);
        Refresh();
        engine::Vector2 p = ScreenPoint(grab, 1);
        platform.Press(p);
        platform.StepFrames(4);
        platform.Move(p + Vector2{8, 0});
        platform.StepFrame();
        EXPECT_EQ(GameStateManager::currentState(), GameState::PLAYING);
        EXPECT_FALSE(board().isSliding);
        platform.StepSeconds(0.1);
        EXPECT_GT(Cell(3, 1)->gameObject()->localScale.x, 1.0f);
        EXPECT_EQ(Cell(4, 1)->gameObject()->localScale.x, 1.0f);
        // The drag goes on moving nothing, and its release is no tap.
        platform.Move(p + Vector2{8 + board().cardSize.x, 0});
        platform.StepFrame();
        platform.Release(p + Vector2{8 + board().cardSize.x, 0});
        platform.StepSeconds(0.5);
        EXPECT_EQ(Line(1, false), (std::vector<int>{3, 4, 5, 6}));
        EXPECT_EQ(Cell(3, 1)->gameObject()->localScale.x, 1.0f);
        EXPECT_EQ(CountLogs(engine::LogLevel::Info, "Animate Heavy shake at: "), 1);
        EXPECT_EQ(GameModel::gameSession()->slidesUsed, 0);
        ExpectBoardAtRest();
    }
}

TEST_F(SlideTest, TheStripFollowsThePointerWithWrapAroundCopies) {
    for (float i = 1; i <= 4; ++i) Put(i, 3, 2 + int(i));
    Refresh();
    const float w = board().cardSize.x;
    engine::Vector2 p = ScreenPoint(2, 3);
    platform.Press(p);
    platform.StepFrames(4);
    platform.Move(p + Vector2{8, 0});
    platform.StepFrame();
    ASSERT_TRUE(board().isSliding);
    // Seven cells: the row and a copy of each card but the grabbed one.
    EXPECT_EQ(board().slidingList.size(), 7u);
    EXPECT_TRUE(board().slidePoolCardsList.empty());
    platform.Move(p + Vector2{8 + w / 2, 0});
    platform.StepFrame();
    const float x0 = board().GetCardLocalPosition(2, 3).x;
    EXPECT_FLOAT_EQ(Cell(2, 3)->gameObject()->localPosition().x, x0 + w / 2);
    // The exterior copy of S (x = 0) is beside P, half a cell in.
    auto* copyOfS = board().GetCardElementFromPosition(0, 3);
    ASSERT_NE(copyOfS, nullptr);
    EXPECT_TRUE(copyOfS->isExtraCard);
    EXPECT_EQ(copyOfS->GetData()->level, 6);
    EXPECT_FLOAT_EQ(copyOfS->gameObject()->localPosition().x, board().GetCardLocalPosition(0, 3).x + w / 2);
    platform.Release(p + Vector2{8 + w / 2, 0});
    platform.StepSeconds(1);
    ExpectBoardAtRest();
}

// On every window shape the grabbed card stays under the finger: the canvas
// fits the layout's width on a phone and its height on a tablet, and a drag
// is measured in the canvas's own units either way.
TEST_F(SlideTest, TheGrabbedCardStaysUnderTheFingerOnEveryWindowShape) {
    struct Shape {
        const char* name;
        int width, height;
    };
    for (const Shape& shape : {Shape{"9:16", 1080, 1920}, Shape{"small 9:16", 540, 960},
                               Shape{"9:19.5", 1080, 2340}, Shape{"3:4", 1440, 1920}}) {
        SCOPED_TRACE(shape.name);
        platform.SetScreenSize(shape.width, shape.height);
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        SetPipeline({{20, CardType::STANDARD}, {21, CardType::STANDARD}});
        for (float i = 1; i <= 4; ++i) Put(i, 3, 2 + int(i));
        Refresh();
        const engine::Vector2 p = ScreenPoint(2, 3);
        const float before = p.x;
        platform.Press(p);
        platform.StepFrames(4);
        platform.Move(p + Vector2{8, 0});
        platform.StepFrame();
        ASSERT_TRUE(board().isSliding);
        const float shift = 0.4f * (ScreenPoint(3, 3).x - before);
        platform.Move(p + Vector2{8 + shift, 0});
        platform.StepFrame();
        // The strip moves from where the drag was recognised, 8 pixels in.
        EXPECT_NEAR(Cell(2, 3)->gameObject()->position().x - before, shift, 0.5f);
        platform.Release(p + Vector2{8 + shift, 0});
        platform.StepSeconds(1);
    }
}

TEST_F(SlideTest, ASecondFingerCannotMoveOrEndTheRunningSlide) {
    for (float i = 1; i <= 4; ++i) {
        Put(i, 1, 2 + int(i));
        Put(i, 3, 2 + int(i));
    }
    Refresh();
    const float w = board().cardSize.x;
    const Vector2 a = ScreenPoint(2, 1), b = ScreenPoint(2, 3);
    platform.Press(a, 0);
    platform.Press(b, 1);
    platform.StepFrames(4);
    platform.Move(a + Vector2{8, 0}, 0);
    platform.StepFrame();
    ASSERT_TRUE(board().isSliding);
    // The second finger's drag is refused a slide of its own ...
    platform.Move(b + Vector2{8, 0}, 1);
    platform.StepFrame();
    platform.Move(b + Vector2{8 + 2 * w, 0}, 1);
    platform.StepFrame();
    EXPECT_FLOAT_EQ(Cell(2, 1)->gameObject()->localPosition().x, board().GetCardLocalPosition(2, 1).x);
    // ... and its release leaves the first finger's slide running.
    platform.Release(b + Vector2{8 + 2 * w, 0}, 1);
    platform.StepFrame();
    EXPECT_TRUE(board().isSliding);
    EXPECT_EQ(GameStateManager::currentState(), GameState::SLIDING);

    platform.Move(a + Vector2{8 + w, 0}, 0);
    platform.StepFrame();
    platform.Release(a + Vector2{8 + w, 0}, 0);
    platform.StepSeconds(1);
    EXPECT_EQ(Line(1, false), (std::vector<int>{6, 3, 4, 5}));
    EXPECT_EQ(Line(3, false), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(GameModel::gameSession()->slidesUsed, 1);
    ExpectBoardAtRest();
}

TEST_F(SlideTest, WhileALineSlidesTheBoardListsEachOfItsCellsOnce) {
    // What a save taken at that moment holds: the board, never a wrap-around copy too.
    Put(1, 2, 5);
    Put(2, 2, 6);
    Put(3, 2, 7);
    Refresh();
    auto expectEachCellOnce = [&](const char* when) {
        std::set<std::pair<float, float>> positions;
        const CardList cards = board().GetBoardDataList();
        EXPECT_EQ(cards.size(), 16u) << when;
        for (const auto& card : cards) EXPECT_TRUE(positions.insert({card->x, card->y}).second) << when;
        EXPECT_EQ(board().GetFilledCardsList().size(), 3u) << when;
    };
    const Vector2 from = ScreenPoint(2, 2);
    platform.Press(from);
    platform.StepFrames(4);
    for (int i = 1; i <= 6; ++i) {
        platform.Move(from + Vector2{board().cardSize.x * 0.2f * float(i), 0});
        platform.StepFrame();
    }
    ASSERT_TRUE(board().isSliding);
    expectEachCellOnce("held");
    platform.Release(from + Vector2{board().cardSize.x * 1.2f, 0});
    platform.StepSeconds(0.2);  // glided into place, not yet cleaned up
    ASSERT_TRUE(board().isSliding);
    expectEachCellOnce("settling");
    platform.StepSeconds(1);
    EXPECT_EQ(Line(2, false), (std::vector<int>{0, 5, 6, 7}));
}

}  // namespace
