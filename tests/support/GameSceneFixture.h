#pragma once
// The game screen built headless on a fresh engine, for tests that play on
// the board. SetUp builds the default 4 x 4 screen; Rebuild swaps it for
// other settings.
#include <optional>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "scenes/GameScene.h"
#include "tests/support/EngineTest.h"

namespace testsupport {

class GameSceneFixture : public EngineTest {
protected:
    void SetUp() override;
    // Clears the world, then builds with `settings`.
    // False (and `scene` empty) when the build was refused.
    bool Rebuild(const game::GameSceneSettings& settings);

    game::GameBoardController& board() { return *scene->board; }
    game::PipeLineController& pipeline() { return *scene->pipeline; }
    // Runs the board's populate routine (and the pool's first frames as needed).
    void Populate();
    // Steps frames until the routine ends, at most `maxSeconds` of game time.
    void RunToEnd(engine::RoutineHandle handle, double maxSeconds = 30);

    std::optional<game::GameScene> scene;
};

}  // namespace testsupport
