/*
 * Keeps four flags, one per side, and fills them from authored text or by random draw. Parsing
 * writes the flags directly, while the draw picks its sides first and then applies them through
 * SetBlocked. Neither the draw nor SetBlocked touches sides it was not given.
 */
#include "core/BlockedSidesData.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"

namespace game {
namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

bool BlockedSidesData::TryParse(std::string_view text, BlockedSidesData& out) {
    out = BlockedSidesData{};
    if (text.size() != 4) return false;
    for (char c : text) {
        if (c < '0' || c > '9') {
            engine::Log::Warning("Blocked sides text is not four digits: \"" + std::string(text) + "\"");
            return false;
        }
    }
    // Authored clockwise from the top.
    out.top = text[0] != '0';
    out.right = text[1] != '0';
    out.bottom = text[2] != '0';
    out.left = text[3] != '0';
    return true;
}

void BlockedSidesData::GenerateBlockedSides(int nrOfSidesBlocked) {
    // Without this cap the redraw loop below would never end, since a fifth distinct side cannot
    // be found. A negative count simply skips the loop.
    if (nrOfSidesBlocked > 4) nrOfSidesBlocked = 4;
    std::vector<BlockedSidePosition> chosen;
    for (int i = 0; i < nrOfSidesBlocked; ++i) {
        BlockedSidePosition side;
        do {
            side = static_cast<BlockedSidePosition>(engine::Random::Range(0, 4));
        } while (std::find(chosen.begin(), chosen.end(), side) != chosen.end());
        chosen.push_back(side);
    }
    // A drawn side may be blocked already, so the total can grow by less than n: with the top
    // blocked, drawing the top for n = 1 changes nothing.
    for (BlockedSidePosition side : chosen) SetBlocked(side, true);
}

int BlockedSidesData::GetBlockedLinksCount() const {
    return int(top) + int(left) + int(right) + int(bottom);
}

void BlockedSidesData::ClearBlocking() { top = left = right = bottom = false; }

bool BlockedSidesData::IsBlocked(BlockedSidePosition side) const {
    switch (side) {
        case BlockedSidePosition::TOP: return top;
        case BlockedSidePosition::LEFT: return left;
        case BlockedSidePosition::RIGHT: return right;
        case BlockedSidePosition::BOTTOM: return bottom;
    }
    // Reached only by a value outside the four sides, which counts as open.
    return false;
}

void BlockedSidesData::SetBlocked(BlockedSidePosition side, bool blocked) {
    switch (side) {
        case BlockedSidePosition::TOP: top = blocked; break;
        case BlockedSidePosition::LEFT: left = blocked; break;
        case BlockedSidePosition::RIGHT: right = blocked; break;
        case BlockedSidePosition::BOTTOM: bottom = blocked; break;
    }
}

std::string BlockedSidesData::ToString() const {
    return std::string("TOP: ") + Bool(top) + ", LEFT: " + Bool(left) + ", RIGHT: " + Bool(right) +
           ", BOTTOM: " + Bool(bottom) + ", ";
}

}  // namespace game
