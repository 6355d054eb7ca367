/*
 * Checks how scenes are switched, both directly and through a load that can be held back. SetUp
 * registers two scenes as builder functions that each create one named root, so finding "Logo" or
 * "Board" in the world tells which scene is present. Requests do not switch at once: a test asks
 * for a scene, steps frames and then looks the roots up again. An asynchronous load can also build
 * its roots, inactive, before the switch.
 */
#include <gtest/gtest.h>

#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class SceneManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register("SplashScene", [] { SceneObject::Create("Logo"); });
        SceneManager::Register("GameScene", [] { SceneObject::Create("Board"); });
    }
};

TEST_F(SceneManagerTest, LoadingReplacesEveryRootButTheKeptOnes) {
    SceneManager::LoadScene("SplashScene");
    platform.StepFrame();
    EXPECT_NE(World::Get().Find("Logo"), nullptr);
    SceneObject* music = SceneObject::Create("Music");
    // Marks the root to survive the switch; the lookup below expects the very same object, not a
    // new one of that name.
    SceneManager::DontDestroyOnLoad(music);

    SceneManager::LoadScene("GameScene");
    EXPECT_NE(World::Get().Find("Logo"), nullptr) << "the switch waits for the end of the frame";
    platform.StepFrame();
    EXPECT_EQ(World::Get().Find("Logo"), nullptr);
    EXPECT_NE(World::Get().Find("Board"), nullptr);
    EXPECT_EQ(World::Get().Find("Music"), music);
    EXPECT_EQ(SceneManager::activeScene(), "GameScene");
}

// A screen change while a load is held takes the roots built ahead with the
// old screen; the load then builds its scene again when it is let through.
TEST_F(SceneManagerTest, AHeldLoadWhoseRootsWereSweptAwayBuildsAgain) {
    int builds = 0;
    // Registering the name again replaces the builder from SetUp, so the builds of this scene can
    // be counted.
    SceneManager::Register("GameScene", [&] {
        ++builds;
        SceneObject::Create("Board");
    });
    auto op = SceneManager::LoadSceneAsync("GameScene");
    op->allowSceneActivation = false;
    // Long enough for the held load to build its roots once. The assertion after it makes sure
    // there is something for the splash load to sweep away.
    platform.StepFrames(SceneManager::DEFAULT_LOAD_FRAMES + 1);
    ASSERT_EQ(builds, 1);
    SceneManager::LoadScene("SplashScene");
    platform.StepFrame();
    EXPECT_EQ(World::Get().Find("Board"), nullptr);
    op->allowSceneActivation = true;
    platform.StepFrame();
    EXPECT_EQ(builds, 2);
    SceneObject* board = World::Get().Find("Board");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->activeInHierarchy());
    EXPECT_EQ(World::Get().Find("Logo"), nullptr);
}

TEST_F(SceneManagerTest, AnAsynchronousLoadHoldsUntilAllowed) {
    SceneManager::LoadScene("SplashScene");
    platform.StepFrame();
    auto op = SceneManager::LoadSceneAsync("GameScene");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    platform.StepFrames(30);
    // A held load stays at 0.9 however many frames pass, and reaches 1 with the switch.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    // Built behind the current screen while held, but not in play.
    SceneObject* board = World::Get().Find("Board");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->activeInHierarchy());
    EXPECT_NE(World::Get().Find("Logo"), nullptr) << "the current screen stays until the switch";
    op->allowSceneActivation = true;
    platform.StepFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // Comparing pointers shows that the scene was not built a second time, unlike a load whose
    // roots were swept away while held.
    EXPECT_EQ(World::Get().Find("Board"), board) << "the roots built ahead are the ones switched in";
    EXPECT_TRUE(board->activeInHierarchy());
    EXPECT_EQ(World::Get().Find("Logo"), nullptr);
    EXPECT_EQ(SceneManager::activeScene(), "GameScene");
}

TEST_F(SceneManagerTest, AnUnknownSceneIsAnError) {
    EXPECT_FALSE(SceneManager::LoadScene("MenuScene"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("MenuScene"), nullptr);
    // Two errors, one for the direct request and one for the asynchronous one; neither returns
    // something to wait on.
    EXPECT_EQ(CountLogs(LogLevel::Error, "'MenuScene'"), 2);
}

}  // namespace
