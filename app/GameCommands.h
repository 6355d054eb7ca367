#pragma once
// The script commands that play the game screen: cells, slides, the
// pipeline, the flow's buttons and a dump of the whole state.
#include <functional>
#include <string>

#include "app/ScriptRunner.h"

namespace game {
struct GameScreen;
}

namespace app {

// `screenshot` writes a PNG through `saveScreenshot` (the renderer's), and
// reports its failure; without one the command says it is unavailable.
void AddGameCommands(ScriptRunner& runner, platform::HeadlessPlatform& platform, game::GameScreen& screen,
                     std::function<bool(const std::string&)> saveScreenshot);

// The state as one line of JSON: game state, mode, every board cell, the
// pipeline cards and the session's counters and levels.
std::string DumpState(const game::GameScreen& screen);

}  // namespace app
