#pragma once
// The whole game screen built headless, driven by taps on named buttons and
// on board cells, as a player would.
#include <functional>
#include <optional>
#include <string>

#include "cards/CardElementController.h"
#include "core/GameStateManager.h"
#include "engine/SceneObject.h"
#include "scenes/GameScreen.h"
#include "tests/support/EngineTest.h"

namespace testsupport {

class GameScreenFixture : public EngineTest {
protected:
    // A fresh start of the app: the world emptied, the player data read
    // again, the screen built and its first frame run.
    void Launch();
    // The active object of that name with a button or toggle, or null.
    static engine::SceneObject* FindButton(const std::string& name);
    // Taps the named button in the middle and lets one frame pass; fails the
    // test when there is none.
    void TapButton(const std::string& name);
    void TapCell(int column, int row);
    // Drags the line through the cell by `cells` card widths (negative:
    // left or down) and lets go, as a finger would.
    void Slide(int column, int row, bool horizontal, int cells);
    // One move of a simple player: merge an active card, else place the coming
    // card where it links, else anywhere empty, else over a special card of
    // its level. False when there is nothing to do.
    bool PlayMove();
    // Plays until `done`, closing card explanations as they come; false when
    // the player runs out of moves or `maxMoves` are played first.
    bool PlayUntil(const std::function<bool()>& done, int maxMoves);
    // Does what each tutorial instruction asks until the tutorial has become
    // a classic game in play; false when that does not happen.
    bool CompleteTutorial();
    // The first cell in that state, or null.
    game::CardElementController* FirstCell(game::CardElementState state) const;
    // Steps frames until `done` holds, at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20);
    bool RunUntilState(game::GameState wanted, double seconds = 20);
    void Wait(double seconds) { platform.StepSeconds(seconds); }
    static game::GameState State() { return game::GameStateManager::currentState(); }

    std::optional<game::GameScreen> screen;
};

}  // namespace testsupport
