#include "tests/support/GameSceneFixture.h"

#include "engine/Statics.h"
#include "engine/World.h"

namespace testsupport {

void GameSceneFixture::SetUp() {
    EngineTest::SetUp();
    scene = game::GameScene::Build();
    ASSERT_TRUE(scene.has_value());
}

bool GameSceneFixture::Rebuild(const game::GameSceneSettings& settings) {
    engine::World::Get().Clear();
    scene.reset();
    scene = game::GameScene::Build(settings);
    return scene.has_value();
}

void GameSceneFixture::Populate() { RunToEnd(board().StartRoutine(board().PopulateBoard())); }

void GameSceneFixture::RunToEnd(engine::RoutineHandle handle, double maxSeconds) {
    const int maxFrames = static_cast<int>(maxSeconds / platform::HeadlessPlatform::kStep) + 1;
    for (int i = 0; i < maxFrames && handle.IsRunning(); ++i) platform.StepFrame();
    ASSERT_FALSE(handle.IsRunning()) << "routine still running after " << maxSeconds << " s";
}

}  // namespace testsupport
