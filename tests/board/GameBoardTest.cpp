/*
 * Checks the board from layout to link rules: card size and cell positions, the spare-cell pool,
 * the appear wave, the initial fill and the restore of a saved board, then the queries that list,
 * average and chain cards. Tests build a scene through the fixture, fill the grid with Populate or
 * the PopulateBoard routine, then step the platform clock to watch a routine between its waits.
 * Routines do their first piece of work when started, so several tests check a result before the
 * first step. Hooks on the board are replaced by recorders, which turns the order of the calls
 * into something that can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "engine/UI.h"
#include "flow/GameModel.h"
#include "scenes/GameScene.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using engine::Vector2;
using engine::Vector3;

namespace {

// Adds no SetUp of its own, so a test that needs cells has to call Populate or start PopulateBoard
// itself, after any Rebuild.
class GameBoardTest : public testsupport::GameSceneFixture {
protected:
    // Keeps the order of the list, so comparing the result with an expected vector checks the
    // order as well as the cells. Each entry is dereferenced and must not be null.
    static std::vector<Vector2> Positions(const CardList& cards) {
        std::vector<Vector2> out;
        for (auto& c : cards) out.push_back(c->position());
        return out;
    }
};

// In both rows the card is 3 wide to 4 high in whole units: 216 gives 288, and 224 gives 298.67,
// expected as 299. The first area is expected to grow, from 800 x 1200 to 882 x 1254, while the
// second keeps its size.
TEST_F(GameBoardTest, LayoutFitsTheBoardAreaToTheCanvas) {
    struct Case {
        Vector2 area;
        Vector2 finalArea;
        Vector2 card;
        const char* logLine;
    };
    // On a 9:16 screen with a 1080 reference width: ratio 0.65625, A = 980.
    const Case cases[] = {
        {{800, 1200}, {882, 1254}, {216, 288}, "Stuff: (800.0, 1200.0)|(980.0, 1393.3)"},
        {{1000, 1300}, {1000, 1300}, {224, 299}, "Stuff: (1000.0, 1300.0)|(980.0, 1393.3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        // The log count below expects exactly one line, so lines from an earlier build have to go
        // first.
        logs.clear();
        GameSceneSettings settings;
        settings.boardAreaSize = c.area;
        ASSERT_TRUE(Rebuild(settings));
        EXPECT_EQ(scene->holder->rectSize(), c.finalArea);
        EXPECT_EQ(board().cardSize, c.card);
        EXPECT_EQ(CountLogs(engine::LogLevel::Info, c.logLine), 1);
        // One and a half card widths from the middle is the centre of an outer column on a
        // four-column board. With a 216 card the pipeline sits at -324, the pause button at 324,
        // and the text area is 432 wide.
        EXPECT_FLOAT_EQ(scene->pipelineObject->localPosition().x, -1.5f * c.card.x);
        EXPECT_FLOAT_EQ(scene->pauseButton->localPosition().x, 1.5f * c.card.x);
        EXPECT_FLOAT_EQ(scene->textHoldersContent->rectSize().x, 2 * c.card.x);
    }
}

TEST_F(GameBoardTest, CellsSitEdgeToEdgeCentredWithRowOneOnTop) {
    struct Case {
        int rows, columns;
    };
    for (Case c : {Case{4, 4}, Case{4, 5}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        // The order is rows, columns, pool size. Four spares are enough for both widths tried
        // here.
        ASSERT_TRUE(Rebuild({c.rows, c.columns, 4}));
        Populate();
        const float w = board().cardSize.x, h = board().cardSize.y;
        // Dividing by 2.0f keeps the half: four columns give 1.5 card widths from the centre to
        // the outer cells, five give 2. Board y counts downwards from row 1 while local y grows
        // upwards, hence the opposite signs for the first and last cell.
        const float halfW = (c.columns - 1) / 2.0f, halfH = (c.rows - 1) / 2.0f;
        auto* first = board().GetCardElementFromPosition(1, 1);
        auto* last = board().GetCardElementFromPosition(float(c.columns), float(c.rows));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(first->gameObject()->localPosition(), Vector3(-halfW * w, halfH * h, -1));
        EXPECT_EQ(last->gameObject()->localPosition(), Vector3(halfW * w, -halfH * h, -1));
        EXPECT_EQ(first->gameObject()->rectSize(), board().cardSize);

        // Every cell is mapped both ways, in creation order row by row.
        ASSERT_EQ(board().elementsList.size(), std::size_t(c.rows * c.columns));
        // The second entry lies one card to the right of the first at the same height, which shows
        // that a row is completed before the next one starts.
        ASSERT_EQ(board().realPosList.size(), board().elementsList.size());
        EXPECT_EQ(board().realPosList[1], Vector2(-halfW * w + w, halfH * h));
        // Goes from board position to local position and back. The reverse lookup uses x and y
        // alone, without the depth of -1.
        for (auto& [pos, real] : board().realPosDict) {
            auto back = board().boardPosDict.find({real.x, real.y});
            ASSERT_NE(back, board().boardPosDict.end());
            EXPECT_EQ(back->second, Vector2(pos.first, pos.second));
        }
        // Board coordinates start at 1, so column 0 and the column after the last one must give
        // null rather than a wrapped or clamped cell.
        EXPECT_EQ(board().GetCardElementFromPosition(0, 1), nullptr);
        EXPECT_EQ(board().GetCardElementFromPosition(float(c.columns + 1), 1), nullptr);
    }
}

// The order is part of the contract, as the vectors are compared entry by entry. Directions that
// leave the board are skipped without a placeholder: (1, 1) has only right and down, so it yields
// (2, 1), then (1, 2).
TEST_F(GameBoardTest, NeighboursComeLeftUpRightDown) {
    ASSERT_TRUE(Rebuild({4, 5, 4}));
    Populate();
    struct Case {
        Vector2 pos;
        std::vector<Vector2> expected;
    };
    const Case cases[] = {
        {{1, 1}, {{2, 1}, {1, 2}}},                      // top-left corner
        {{5, 4}, {{4, 4}, {5, 3}}},                      // bottom-right corner
        {{5, 1}, {{4, 1}, {5, 2}}},                      // top-right corner
        {{3, 1}, {{2, 1}, {4, 1}, {3, 2}}},              // top edge
        {{1, 3}, {{1, 2}, {2, 3}, {1, 4}}},              // left edge
        {{5, 2}, {{4, 2}, {5, 1}, {5, 3}}},              // right edge
        {{3, 2}, {{2, 2}, {3, 1}, {4, 2}, {3, 3}}},      // inner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
        CardList neighbours = board().GetNeighbours(c.pos);
        EXPECT_EQ(Positions(neighbours), c.expected);
        // The cells' own records, not copies.
        for (auto& n : neighbours) EXPECT_EQ(n, board().GetCardElementFromPosition(n->position())->GetData());
        EXPECT_EQ(board().GetNeighboursController(c.pos).size(), c.expected.size());
    }
}

TEST_F(GameBoardTest, PoolFillsOneSpareCellEveryTenthOfASecond) {
    ASSERT_TRUE(Rebuild({4, 5, 4}));
    // The routine is started directly instead of through Populate, so the pool can be seen while
    // it is still growing. The first spare exists as soon as the routine starts.
    board().StartRoutine(board().PopulateBoard());
    EXPECT_EQ(board().slidePoolCardsList.size(), 1u);
    platform.StepSeconds(0.1);
    EXPECT_EQ(board().slidePoolCardsList.size(), 2u);
    // Four spares need only 0.3 s in total. Waiting until 0.6 s also shows that the pool stops at
    // the configured number.
    platform.StepSeconds(0.5);
    ASSERT_EQ(board().slidePoolCardsList.size(), 4u);
    for (auto& ref : board().slidePoolCardsList) {
        CardElementController* cell = ref.get();
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->gameObject()->activeSelf());
        EXPECT_EQ(cell->gameObject()->parent(), scene->slidePool);
        EXPECT_EQ(cell->GetData()->level, 0);
        EXPECT_EQ(cell->gameObject()->rectSize(), board().cardSize);
    }
    // Five columns by four rows, and nothing more: the spares hang under the slide pool and must
    // not count among the holder's children.
    EXPECT_EQ(scene->holder->childCount(), 20u);
}

// The accepted minimum is one spare fewer than the columns: three for a row of four, four for a
// row of five. The last case has enough spares for its columns and is refused for its zero rows.
TEST_F(GameBoardTest, TooSmallAPoolIsRefusedAtStartUp) {
    struct Case {
        GameSceneSettings settings;
        bool builds;
    };
    const Case cases[] = {
        {{4, 4, 3}, true},
        {{4, 4, 2}, false},
        {{4, 5, 3}, false},  // a five-card row needs four spares
        {{4, 5, 4}, true},
        {{0, 4, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.settings.columns) + " x " + std::to_string(c.settings.rows) + ", pool " +
                     std::to_string(c.settings.poolCardsToCreate));
        logs.clear();
        EXPECT_EQ(Rebuild(c.settings), c.builds);
        EXPECT_EQ(CountLogs(engine::LogLevel::Error, "Board settings"), c.builds ? 0 : 1);
        // A refused build must leave no board instance behind, besides logging its single error.
        if (!c.builds) {
            EXPECT_EQ(GameBoardController::GetInstance(), nullptr);
        }
    }
}

// Compares the raw cell pointers before and after, so a Populate that created new cells would fail
// even if they looked the same. Level, blocked sides, state and position are all disturbed first,
// to show that each one is reset.
TEST_F(GameBoardTest, LaterPopulateEmptiesTheSameCellsInPlace) {
    Populate();
    std::vector<CardElementController*> before;
    for (auto& ref : board().elementsList) before.push_back(ref.get());
    CardElementController* cell = Put(2, 3, 7);
    cell->GetData()->GetBlockedSidesData()->GenerateBlockedSides(2);
    // Moves the cell off its place; without this the position check at the end would pass even if
    // Populate never repositioned cells.
    cell->gameObject()->SetLocalPosition({5, 5, 0});

    Populate();
    std::vector<CardElementController*> after;
    for (auto& ref : board().elementsList) after.push_back(ref.get());
    EXPECT_EQ(after, before);
    EXPECT_EQ(cell->GetData()->level, 0);
    EXPECT_EQ(cell->GetData()->GetBlockedSidesData()->GetBlockedLinksCount(), 0);
    EXPECT_EQ(cell->GetState(), CardElementState::EMPTY);
    EXPECT_EQ(cell->gameObject()->localPosition(), board().realPosDict.at({2, 3}));
}

TEST_F(GameBoardTest, AppearWaveShowsEveryCellOnceSpreadingFromOne) {
    ASSERT_TRUE(Rebuild({4, 5, 4}));
    Populate();
    auto emptyFill = [](CardElementController* c) { return c->parts().emptyBackgroundImage->fillAmount; };
    auto wave = board().StartRoutine(board().AnimateBoardAppear());
    // Each cell's empty fill grows in over 0.15 s from its start (the tween
    // shows its first step a frame after it starts).
    platform.StepFrames(2);
    // The test does not assume where the wave begins: it takes the one cell whose fill has started
    // as the origin and measures the rest from there.
    std::vector<CardElementController*> shown;
    for (auto& ref : board().elementsList)
        if (emptyFill(ref.get()) > 0) shown.push_back(ref.get());
    ASSERT_EQ(shown.size(), 1u);
    const CardData start = *shown[0]->GetData();

    // Five more frames make seven in all. The second ring starts at frame five, so its fill is
    // already above zero.
    platform.StepSeconds(0.075);
    // The next ring fills in from the side that faces the start.
    for (auto* n : board().GetNeighboursController(start.position())) {
        EXPECT_GT(emptyFill(n), 0);
        auto* image = n->parts().emptyBackgroundImage.get();
        // A direct neighbour differs from the start in one axis only, so a single one of the four
        // branches applies. Since y grows downwards, a larger y means the cell is below the start
        // and must fill from its top edge.
        const CardData& d = *n->GetData();
        if (d.y > start.y) {
            EXPECT_EQ(image->fillOrigin, engine::OriginTop);
        }
        if (d.y < start.y) {
            EXPECT_EQ(image->fillOrigin, engine::OriginBottom);
        }
        if (d.x > start.x) {
            EXPECT_EQ(image->fillOrigin, engine::OriginLeft);
        }
        if (d.x < start.x) {
            EXPECT_EQ(image->fillOrigin, engine::OriginRight);
        }
        EXPECT_EQ(image->fillMethod, d.x == start.x ? engine::FillMethod::Vertical : engine::FillMethod::Horizontal);
    }
    // One ring per 0.075 s (five frames), the farthest cell's ring included,
    // and a pause after it before the wave counts as over.
    int rings = 0;
    // The ring number is the distance in steps plus one, the start itself being ring 1. From a
    // corner of this 5 x 4 board the farthest cell is 4 + 3 steps away, which makes 8 rings.
    for (auto& ref : board().elementsList) {
        const CardData& d = *ref->GetData();
        rings = std::max(rings, int(std::fabs(d.x - start.x) + std::fabs(d.y - start.y)) + 1);
    }
    // Seven frames have passed already, and one is held back to catch the exact end. With 8 rings
    // the wave lasts 40 frames: 32 are stepped here, it must still run, and the next frame ends
    // it.
    platform.StepFrames(5 * rings - 7 - 1);
    EXPECT_TRUE(wave.IsRunning());
    platform.StepFrame();
    EXPECT_FALSE(wave.IsRunning());
    // The last ring starts only 0.075 s before the wave ends but needs 0.15 s to fill, so its
    // cells are still growing when the routine is over.
    platform.StepSeconds(0.15);
    for (auto& ref : board().elementsList) EXPECT_EQ(emptyFill(ref.get()), 1);
}

TEST_F(GameBoardTest, InitialFillCoversEightyPercentOnDistinctCellsThenStartsTheGame) {
    struct Case {
        GameSceneSettings settings;
        int expected;
    };
    // Eighty percent is rounded down: 16 cells give 12.8 and so 12 cards, 20 cells give exactly
    // 16.
    for (const Case& c : {Case{{4, 4, 3}, 12}, Case{{4, 5, 4}, 16}}) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(Rebuild(c.settings));
        // The counter is compared with an absolute number at the end, so it has to start from
        // zero.
        GameModel::gameSession()->cardsPlaced = 0;
        Populate();
        // Recording begins after Populate, so the list holds only what the fill itself triggers.
        // It must stay empty while cards are still being placed.
        std::vector<std::string> calls;
        board().hooks.updateSession = [&](bool dispatch) { calls.push_back(std::string("updateSession ") + (dispatch ? "1" : "0")); };
        board().hooks.saveGame = [&] { calls.push_back("saveGame"); };
        board().hooks.updateUI = [&](bool sound, bool wait) {
            calls.push_back(std::string("updateUI ") + (sound ? "1" : "0") + (wait ? "1" : "0"));
        };
        board().hooks.startGame = [&] { calls.push_back("startGame"); };

        auto fill = board().StartRoutine(board().FillInitialLoad());
        EXPECT_EQ(board().GetFilledCardsList().size(), 1u);
        platform.StepSeconds(0.1);
        EXPECT_EQ(board().GetFilledCardsList().size(), 2u);
        EXPECT_TRUE(calls.empty());
        RunToEnd(fill);

        CardList filled = board().GetFilledCardsList();
        EXPECT_EQ(int(filled.size()), c.expected);
        // A repeated position collapses in the set, so a smaller size than expected would mean
        // that one cell was listed twice.
        std::set<std::pair<float, float>> distinct;
        for (auto& card : filled) distinct.insert({card->x, card->y});
        EXPECT_EQ(int(distinct.size()), c.expected);
        EXPECT_EQ(GameModel::gameSession()->cardsPlaced, c.expected);
        // Evaluated as an initial load that saves: no announcement, no HUD refresh of its own.
        EXPECT_EQ(calls, (std::vector<std::string>{"updateSession 0", "saveGame", "updateUI 11", "startGame"}));
    }
}

// Of the five saved entries only (1, 1) and (4, 4) may reach the board; the level 0 card, the
// position off the grid and the null pointer are passed over.
TEST_F(GameBoardTest, RestoreSkipsEmptyCardsAndUnknownPositions) {
    Populate();
    auto saved = std::make_shared<CardList>();
    saved->push_back(std::make_shared<CardData>(1, 1, 4));
    saved->push_back(std::make_shared<CardData>(2, 1, 0));   // an empty cell
    saved->push_back(std::make_shared<CardData>(9, 9, 5));   // not on this board
    saved->push_back(std::make_shared<CardData>(4, 4, 6, CardType::OBSTACLE));
    saved->push_back(nullptr);
    std::vector<std::string> calls;
    board().hooks.startGame = [&] { calls.push_back("startGame"); };
    board().hooks.updateSession = [&](bool dispatch) { calls.push_back(std::string("updateSession ") + (dispatch ? "1" : "0")); };
    board().hooks.updateUI = [&](bool, bool) { calls.push_back("updateUI"); };
    board().hooks.saveGame = [&] { calls.push_back("saveGame"); };

    // The first card is placed at once. Skipped entries cost no wait, so the obstacle, fourth in
    // the list, appears after 0.1 s and not after 0.3 s.
    auto restore = board().StartRoutine(board().LoadSavedBoard(saved));
    EXPECT_EQ(board().GetFilledCardsList().size(), 1u);
    platform.StepSeconds(0.1);
    EXPECT_EQ(board().GetFilledCardsList().size(), 2u);
    // Two cards, one wait after each: done after the second.
    platform.StepSeconds(0.1);
    EXPECT_FALSE(restore.IsRunning());

    EXPECT_EQ(board().GetCardElementFromPosition(1, 1)->GetData()->level, 4);
    auto* obstacle = board().GetCardElementFromPosition(4, 4);
    EXPECT_EQ(obstacle->GetData()->type(), CardType::OBSTACLE);
    EXPECT_EQ(obstacle->GetState(), CardElementState::PASSIVE);
    // The cell holds its own copy.
    EXPECT_NE(obstacle->GetData(), saved->at(3));
    EXPECT_EQ(board().GetFilledCardsList().size(), 2u);
    // Evaluated without saving, announced, with the HUD refreshed.
    EXPECT_EQ(calls, (std::vector<std::string>{"startGame", "updateSession 1", "updateUI"}));
}

// Repeated levels count once and the result is rounded down: 3, 3, 5 averages 3 and 5 to 4, where
// counting all three cards would give 3. Levels 4 and 5 give 4.5, so 4. The obstacle and the bomb
// are left out, and a board without cards gives 0 instead of dividing by zero.
TEST_F(GameBoardTest, AverageLevelCountsEachPlainLevelOnce) {
    struct Case {
        std::vector<std::pair<int, CardType>> cards;
        int expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{{3, CardType::STANDARD}, {3, CardType::STANDARD}, {5, CardType::STANDARD}}, 4},
        {{{4, CardType::STANDARD}, {5, CardType::STANDARD}}, 4},
        {{{4, CardType::STANDARD}, {30, CardType::OBSTACLE}, {9, CardType::BOMB}}, 4},
    };
    Populate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Populate();  // empties the board
        float x = 1;
        // Cards go side by side along row 2 from column 1, so a case can hold no more cards than
        // the row has columns.
        for (auto [level, type] : c.cards) Put(x++, 2, level, type);
        EXPECT_EQ(board().GetAverageLevelDistinct(), c.expected);
    }
}

TEST_F(GameBoardTest, DataListsAreCopiesFilteredByTypeLevelAndBlockedSides) {
    Populate();
    Put(1, 1, 3);
    Put(2, 1, 3, CardType::OBSTACLE);
    CardElementController* blocked = Put(3, 1, 5);
    blocked->GetData()->GetBlockedSidesData()->GenerateBlockedSides(2);
    EXPECT_TRUE(board().HasEmptyCard());

    // The list covers empty cells too and follows creation order, so index 0 is (1, 1) and index 2
    // is (3, 1), the card with blocked sides.
    CardList all = board().GetBoardDataList();
    ASSERT_EQ(all.size(), 16u);
    all[0]->level = 99;  // a copy: the cell keeps its card
    EXPECT_EQ(board().GetCardElementFromPosition(1, 1)->GetData()->level, 3);
    EXPECT_EQ(all[2]->_blockedSidesData, blocked->GetData()->_blockedSidesData);

    EXPECT_EQ(Positions(board().GetBoardDataListByType(CardType::OBSTACLE)), (std::vector<Vector2>{{2, 1}}));
    EXPECT_EQ(Positions(board().GetBoardDataListByBlockedLinks(2)), (std::vector<Vector2>{{3, 1}}));
    EXPECT_EQ(board().CountCardsByBlockedLinks(2), 1);
    // Empty cells count as STANDARD: of the 16 cells only the obstacle is excluded, leaving 2
    // plain cards and 13 empty cells.
    EXPECT_EQ(board().CountCardsByType(CardType::STANDARD), 15);
    EXPECT_EQ(board().GetFilledCardsList().size(), 3u);

    // Gives each remaining empty cell a level 1 card at its own position, since the empty test
    // must turn false only once no level 0 cell is left.
    for (auto& ref : board().elementsList)
        if (ref->GetData()->level == 0) ref->SetData(std::make_shared<CardData>(ref->GetData()->x, ref->GetData()->y, 1));
    EXPECT_FALSE(board().HasEmptyCard());
}

TEST_F(GameBoardTest, ValidNeighboursAndChainsFollowTheLinkRule) {
    Populate();
    // Row 1: 3 3 3(stripe H) 3(obstacle); below (1,1) another 3.
    Put(1, 1, 3);
    Put(2, 1, 3);
    Put(3, 1, 3, CardType::STRIPE_H);
    Put(4, 1, 3, CardType::OBSTACLE);
    Put(1, 2, 3);
    Put(2, 2, 4);
    // Runs after the last Put, so that each cell receives its neighbours as they finally stand.
    // The states checked below are read after this pass.
    for (auto& ref : board().elementsList) ref->UpdateNeighbours(board().GetNeighbours(ref->GetData()->position()));

    auto target = board().GetCardElementFromPosition(2, 1)->GetData();
    // Left links; the horizontal stripe does not link sideways; below is another level.
    EXPECT_EQ(Positions(board().GetValidNeighboursForCardData(target)), (std::vector<Vector2>{{1, 1}}));
    // Both cards touch a card of their own level and are still passive: the stripe does not link
    // sideways and the obstacle does not link at all here.
    EXPECT_EQ(board().GetCardElementFromPosition(3, 1)->GetState(), CardElementState::PASSIVE);
    EXPECT_EQ(board().GetCardElementFromPosition(4, 1)->GetState(), CardElementState::PASSIVE);

    // The chain contains the target and spreads from card to card: (2, 1) reaches (1, 1), which
    // reaches (1, 2). It stops at (2, 2), which has level 4.
    CardList chain = board().GetChainList(target);
    std::set<std::pair<float, float>> found;
    for (auto& c : chain) found.insert({c->x, c->y});
    EXPECT_EQ(found, (std::set<std::pair<float, float>>{{2, 1}, {1, 1}, {1, 2}}));
    // The set above would hide duplicates, so the list size is checked as well: each card may
    // appear only once. For an obstacle the chain is empty and does not even hold the card itself.
    EXPECT_EQ(chain.size(), 3u);
    EXPECT_TRUE(board().GetChainList(board().GetCardElementFromPosition(4, 1)->GetData()).empty());
}

}  // namespace
