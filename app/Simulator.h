#pragma once
// The balancing simulator: whole classic games played headless by a bot at
// full speed, with an upgrade equipped, and a summary of how they went as
// one JSON object. Running it once per effect shows what each upgrade does.
//
// The engine is one process-wide world, so games cannot share a process on
// several threads; --jobs forks worker processes instead, each playing its
// share of the games, and the parent merges what they report. Every game
// starts from a fresh engine state with its own seed (the base seed plus its
// index), so the figures do not depend on how many workers played them.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/Enums.h"

namespace app {

struct SimulationOptions {
    int games = 1;
    game::UpgradeEffect upgrade = game::UpgradeEffect::NoEffect;
    std::uint64_t seed = 1;
    int jobs = 1;  // worker processes; 1 plays in this process
};

constexpr std::size_t CARD_TYPE_COUNT = 6;  // STANDARD .. STRIPE_V

// What one game came to.
struct SimulatedGame {
    int index = 0;
    bool finished = false;   // ended by a game over within the frame limit
    int bestLevel = 0;       // the game's highest level, extra game-over levels included
    int moves = 0;           // taps and slides the bot made
    int slides = 0;
    double gameSeconds = 0;  // game time from the start to the game over
    double realSeconds = 0;  // what playing it took
    std::array<int, CARD_TYPE_COUNT> dealt{};         // cards the pipeline handed out, by type
    std::array<int, CARD_TYPE_COUNT> initialBoard{};  // the opening board's cards, by type

    std::string ToLine() const;
    static bool FromLine(const std::string& line, SimulatedGame& out);
};

// Plays game `index` of the run in this process, saving only into
// `scratchDir` (the flow writes its start and game-over saves there).
SimulatedGame PlaySimulatedGame(const SimulationOptions& options, int index, const std::string& scratchDir);

// The summary of a run: counts, percentiles and shares, and the timing.
std::string SummariseSimulation(const SimulationOptions& options, std::vector<SimulatedGame> games,
                                double wallSeconds);

// Plays the run, prints the summary on `out`; 0 when every game finished,
// 1 when a worker failed or a game did not end.
int RunSimulation(const SimulationOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
