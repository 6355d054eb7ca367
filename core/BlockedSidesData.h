#pragma once
// Which sides of a card are blocked: no chain link crosses a blocked side.
// One record may be shared by a card and all its copies.
#include <string>
#include <string_view>

#include "core/Enums.h"

namespace game {

class BlockedSidesData {
public:
    bool top = false;
    bool left = false;
    bool right = false;
    bool bottom = false;

    // Parses the authored four-digit form: top, right, bottom, left (clockwise
    // from the top); a non-zero digit blocks that side. True only for exactly
    // four digits; anything else leaves `out` blocking nothing, and four
    // characters that are not all digits are logged as bad data.
    static bool TryParse(std::string_view text, BlockedSidesData& out);

    // Blocks n distinct sides chosen at random; sides already blocked stay so.
    // n is clamped to 0..4, as there is no fifth side to draw.
    void GenerateBlockedSides(int nrOfSidesBlocked);
    int GetBlockedLinksCount() const;
    void ClearBlocking();

    bool IsBlocked(BlockedSidePosition side) const;
    void SetBlocked(BlockedSidePosition side, bool blocked);

    // "TOP: True, LEFT: False, RIGHT: False, BOTTOM: False, "
    std::string ToString() const;
};

}  // namespace game
