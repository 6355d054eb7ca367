#pragma once
// The rules of the board as plain values and functions: which cards link,
// which are ACTIVE, the chain a tap merges and the rings its erase clears,
// what a merge makes, a line's cyclic shift, the bomb's reach, whether the
// coming card can go anywhere and whether a classic game is over. No scene,
// no engine, no statics: the board and its cells build a Grid from what
// they show, ask here, then play the answer with their animations.
#include <optional>
#include <vector>

#include "core/Enums.h"

namespace game::rules {

// One board position: x is the column from 1 at the left, y the row from 1
// at the top.
struct Pos {
    int x = 0, y = 0;
    bool operator==(const Pos&) const = default;
};

struct Card {
    int level = 0;  // 0: an empty cell
    CardType type = CardType::STANDARD;
    bool operator==(const Card&) const = default;
};

class Grid {
public:
    Grid(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool Contains(Pos p) const { return p.x >= 1 && p.x <= columns_ && p.y >= 1 && p.y <= rows_; }
    Card& at(Pos p) { return cells_[Index(p)]; }
    const Card& at(Pos p) const { return cells_[Index(p)]; }
    // Left, up, right, down: the order the board hands neighbours over in.
    std::vector<Pos> Neighbours(Pos p) const;
    // Every position, row by row.
    std::vector<Pos> Positions() const;

private:
    std::size_t Index(Pos p) const { return static_cast<std::size_t>((p.y - 1) * columns_ + (p.x - 1)); }
    int columns_, rows_;
    std::vector<Card> cells_;
};

// Whether `reference` at `at` links to its orthogonal neighbour `other` at
// `otherAt`: the same level, neither an obstacle nor a heavy card on the
// neighbour's side, and no stripe across the way it lies.
bool IsLinked(Card reference, Pos at, Card other, Pos otherAt);

// How a wipe passing from `from` reaches the adjacent `to`.
FillDirection EraseDirection(Pos from, Pos to);

// EMPTY, PASSIVE or ACTIVE as a refresh of the cell's links finds it;
// obstacles and heavy cards never link, so they are always PASSIVE.
CardElementState LinkState(const Grid& grid, Pos p);

// The chain through the card at `p`: the linked same-level cards reachable
// through linked cards, the card itself first, each once, in the order a
// depth-first walk over left, up, right, down meets them.
std::vector<Pos> Chain(const Grid& grid, Pos p);

struct Erase {
    Pos at;
    FillDirection direction = FillDirection::TOP;
    bool sound = false;  // the first linked neighbour of its ring's card sounds
};
// The rings a merge of the card at `merged` clears, nearest first: each ring
// the linked cards next to the ring before, judged at the merged card's old
// level, never the merged card itself.
std::vector<std::vector<Erase>> EraseRings(const Grid& grid, Pos merged);

struct Merge {
    Card card;         // the merged card: raised, a stripe made plain
    int levelsGained;  // one for every other card of the chain
};
Merge MergeResult(const Grid& grid, Pos p);

// The line shifted cyclically by `cells` (positive: towards its end).
std::vector<Card> ShiftLine(const std::vector<Card>& line, int cells);
// How far a line of `length` grabbed at `index` (1-based) may move, in
// cells: from -(index - 1) to length - index.
int ClampShift(int length, int index, int cells);

// The filled cards a bomb placed at `p` turns into plain cards of its level.
std::vector<Pos> BombTargets(const Grid& grid, Pos p);

// Whether the coming card can go anywhere: an empty cell, or a special card
// of its level and of another type, which a tap replaces.
bool CanPlace(const Grid& grid, const std::optional<Card>& coming);
// Every cell filled and none linked.
bool IsFullOfPassive(const Grid& grid);
bool CanLevelUp(const Grid& grid);
// A classic game ends when the board is full of passive cards and the coming
// card cannot be placed.
bool IsClassicGameOver(const Grid& grid, const std::optional<Card>& coming);

}  // namespace game::rules
