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
    SceneManager::DontDestroyOnLoad(music);

    SceneManager::LoadScene("GameScene");
    EXPECT_NE(World::Get().Find("Logo"), nullptr) << "the switch waits for the end of the frame";
    platform.StepFrame();
    EXPECT_EQ(World::Get().Find("Logo"), nullptr);
    EXPECT_NE(World::Get().Find("Board"), nullptr);
    EXPECT_EQ(World::Get().Find("Music"), music);
    EXPECT_EQ(SceneManager::activeScene(), "GameScene");
}

TEST_F(SceneManagerTest, AnAsynchronousLoadHoldsUntilAllowed) {
    auto op = SceneManager::LoadSceneAsync("GameScene");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    platform.StepFrames(30);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(World::Get().Find("Board"), nullptr);
    op->allowSceneActivation = true;
    platform.StepFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(World::Get().Find("Board"), nullptr);
}

TEST_F(SceneManagerTest, AnUnknownSceneIsAnError) {
    EXPECT_FALSE(SceneManager::LoadScene("MenuScene"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("MenuScene"), nullptr);
    EXPECT_EQ(CountLogs(LogLevel::Error, "'MenuScene'"), 2);
}

}  // namespace
