/*
 * Answers questions about a board given as a grid of levels and types, without changing the grid
 * passed in. Everything rests on the pairwise link test: link states ask it of a card's
 * neighbours, chains and erase rings spread along it, and the end of a classic game follows from
 * no card having a link and the coming card having no place. Positions count from 1, and reading a
 * cell is unchecked, so callers must stay inside the grid.
 */
#include "core/BoardRules.h"

#include <algorithm>

namespace game::rules {
namespace {

bool NeverLinks(CardType type) { return type == CardType::OBSTACLE || type == CardType::HEAVY; }

bool IsSpecialReplaceable(CardType type) {
    return type == CardType::OBSTACLE || type == CardType::HEAVY || type == CardType::STRIPE_H ||
           type == CardType::STRIPE_V;
}

bool Has(const std::vector<Pos>& list, Pos p) { return std::find(list.begin(), list.end(), p) != list.end(); }

}  // namespace

// Negative sizes become 0, giving a grid without cells. The cell count reads the two clamped
// members, so they must stay declared before cells_.
Grid::Grid(int columns, int rows)
    : columns_(std::max(columns, 0)), rows_(std::max(rows, 0)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

std::vector<Pos> Grid::Neighbours(Pos p) const {
    std::vector<Pos> out;
    for (Pos n : {Pos{p.x - 1, p.y}, Pos{p.x, p.y - 1}, Pos{p.x + 1, p.y}, Pos{p.x, p.y + 1}})
        if (Contains(n)) out.push_back(n);
    return out;
}

std::vector<Pos> Grid::Positions() const {
    std::vector<Pos> out;
    for (int y = 1; y <= rows_; ++y)
        for (int x = 1; x <= columns_; ++x) out.push_back({x, y});
    return out;
}

bool IsLinked(Card reference, Pos at, Card other, Pos otherAt) {
    // Only the neighbour's type is tested for never linking, and two empty cells would pass as
    // equal levels. LinkState therefore sorts out such reference cards before asking.
    if (NeverLinks(other.type) || other.level != reference.level) return false;
    const int dx = otherAt.x - at.x, dy = otherAt.y - at.y;
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
    const bool stripeH = reference.type == CardType::STRIPE_H || other.type == CardType::STRIPE_H;
    const bool stripeV = reference.type == CardType::STRIPE_V || other.type == CardType::STRIPE_V;
    // A horizontal stripe at either end forbids links along the row, leaving those along the
    // column; a vertical stripe does the reverse.
    if (dx != 0 && stripeH) return false;
    if (dy != 0 && stripeV) return false;
    return true;
}

FillDirection EraseDirection(Pos from, Pos to) {
    // Rows grow downwards, so going from (2,3) to (2,2) enters the upper cell from its BOTTOM. The
    // row is compared before the column, and equal positions give TOP.
    return from.y > to.y   ? FillDirection::BOTTOM
           : from.y < to.y ? FillDirection::TOP
           : from.x > to.x ? FillDirection::LEFT
           : from.x < to.x ? FillDirection::RIGHT
                           : FillDirection::TOP;
}

CardElementState LinkState(const Grid& grid, Pos p) {
    const Card& card = grid.at(p);
    if (card.level == 0) return CardElementState::EMPTY;
    if (NeverLinks(card.type)) return CardElementState::PASSIVE;
    for (Pos n : grid.Neighbours(p))
        if (IsLinked(card, p, grid.at(n), n)) return CardElementState::ACTIVE;
    return CardElementState::PASSIVE;
}

std::vector<Pos> Chain(const Grid& grid, Pos p) {
    std::vector<Pos> chain{p};
    // An empty or outside position still yields a chain of one, so a caller must not take a
    // non-empty result as proof of a card.
    if (!grid.Contains(p) || grid.at(p).level == 0) return chain;
    // Depth first without recursion: each frame is a card and the index of
    // the next of its neighbours to look at.
    struct Frame {
        Pos at;
        std::size_t next;
        std::vector<Pos> neighbours;
    };
    std::vector<Frame> stack{{p, 0, grid.Neighbours(p)}};
    while (!stack.empty()) {
        // The push at the end of the loop may move the stack's storage, so this reference must not
        // be used after it.
        Frame& top = stack.back();
        if (top.next == top.neighbours.size()) {
            stack.pop_back();
            continue;
        }
        // Advanced before any test, so the frame resumes at its following neighbour once a deeper
        // card is finished.
        const Pos n = top.neighbours[top.next++];
        if (Has(chain, n) || !IsLinked(grid.at(top.at), top.at, grid.at(n), n)) continue;
        chain.push_back(n);
        // The walk goes on through linked cards only; a linked card always is.
        if (LinkState(grid, n) == CardElementState::ACTIVE) stack.push_back({n, 0, grid.Neighbours(n)});
    }
    return chain;
}

std::vector<std::vector<Erase>> EraseRings(const Grid& grid, Pos merged) {
    std::vector<std::vector<Erase>> rings;
    if (!grid.Contains(merged)) return rings;
    Grid live = grid;  // cleared as the rings reach each card
    std::vector<Pos> erased;
    // Each card of a ring is judged with the level it had before the erase.
    std::vector<std::pair<Pos, Card>> ring{{merged, grid.at(merged)}};
    while (!ring.empty()) {
        std::vector<Erase> cleared;
        std::vector<std::pair<Pos, Card>> next;
        for (const auto& [from, card] : ring) {
            std::vector<Pos> valid;
            for (Pos n : live.Neighbours(from))
                if (IsLinked(card, from, live.at(n), n)) valid.push_back(n);
            for (std::size_t i = 0; i < valid.size(); ++i) {
                const Pos n = valid[i];
                // The merged card keeps its level in the working copy, so cards of the first ring
                // link back to it; this keeps it from being cleared.
                if (n == merged || Has(erased, n)) continue;
                // The index counts skipped neighbours too. A card right of the merged one finds
                // that card first, so whatever else it clears is silent.
                cleared.push_back({n, EraseDirection(from, n), i == 0});
                // Copied before the level is zeroed below, because the next ring is judged by the
                // old level.
                next.push_back({n, live.at(n)});
                erased.push_back(n);
                live.at(n).level = 0;
            }
        }
        if (!cleared.empty()) rings.push_back(std::move(cleared));
        ring = std::move(next);
    }
    return rings;
}

Merge MergeResult(const Grid& grid, Pos p) {
    // Three linked cards of level 2 make a chain of 3, so 2 levels are gained and the result has
    // level 4.
    Merge merge{grid.at(p), static_cast<int>(Chain(grid, p).size()) - 1};
    if (merge.card.type == CardType::STRIPE_H || merge.card.type == CardType::STRIPE_V)
        merge.card.type = CardType::STANDARD;
    merge.card.level += merge.levelsGained;
    return merge;
}

std::vector<Card> ShiftLine(const std::vector<Card>& line, int cells) {
    const int n = static_cast<int>(line.size());
    if (n == 0) return line;
    std::vector<Card> out(line.size());
    // The remainder of a negative number is negative, hence the added n: with n = 4 and cells = -1
    // the shift is 3, and the first card goes to the end.
    const int shift = ((cells % n) + n) % n;
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>((i + shift) % n)] = line[static_cast<std::size_t>(i)];
    return out;
}

// With length 5 and index 2 the range is -1 to 3. The length must be at least 1, or the lower
// bound would exceed the upper.
int ClampShift(int length, int index, int cells) { return std::clamp(cells, -(index - 1), length - index); }

std::vector<Pos> BombTargets(const Grid& grid, Pos p) {
    std::vector<Pos> out;
    for (Pos n : grid.Neighbours(p))
        if (grid.at(n).level != 0) out.push_back(n);
    return out;
}

bool CanPlace(const Grid& grid, const std::optional<Card>& coming) {
    if (!coming) return false;
    bool any = false;
    for (Pos p : grid.Positions()) {
        const Card& card = grid.at(p);
        if (card.level == 0) return true;
        // A plain card of level 3 can replace a stripe of level 3, but not one of level 2.
        any = any || (IsSpecialReplaceable(card.type) && card.type != coming->type && card.level == coming->level);
    }
    return any;
}

bool IsFullOfPassive(const Grid& grid) {
    for (Pos p : grid.Positions())
        if (LinkState(grid, p) != CardElementState::PASSIVE) return false;
    return true;
}

bool CanLevelUp(const Grid& grid) {
    for (Pos p : grid.Positions())
        if (LinkState(grid, p) == CardElementState::ACTIVE) return true;
    return false;
}

bool IsClassicGameOver(const Grid& grid, const std::optional<Card>& coming) {
    // A full board leaves replacement as the only way to place a card. With no coming card
    // CanPlace is false, so a full passive board is then over.
    return IsFullOfPassive(grid) && !CanPlace(grid, coming);
}

}  // namespace game::rules
