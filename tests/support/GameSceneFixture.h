#pragma once
// The game screen built headless on a fresh engine, for tests that play on
// the board. SetUp builds the default 4 x 4 screen; Rebuild swaps it for
// other settings.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

    // --- playing on the board ---
    // An empty grid with its full pool, the session kept up to date from the
    // board as the flow does, and the game in PLAYING.
    void StartPlaying();
    // Cards of these levels and types, as a pipeline's queue holds them.
    static std::shared_ptr<game::CardList> Cards(const std::vector<std::pair<int, game::CardType>>& cards);
    // Replaces the pipeline's queue; with `refill` off it runs dry.
    void SetPipeline(std::vector<std::pair<int, game::CardType>> cards, bool refill = false);
    // Puts a card straight into the cell at (x, y), as a fill would leave it.
    game::CardElementController* Put(float x, float y, int level, game::CardType type = game::CardType::STANDARD);
    // The cell at (x, y) and its level.
    game::CardElementController* Cell(float x, float y) { return board().GetCardElementFromPosition(x, y); }
    int Level(float x, float y) { return Cell(x, y) ? Cell(x, y)->GetData()->level : -1; }
    // Refreshes every cell's links, as the evaluation after a move does, and
    // lets the cells' redraws settle: a redrawn card takes no input until its
    // colour transition is done (0.25 s at most).
    void Refresh() {
        board().CheckBoard(false, false, false);
        platform.StepSeconds(0.25 + platform::HeadlessPlatform::kStep);
    }

    // The screen point at the centre of the cell at board position (x, y).
    engine::Vector2 ScreenPoint(float x, float y);
    // Press, one frame, release, one frame, at the cell's centre.
    void TapCell(float x, float y);
    // Press at the cell, after `delayFrames` a first step of `start` pixels
    // (the one that makes the drag), then one step of `shift`, release there.
    void DragCell(float x, float y, engine::Vector2 start, engine::Vector2 shift, int delayFrames = 4);

    std::optional<game::GameScene> scene;
};

}  // namespace testsupport
