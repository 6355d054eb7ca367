/*
 * Runs SceneSwitcher's loads one frame at a time and checks which screen is showing, which handle
 * SceneModel holds and which scene SceneManager calls active. The fixture registers scene builders
 * that each create one root object, so finding an active root is enough to tell that a screen is
 * up. A background load passes through preparation, then a hold at 0.9, and goes on when it
 * switches by itself or the test sets allowSceneActivation on its handle. A second, bare fixture
 * covers loads that have nothing to build.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/PlatformInfo.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "flow/SceneModel.h"
#include "flow/SceneSwitcher.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::SceneManager;
using engine::World;

namespace {

// Every screen as a root named after it, and a preparation of a few frames
// for the game screen, so the background loads take time.
class SceneSwitcherTest : public testsupport::EngineTest {
protected:
    // The game scene's preparation reports 1/5, 2/5 and so on, reaching 1.0 at the fifth call.
    static constexpr int PREPARATION_FRAMES = 5;
    void SetUp() override {
        EngineTest::SetUp();
        for (SceneEnum scene : {SceneEnum::SplashScene, SceneEnum::MenuScene, SceneEnum::MenuSceneHTML5}) {
            std::string name = ToString(scene);
            // The name is captured by value because the loop's string is gone by the time the
            // builder runs.
            SceneManager::Register(name, [name] { engine::SceneObject::Create(name + "Root"); });
        }
        SceneManager::Register(
            "GameScene", [] { engine::SceneObject::Create("GameSceneRoot"); },
            [this] {
                // Each call of the outer function returns a new step function with its own count
                // from zero, so a repeated load prepares in full again. The fixture's
                // preparedFrames instead adds up over all loads of a test.
                return [this, frames = 0]() mutable {
                    ++preparedFrames;
                    return static_cast<float>(++frames) / PREPARATION_FRAMES;
                };
            });
        SceneSwitcher::LoadScene(SceneEnum::SplashScene);
        platform.StepFrame();
    }
    // On screen: built and active (a held load builds its roots inactive).
    static bool Shown(const std::string& root) {
        // A root that was never built and one that is built but inactive both give false, so a
        // false result alone doesn't tell a held load from a missing one.
        engine::SceneObject* o = World::Get().Find(root);
        return o && o->activeInHierarchy();
    }

    int preparedFrames = 0;
};

TEST_F(SceneSwitcherTest, BackgroundLoadsHoldAtNinetyPercentUnlessTheySwitchThemselves) {
    using Load = engine::RoutineHandle (*)(bool);
    struct Case {
        const char* name;
        Load load;
        const char* root;
        // A pointer to the static handle, since the table is filled before any load has run and
        // the handle is set later.
        std::shared_ptr<engine::AsyncOperation>* slot;
    } cases[] = {
        {"LoadGameSceneAsyncStatic", SceneSwitcher::LoadGameSceneAsyncStatic, "GameSceneRoot", &SceneModel::gameScene},
        {"LoadGameSceneAsync", SceneSwitcher::LoadGameSceneAsync, "GameSceneRoot", &SceneModel::gameScene},
        {"LoadMenuSceneAsync", SceneSwitcher::LoadMenuSceneAsync, "MenuSceneRoot", &SceneModel::menuScene},
        {"LoadMenuSceneAsyncStatic", SceneSwitcher::LoadMenuSceneAsyncStatic, "MenuSceneHTML5Root",
         &SceneModel::menuScene},
    };
    for (const Case& c : cases) {
        for (bool autoSwitch : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (autoSwitch ? " switching" : " held"));
            SceneSwitcher::LoadScene(SceneEnum::SplashScene);
            platform.StepFrame();
            // Both handles are cleared, or the one left by the previous pass would fail the check
            // that none exists before the hold point.
            SceneModel::gameScene = SceneModel::menuScene = nullptr;
            engine::RoutineHandle routine = c.load(autoSwitch);
            ASSERT_TRUE(routine.IsRunning());
            platform.StepFrames(2);
            EXPECT_FALSE(*c.slot) << "no handle before the hold point";
            // Twelve frames in all since the load began, more than the five the game scene's
            // preparation takes.
            platform.StepFrames(PREPARATION_FRAMES + 5);
            EXPECT_FALSE(routine.IsRunning());
            ASSERT_TRUE(*c.slot);
            EXPECT_EQ(SceneModel::asyncLoadedScene, *c.slot);
            // A switching load has replaced the splash screen by now; a held one leaves it up with
            // the new root inactive or absent.
            EXPECT_EQ(Shown(c.root), autoSwitch);
            EXPECT_EQ(Shown("SplashSceneRoot"), !autoSwitch);
            if (!autoSwitch) {
                EXPECT_FLOAT_EQ((*c.slot)->progress(), 0.9f);
                (*c.slot)->allowSceneActivation = true;
                // Activation takes effect on a stepped frame, not at the assignment.
                platform.StepFrame();
                EXPECT_TRUE(Shown(c.root));
                EXPECT_TRUE((*c.slot)->isDone());
            }
            // Drops the four letters of "Root" to get the scene's name: "GameSceneRoot" has 13
            // characters, and the first 9 are "GameScene".
            EXPECT_EQ(SceneManager::activeScene(), std::string(c.root, std::strlen(c.root) - 4));
            EXPECT_NE(SceneSwitcher::instance, nullptr) << "the switcher outlives every screen change";
        }
    }
}

TEST_F(SceneSwitcherTest, PhonesGetTheMenuSceneAndOtherPlatformsItsHtml5Variant) {
    // Set before the load, as the platform decides which menu scene is chosen. The table above
    // covers the same loader without this call, where it brings up the HTML5 root.
    engine::PlatformInfo::SetIsPhone(true);
    SceneSwitcher::LoadMenuSceneAsyncStatic(true);
    platform.StepFrames(15);
    EXPECT_TRUE(Shown("MenuSceneRoot"));
    EXPECT_EQ(SceneModel::menuScene->sceneName(), "MenuScene");
}

TEST_F(SceneSwitcherTest, TheGameScenesPreparationRunsAStepAFrameBeforeItIsBuilt) {
    SceneSwitcher::LoadGameSceneAsync(false);
    platform.StepFrames(3);
    EXPECT_EQ(preparedFrames, 3);
    EXPECT_FALSE(SceneModel::gameScene) << "still preparing";
    platform.StepFrames(20);
    // Twenty-three frames have passed, yet the count stays at five because the fifth step returned
    // 1.0.
    EXPECT_EQ(preparedFrames, PREPARATION_FRAMES) << "done steps are not asked again";
    EXPECT_FALSE(Shown("GameSceneRoot"));
}

TEST_F(SceneSwitcherTest, LoadScenesBringsBothScenesTheSecondAdded) {
    SceneSwitcher::LoadScenes(SceneEnum::MenuScene, SceneEnum::GameScene);
    platform.StepFrames(12);
    EXPECT_TRUE(Shown("MenuSceneRoot"));
    EXPECT_FALSE(Shown("SplashSceneRoot"));
    ASSERT_TRUE(SceneModel::menuScene && SceneModel::gameScene);
    EXPECT_EQ(SceneModel::menuScene->sceneName(), "MenuScene");
    EXPECT_EQ(SceneModel::gameScene->sceneName(), "GameScene");
    EXPECT_FALSE(Shown("GameSceneRoot")) << "the added scene waits to be let through";
    // Letting the added scene through must not remove the first one or take over as the active
    // scene.
    SceneModel::gameScene->allowSceneActivation = true;
    platform.StepFrame();
    EXPECT_TRUE(Shown("GameSceneRoot"));
    EXPECT_TRUE(Shown("MenuSceneRoot")) << "added, not replacing";
    EXPECT_EQ(SceneManager::activeScene(), "MenuScene");
}

// Registers no scenes itself, unlike the fixture above, so the game scene's name has no builder.
class SceneSwitcherErrorTest : public testsupport::EngineTest {};

TEST_F(SceneSwitcherErrorTest, AMissingSceneIsAnErrorNamingIt) {
    // A program with no game screen registered.
    engine::RoutineHandle routine = SceneSwitcher::LoadGameSceneAsyncStatic(true);
    EXPECT_FALSE(routine.IsRunning()) << "the load ends at once";
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, "Scene 'GameScene' couldn't be loaded"), 1);
    // Nine matches no screen, so the error can give only the number and not a name.
    SceneSwitcher::LoadScene(static_cast<SceneEnum>(9));
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, "no screen number 9"), 1);
    // Frames are run to show that a failed load leaves no handle behind later either.
    platform.StepFrames(20);
    EXPECT_FALSE(SceneModel::gameScene);
    EXPECT_FALSE(SceneModel::asyncLoadedScene);
}

}  // namespace
