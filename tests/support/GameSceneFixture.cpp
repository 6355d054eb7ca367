/*
 * Builds a board scene inside the headless engine and drives it by stepping frames and sending
 * pointer input. SetUp makes the default scene, and Rebuild swaps in another. Populate,
 * StartPlaying and SetPipeline then bring the board and the queue to a known state, from which
 * Put, TapCell and DragCell play. The board helpers reach through `scene`, so they need a build
 * that succeeded.
 */
#include "tests/support/GameSceneFixture.h"

#include "core/GameStateManager.h"
#include "engine/Statics.h"
#include "engine/World.h"
#include "flow/GameModel.h"

namespace testsupport {

void GameSceneFixture::SetUp() {
    EngineTest::SetUp();
    scene = game::GameScene::Build();
    ASSERT_TRUE(scene.has_value());
}

// After a refused build `scene` stays empty, so board() and pipeline() must not be called until a
// later build succeeds.
bool GameSceneFixture::Rebuild(const game::GameSceneSettings& settings) {
    engine::World::Get().Clear();
    scene.reset();
    scene = game::GameScene::Build(settings);
    return scene.has_value();
}

void GameSceneFixture::Populate() { RunToEnd(board().StartRoutine(board().PopulateBoard())); }

void GameSceneFixture::RunToEnd(engine::RoutineHandle handle, double maxSeconds) {
    // The cast rounds down, so the extra frame keeps the limit from falling short of `maxSeconds`.
    const int maxFrames = static_cast<int>(maxSeconds / platform::HeadlessPlatform::kStep) + 1;
    for (int i = 0; i < maxFrames && handle.IsRunning(); ++i) platform.StepFrame();
    ASSERT_FALSE(handle.IsRunning()) << "routine still running after " << maxSeconds << " s";
}

// With 5 pool cards the wait is 0.1 * 5 + 0.1 = 0.6 s, one interval more than the filling takes.
void GameSceneFixture::StartPlaying() {
    Populate();
    // The pool fills one spare cell every 0.1 s.
    platform.StepSeconds(0.1 * board().poolCardsToCreate + 0.1);
    // Hooked up only after the filling, so this hook sees just what happens from here on.
    board().hooks.updateSession = game::GameModel::UpdateSession;
    game::GameStateManager::ChangeState(game::GameState::PLAYING);
}

std::shared_ptr<game::CardList> GameSceneFixture::Cards(const std::vector<std::pair<int, game::CardType>>& cards) {
    auto list = std::make_shared<game::CardList>();
    for (auto [level, type] : cards) list->push_back(std::make_shared<game::CardData>(0, 0, level, type));
    return list;
}

void GameSceneFixture::SetPipeline(std::vector<std::pair<int, game::CardType>> cards, bool refill) {
    game::PipeLineController::LoadSavedData(Cards(cards));
    game::PipeLineController::shouldCreateRandomCards = refill;
    platform.StepSeconds(0.2);
}

game::CardElementController* GameSceneFixture::Put(float x, float y, int level, game::CardType type) {
    game::CardElementController* cell = Cell(x, y);
    // gtest's ASSERT macros need a void function, so a missing cell is recorded here and the
    // caller gets null.
    EXPECT_NE(cell, nullptr);
    if (cell) cell->SetData(std::make_shared<game::CardData>(x, y, level, type));
    return cell;
}

engine::Vector2 GameSceneFixture::ScreenPoint(float x, float y) {
    game::CardElementController* cell = Cell(x, y);
    EXPECT_NE(cell, nullptr);
    return cell ? cell->gameObject()->position().xy() : engine::Vector2{};
}

void GameSceneFixture::TapCell(float x, float y) {
    platform.Tap(ScreenPoint(x, y));
}

// Both offsets add up: a `start` of (10, 0) and a `shift` of (50, 0) release 60 pixels right of
// the centre.
void GameSceneFixture::DragCell(float x, float y, engine::Vector2 start, engine::Vector2 shift, int delayFrames) {
    engine::Vector2 p = ScreenPoint(x, y);
    platform.Press(p);
    platform.StepFrames(delayFrames);
    p += start;
    platform.Move(p);
    platform.StepFrame();
    p += shift;
    platform.Move(p);
    platform.StepFrame();
    platform.Release(p);
    platform.StepFrame();
}

}  // namespace testsupport
