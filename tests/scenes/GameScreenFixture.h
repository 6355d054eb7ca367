#pragma once
// The whole game screen built headless, driven by taps on named buttons and
// on board cells, as a player would.
#include <functional>
#include <optional>
#include <string>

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
    // Steps frames until `done` holds, at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20);
    bool RunUntilState(game::GameState wanted, double seconds = 20);
    void Wait(double seconds) { platform.StepSeconds(seconds); }
    static game::GameState State() { return game::GameStateManager::currentState(); }

    std::optional<game::GameScreen> screen;
};

}  // namespace testsupport
