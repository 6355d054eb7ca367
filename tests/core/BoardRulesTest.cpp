// The board's rules as values: links, states, chains, erase rings, merges,
// shifts, bombs, placement and the end of a classic game, with no scene; and
// the same answers from the board on screen, over many random boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/BoardRules.h"
#include "core/GameStateManager.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using rules::Card;
using rules::Grid;
using rules::Pos;

namespace {

constexpr CardType S = CardType::STANDARD, O = CardType::OBSTACLE, H = CardType::HEAVY, SH = CardType::STRIPE_H,
                   SV = CardType::STRIPE_V;

// A grid from rows of cards written left to right, top to bottom.
Grid Board(const std::vector<std::vector<Card>>& rows) {
    // The first row sets the width, so there must be at least one row, and each must be as long as
    // the first: the loop below indexes every row up to that width.
    Grid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    // Positions count from 1 and the vectors from 0, so (1, 1) takes rows[0][0], and a larger y is
    // a lower row.
    for (int y = 1; y <= grid.rows(); ++y)
        for (int x = 1; x <= grid.columns(); ++x) grid.at({x, y}) = rows[std::size_t(y - 1)][std::size_t(x - 1)];
    return grid;
}

std::string Name(Pos p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

TEST(BoardRulesTest, TheLinkRuleForEveryPairOfTypesAndBothDirections) {
    struct Case {
        CardType a, b;
        bool side, above;  // linked side by side (b right of a), linked one above the other
    };
    // The rule is not symmetric: a standard card does not link to an obstacle next to it, yet
    // asked from the obstacle's side the same pair is linked. A stripe limits the axis from
    // whichever side it is asked, so SH with SV is never linked: one allows only vertical links,
    // the other only sideways ones.
    const Case cases[] = {
        {S, S, true, true},     {S, O, false, false},  {O, S, true, true},  // the neighbour's side decides
        {S, H, false, false},   {H, S, true, true},    {S, SH, false, true}, {SH, S, false, true},
        {S, SV, true, false},   {SV, S, true, false},  {SH, SH, false, true}, {SV, SV, true, false},
        {SH, SV, false, false}, {O, O, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.a) + " with " + ToString(c.b));
        EXPECT_EQ(rules::IsLinked({5, c.a}, {2, 2}, {5, c.b}, {3, 2}), c.side);
        // (2, 3) is the cell under (2, 2), so here the second card lies below the first.
        EXPECT_EQ(rules::IsLinked({5, c.a}, {2, 2}, {5, c.b}, {2, 3}), c.above);
        EXPECT_FALSE(rules::IsLinked({5, c.a}, {2, 2}, {4, c.b}, {3, 2})) << "another level never links";
    }
    // Equal levels and plain types leave the distance as the only reason to refuse.
    EXPECT_FALSE(rules::IsLinked({5, S}, {1, 1}, {5, S}, {3, 1})) << "two cells apart";
}

TEST(BoardRulesTest, StatesChainsAndTheMergeTheyMake) {
    const Card _{}, f{5, S}, o{5, O}, h{5, SH}, v{5, SV};
    // f f o .
    // h . f f
    // f . v f
    // f . . .
    const Grid grid = Board({{f, f, o, _}, {h, _, f, f}, {f, _, v, f}, {f, _, _, _}});
    EXPECT_EQ(rules::LinkState(grid, {1, 1}), CardElementState::ACTIVE);
    // IsLinked from an obstacle to a plain card of its level is true, and (3, 1) has two such
    // neighbours, yet its state stays PASSIVE. The state of an obstacle can't be read off that
    // one-way answer.
    EXPECT_EQ(rules::LinkState(grid, {3, 1}), CardElementState::PASSIVE) << "an obstacle never links";
    EXPECT_EQ(rules::LinkState(grid, {2, 2}), CardElementState::EMPTY);
    EXPECT_EQ(rules::LinkState(grid, {3, 3}), CardElementState::ACTIVE) << "a vertical stripe links sideways";

    // The horizontal stripe links up and down only: (1, 1) reaches (1, 2)
    // and on to (1, 3), (1, 4), but (2, 1)'s chain stops at its row.
    EXPECT_EQ(rules::Chain(grid, {2, 1}), (std::vector<Pos>{{2, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}));
    // The order is part of the result: the tapped cell first, then cells as they are reached. (3,
    // 2) lies right above the vertical stripe at (3, 3) but can't link to it directly, so it comes
    // last, by way of (4, 3) and (4, 2).
    EXPECT_EQ(rules::Chain(grid, {3, 3}), (std::vector<Pos>{{3, 3}, {4, 3}, {4, 2}, {3, 2}}));
    const rules::Merge merge = rules::MergeResult(grid, {3, 3});
    // Each linked card besides the tapped one adds a level: the chain has four cells, so three are
    // gained and 5 becomes 8.
    EXPECT_EQ(merge.levelsGained, 3);
    EXPECT_EQ(merge.card, (Card{8, S})) << "a merged stripe becomes plain";
    // (2, 2) is empty, so there is no chain and nothing to gain.
    EXPECT_EQ(rules::MergeResult(grid, {2, 2}).levelsGained, 0);
}

TEST(BoardRulesTest, EraseRingsGoOutwardOneLinkAtATimeWithTheirDirections) {
    const Card _{}, f{5, S}, o{5, O};
    // An L of four and an obstacle of the same level beside it.
    // f f f o
    // . . f .
    const Grid grid = Board({{f, f, f, o}, {_, _, f, _}});
    // The tapped cell is in no ring, since it stays and takes the merged card. Three other cards
    // in a bent line give three rings of one cell each.
    const auto rings = rules::EraseRings(grid, {1, 1});
    ASSERT_EQ(rings.size(), 3u);
    using D = FillDirection;
    // Turns a ring into plain pairs that compare by value and print readable cells on a mismatch.
    // The sound flag is left out here and checked on its own below.
    auto at = [](const std::vector<rules::Erase>& ring) {
        std::vector<std::pair<std::string, D>> out;
        for (auto& e : ring) out.push_back({Name(e.at), e.direction});
        return out;
    };
    EXPECT_EQ(at(rings[0]), (std::vector<std::pair<std::string, D>>{{"(2, 1)", D::RIGHT}}));
    EXPECT_EQ(at(rings[1]), (std::vector<std::pair<std::string, D>>{{"(3, 1)", D::RIGHT}}));
    // The step from (3, 1) down to (3, 2) is marked TOP, while the steps to the right are marked
    // RIGHT. The vertical name is thus not the way the erasing travels across the board.
    EXPECT_EQ(at(rings[2]), (std::vector<std::pair<std::string, D>>{{"(3, 2)", D::TOP}}));
    EXPECT_TRUE(rings[0][0].sound);
    // Four linked cards give 5 + 3 = 8; counting the obstacle at (4, 1) would have made it 9.
    EXPECT_EQ(rules::MergeResult(grid, {1, 1}).card.level, 8) << "the obstacle is neither counted nor erased";
}

TEST(BoardRulesTest, LinesShiftCyclicallyWithinTheirEnds) {
    const std::vector<Card> line{{1, S}, {2, S}, {3, S}, {4, S}};
    auto levels = [](const std::vector<Card>& cards) {
        std::vector<int> out;
        for (auto& c : cards) out.push_back(c.level);
        return out;
    };
    // A positive shift moves cards towards the end and wraps the last one to the front; a negative
    // shift does the reverse. A shift by the full length, 4, changes nothing.
    EXPECT_EQ(levels(rules::ShiftLine(line, 1)), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(levels(rules::ShiftLine(line, -1)), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(levels(rules::ShiftLine(line, 4)), levels(line));
    struct Case {
        int index, wanted, allowed;
    };
    // The index counts from 1, and the grabbed card may not leave the line, so the shift is held
    // between 1 - index and 4 - index. Grabbed at 2, the range is -1 to 2: a wish for -3 gives -1,
    // and a wish for 1 passes unchanged.
    for (Case c : {Case{1, -2, 0}, Case{1, 5, 3}, Case{2, 1, 1}, Case{2, -3, -1}, Case{4, -5, -3}, Case{4, 1, 0}})
        EXPECT_EQ(rules::ClampShift(4, c.index, c.wanted), c.allowed) << "grabbed at " << c.index;
}

TEST(BoardRulesTest, ABombReachesItsFilledNeighboursOnly) {
    const Card _{}, f{3, S}, o{7, O};
    const Grid grid = Board({{f, o, _}, {_, f, _}});
    // The bomb's own cell, (2, 1), is not listed although it is filled, and the empty (3, 1) is
    // skipped. Level and link rules play no part: the cards around it are level 3, the centre is
    // level 7.
    EXPECT_EQ(rules::BombTargets(grid, {2, 1}), (std::vector<Pos>{{1, 1}, {2, 2}}));
}

TEST(BoardRulesTest, PlacementAndTheEndOfAClassicGame) {
    const Card a{1, S}, b{2, S}, c{3, S}, d{4, S};
    struct Case {
        const char* name;
        Card special;  // at (1, 1) of a full board of unlinked cards
        std::optional<Card> coming;
        bool placeable;
    };
    // Placing follows rules of its own, not IsLinked: a heavy card goes onto an obstacle of its
    // level, and a stripe onto a crossing stripe, a pair that never links. The other cards have
    // levels 1 to 4, so a coming card of level 5 can only fit at (1, 1).
    const Case cases[] = {
        {"a plain card on an obstacle of its level", {5, O}, Card{5, S}, true},
        {"a plain card on an obstacle of another level", {4, O}, Card{5, S}, false},
        {"a bomb counts like a plain card", {5, O}, Card{5, CardType::BOMB}, true},
        {"a heavy card on an obstacle of its level", {5, O}, Card{5, H}, true},
        {"a heavy card on a heavy card", {5, H}, Card{5, H}, false},
        {"a stripe on a stripe of the other way", {5, SV}, Card{5, SH}, true},
        {"nothing coming", {5, O}, std::nullopt, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const Grid grid = Board({{t.special, b, c, d}, {c, d, a, b}, {a, b, c, d}, {c, d, a, b}});
        // Confirms the setup first: with an empty cell or a linked pair, the answers below would
        // not depend on the special card alone.
        EXPECT_TRUE(rules::IsFullOfPassive(grid));
        EXPECT_EQ(rules::CanPlace(grid, t.coming), t.placeable);
        // On a full board without links, the game is over exactly when the coming card has no
        // place.
        EXPECT_EQ(rules::IsClassicGameOver(grid, t.coming), !t.placeable);
    }
    // Only the two level 1 cards at the top left are linked. The coming card of level 9 matches
    // nothing here, so it is this pair alone that keeps the game from ending.
    Grid linked = Board({{a, a, c, d}, {c, d, a, b}});
    EXPECT_TRUE(rules::CanLevelUp(linked));
    EXPECT_FALSE(rules::IsClassicGameOver(linked, Card{9, S})) << "an active pair keeps the game going";
    linked.at({4, 2}) = {};
    EXPECT_TRUE(rules::CanPlace(linked, Card{9, H})) << "an empty cell takes anything";
}

// The board on screen, where the rules meet cells, links and animations,
// must agree with the rules on every random board.
class BoardRulesOnScreenTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
    }
    // A random board: few levels, so that chains form, and every type.
    Grid RandomBoard(std::uint64_t& dice) {
        // Steps a linear congruential generator and returns 0 to n - 1. The low bits of such a
        // generator repeat after short periods, so the top ones are used. The state belongs to the
        // caller and runs on from board to board, which makes the sequence the same on every run.
        auto roll = [&](int n) {
            dice = dice * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<int>((dice >> 33) % static_cast<std::uint64_t>(n));
        };
        // Five of the nine entries are plain, so that most cards can link. The length must match
        // the roll(9) below.
        const CardType types[] = {S, S, S, S, S, O, H, SH, SV};
        Grid grid(board().columns, board().rows);
        for (Pos p : grid.Positions()) {
            // About one cell in six is empty; the others get level 1, 2 or 3. An empty cell draws
            // no type and stays STANDARD.
            const int level = roll(6) == 0 ? 0 : 1 + roll(3);
            grid.at(p) = {level, level ? types[roll(9)] : S};
            // The same card goes into the value grid and onto the screen, so both sides start from
            // one board.
            Put(float(p.x), float(p.y), grid.at(p).level, grid.at(p).type);
        }
        // Comes after the last cell is put, since a card's links depend on neighbours that may not
        // be in place earlier.
        Refresh();
        return grid;
    }
    // Reads the board on screen, not the value grid, so it shows how far a running merge has got.
    std::set<std::pair<int, int>> EmptyCells() {
        std::set<std::pair<int, int>> out;
        for (int y = 1; y <= board().rows; ++y)
            for (int x = 1; x <= board().columns; ++x)
                if (Level(float(x), float(y)) == 0) out.insert({x, y});
        return out;
    }
};

// Each round compares everything that leaves the board as it is, then merges one chain and follows
// it ring by ring. The merge has to come last, as the value grid describes the board before it.
TEST_F(BoardRulesOnScreenTest, TheBoardAgreesWithTheRulesOnRandomBoards) {
    std::uint64_t dice = 20261224;
    int merges = 0;
    for (int round = 0; round < 150; ++round) {
        const Grid grid = RandomBoard(dice);
        const std::string where = "round " + std::to_string(round);
        std::vector<Pos> active;
        for (Pos p : grid.Positions()) {
            CardElementController* cell = Cell(float(p.x), float(p.y));
            ASSERT_EQ(cell->GetState(), rules::LinkState(grid, p)) << where << " at " << Name(p);
            if (cell->GetState() != CardElementState::ACTIVE) continue;
            active.push_back(p);
            std::vector<Pos> chain;
            for (auto& card : cell->GetNeighboursRecursive({}, true, false))
                chain.push_back({int(card->x), int(card->y)});
            // Compared as lists, so the board must find the same cells in the same order as the
            // rules.
            ASSERT_EQ(chain, rules::Chain(grid, p)) << where << " at " << Name(p);
        }
        EXPECT_EQ(board().CheckIfBoardFullOfPassive(), rules::IsFullOfPassive(grid)) << where;
        EXPECT_EQ(board().CheckIfCanLevelUpCard(), rules::CanLevelUp(grid)) << where;
        // Levels 1 to 3 occur on the boards, so these cards can meet a match, and the types cover
        // different placing rules.
        for (Card coming : {Card{1, S}, Card{2, O}, Card{3, H}, Card{2, SH}}) {
            SetPipeline({{coming.level, coming.type}, {9, S}});
            EXPECT_EQ(board().CheckIfCanPlaceBlockFromPipeline(), rules::CanPlace(grid, coming)) << where;
        }
        // A board without an active card has nothing to merge and is not counted in merges.
        if (active.empty()) continue;

        // Merge one of them and watch the rings go, one every 0.15 s.
        const Pos tapped = active[std::size_t(round) % active.size()];
        const auto rings = rules::EraseRings(grid, tapped);
        const rules::Merge merge = rules::MergeResult(grid, tapped);
        // Taken before the merge starts, because the cells that were already empty must stay in
        // every later comparison.
        std::set<std::pair<int, int>> expected = EmptyCells();
        // The first ring is gone as soon as the routine starts: ring 0 is compared without
        // stepping a frame, and only later rings wait.
        Cell(float(tapped.x), float(tapped.y))->StartRoutine(Cell(float(tapped.x), float(tapped.y))->LevelUp());
        for (std::size_t r = 0; r < rings.size(); ++r) {
            for (auto& e : rings[r]) expected.insert({e.at.x, e.at.y});
            if (r > 0) platform.StepSeconds(0.15);
            EXPECT_EQ(EmptyCells(), expected) << where << " ring " << r;
        }
        EXPECT_EQ(Level(float(tapped.x), float(tapped.y)), merge.card.level) << where;
        EXPECT_EQ(Cell(float(tapped.x), float(tapped.y))->GetData()->type(), merge.card.type) << where;
        // Gives the merge time to play out before the next round overwrites the cells.
        platform.StepSeconds(0.5);
        ++merges;
    }
    // Guards against a test that passes because hardly any board had something to merge.
    EXPECT_GT(merges, 50);
}

}  // namespace
