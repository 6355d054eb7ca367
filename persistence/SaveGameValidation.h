#pragma once
// What a decoded save may hold before the game restores it. The decoder only
// knows the byte format; these are the game's own limits, so that a damaged
// or crafted file can neither put impossible cards on the board nor make the
// restore do unbounded work.
#include <cstddef>
#include <string>

#include "core/PlayerData.h"

namespace game {

// The pipeline shows two cards; no real game queues more than a few.
inline constexpr std::size_t MAX_SAVED_PIPELINE_CARDS = 16;
// Far above any level or count a game reaches, and far enough below the int
// range that the game's level and counter arithmetic cannot overflow.
inline constexpr int MAX_SAVED_LEVEL = 1'000'000;
inline constexpr int MAX_SAVED_COUNT = 1'000'000'000;

struct BoardSize {
    int rows = 4;
    int columns = 4;
};

// Empty when `data` is fit to restore on a board of `board`; otherwise the
// reason, worded for the log.
std::string ValidatePlayerData(const PlayerData& data, BoardSize board);

}  // namespace game
