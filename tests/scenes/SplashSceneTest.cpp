#include <gtest/gtest.h>

#include "audio/MusicManager.h"
#include "board/GameBoardController.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/SplashScreenLoadingController.h"
#include "persistence/Preferences.h"
#include "scenes/SplashScene.h"
#include "tests/support/EngineTest.h"
#include "ui/DialogController.h"
#include "ui/MenuDialogController.h"
#include "ui/TopColorTextController.h"

using namespace game;
using engine::SceneManager;

namespace {

using Splash = SplashScreenLoadingController;
constexpr double ANIMATION_SECONDS = Splash::FIRST_HOLD + Splash::COMPANY_EXIT_TIME + Splash::LOGO_ENTRY_TIME +
                                     Splash::LOGO_HOLD + Splash::LOGO_SETTLE_TIME + Splash::LAST_HOLD;

class SplashSceneTest : public testsupport::EngineTest {
protected:
    // The program's start: the splash comes up with the first frame.
    void Start() {
        RegisterGameScenes();
        SceneManager::LoadScene("SplashScene");
        platform.StepFrame();
        ASSERT_EQ(SceneManager::activeScene(), "SplashScene");
        gameLogo = engine::World::Get().Find("SplashCanvas/GameLogo");
        companyLogo = engine::World::Get().Find("SplashCanvas/CompanyLogo");
        ASSERT_TRUE(gameLogo && companyLogo);
    }
    // Game seconds from the splash's first frame until the game screen is on.
    double SecondsToGameScreen(double limit = 20) {
        int frames = 0;
        while (SceneManager::activeScene() != "GameScene" && frames < limit * 60) {
            platform.StepFrame();
            ++frames;
        }
        return frames / 60.0;
    }
    engine::SceneObject* gameLogo = nullptr;
    engine::SceneObject* companyLogo = nullptr;
};

TEST_F(SplashSceneTest, TheLogosMoveThroughTheirPositionsOnTime) {
    Start();
    platform.StepSeconds(0.5);
    EXPECT_EQ(gameLogo->localPosition(), engine::Vector3(0, -1400, 0)) << "waiting below the screen";
    EXPECT_EQ(companyLogo->localPosition(), engine::Vector3(0, 0, 0));
    platform.StepSeconds(1.3);  // 1.8 s: the studio's mark has left, the logo is on its way up
    EXPECT_EQ(companyLogo->localPosition(), engine::Vector3(0, 1400, 0));
    EXPECT_GT(gameLogo->localPosition().y, -1400);
    EXPECT_LT(gameLogo->localPosition().y, 0);
    platform.StepSeconds(0.7);  // 2.5 s: held in the middle
    EXPECT_EQ(gameLogo->localPosition(), engine::Vector3(0, 0, 0));
    platform.StepSeconds(1.3);  // 3.8 s: hung from the top edge and settled
    EXPECT_FLOAT_EQ(gameLogo->anchorMin.y, 1);
    EXPECT_FLOAT_EQ(gameLogo->anchorMax.y, 1);
    EXPECT_NEAR(gameLogo->anchoredPosition.y, -200, 0.01) << "200 units below the top edge";
    EXPECT_NEAR(gameLogo->localPosition().y, 960 - 200, 0.01);
    EXPECT_EQ(SceneManager::activeScene(), "SplashScene") << "the last 0.2 s hold";
}

TEST_F(SplashSceneTest, AQuickLoadWaitsForTheAnimationThenTheFlowStarts) {
    Start();
    platform.StepFrames(10);
    auto* splash = engine::World::Get().Find("SplashCanvas/Splash")->GetComponent<Splash>();
    EXPECT_TRUE(splash->sceneLoaded) << "the game screen is prepared within a few frames";
    EXPECT_FALSE(splash->animationFinished);
    ASSERT_NE(LoadedGameScreen().manager, nullptr) << "and built behind it";
    EXPECT_FALSE(LoadedGameScreen().manager->gameObject()->activeInHierarchy()) << "but not in play while it shows";
    EXPECT_EQ(GameManager::GetInstance(), nullptr) << "nor woken";
    double seconds = 10.0 / 60 + SecondsToGameScreen();
    EXPECT_NEAR(seconds, ANIMATION_SECONDS, 3.0 / 60);
    EXPECT_EQ(engine::World::Get().Find("SplashCanvas"), nullptr);
    ASSERT_NE(LoadedGameScreen().manager, nullptr);
    platform.StepSeconds(1);
    EXPECT_EQ(LoadedGameScreen().manager, GameManager::GetInstance());
    ASSERT_TRUE(MusicManager::GetInstance());
    EXPECT_TRUE(MusicManager::GetInstance()->shouldPlayMusic);
    EXPECT_EQ(MusicManager::GetInstance()->CurrentTrackName(), music::GamePieces()[0].name);
}

// The board sizes its cards only when it wakes, which for the screen built
// behind the splash is when it comes on: what surrounds the board must be
// laid out from it then, not from the cardless board it was built with.
TEST_F(SplashSceneTest, TheScreenBuiltBehindTheSplashLaysOutAroundItsBoardOnceItWakes) {
    Start();
    SecondsToGameScreen();
    platform.StepFrames(2);
    GameScene& scene = LoadedGameScreen().scene;
    const GameBoardController& board = *scene.board;
    ASSERT_GT(board.cardSize.x, 0);
    const engine::Vector2 grid{board.cardSize.x * static_cast<float>(board.columns),
                               board.cardSize.y * static_cast<float>(board.rows)};
    const engine::Vector2 middle = scene.holder->anchoredPosition;

    engine::SceneObject* backing = engine::World::Get().Find("GameCanvas/BoardBacking");
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(backing->anchoredPosition, middle);
    EXPECT_GT(backing->sizeDelta.x, grid.x) << "the backing frames the whole grid";
    EXPECT_GT(backing->sizeDelta.y, grid.y);
    EXPECT_LT(backing->sizeDelta.x, grid.x + 100);

    engine::SceneObject* best = engine::World::Get().Find("GameCanvas/BestRow");
    ASSERT_NE(best, nullptr);
    EXPECT_LT(best->anchoredPosition.y + best->sizeDelta.y / 2, middle.y - grid.y / 2) << "under the board";
    EXPECT_GT(best->anchoredPosition.y - best->sizeDelta.y / 2, -scene.canvas->rectSize().y / 2) << "on the screen";

    const float nameWidth = LoadedGameScreen().hud.topColorText->lineWidth;
    EXPECT_GT(nameWidth, 0) << "the colour name has room between the pipeline and the pause button";
    EXPECT_LT(nameWidth, 3 * board.cardSize.x);
}

TEST_F(SplashSceneTest, ALoadSlowerThanTheAnimationSwitchesAsSoonAsItIsReady) {
    // A game screen whose preparation takes five seconds.
    constexpr int PREPARATION_FRAMES = 300;
    SceneManager::Register("SplashScene", [] { SplashScene::Build(); });
    int builtAtFrame = -1, shownAtFrame = -1, frame = 0;
    SceneManager::Register(
        "GameScene", [&] { builtAtFrame = frame; },
        [] { return [n = 0]() mutable { return static_cast<float>(++n) / PREPARATION_FRAMES; }; });
    SceneManager::LoadScene("SplashScene");
    for (frame = 0; frame < 400 && shownAtFrame < 0; ++frame) {
        platform.StepFrame();
        if (SceneManager::activeScene() == "GameScene") shownAtFrame = frame;
    }
    // The preparation starts on the splash's second frame and is done on
    // its 300th step, when the screen is built behind the splash; the
    // routine sees it the frame after and lets it through.
    EXPECT_GE(builtAtFrame, PREPARATION_FRAMES) << "built once prepared, not before";
    EXPECT_GT(shownAtFrame, PREPARATION_FRAMES);
    EXPECT_LE(shownAtFrame, PREPARATION_FRAMES + 4);
    EXPECT_EQ(SceneManager::activeScene(), "GameScene");
}

TEST_F(SplashSceneTest, ThePlayerDataIsReadBeforeTheGameScreenLoads) {
    bool dataThereWhenLoading = false;
    SceneManager::Register("SplashScene", [] { SplashScene::Build(); });
    SceneManager::Register(
        "GameScene", [] {},
        [&] {
            // A first start has no save: reading the player data says so.
            dataThereWhenLoading = CountLogs(engine::LogLevel::Warning, "Storage file was not found") == 1;
            return [] { return 1.0f; };
        });
    ASSERT_EQ(CountLogs(engine::LogLevel::Warning, "Storage file was not found"), 0);
    SceneManager::LoadScene("SplashScene");
    platform.StepFrames(3);
    EXPECT_TRUE(dataThereWhenLoading);
}

TEST_F(SplashSceneTest, SoundOffAtTheStartKeepsTheGameScreenSilent) {
    SoundModel::SetSoundEnabled(false);
    Start();
    SecondsToGameScreen();
    platform.StepSeconds(1);
    ASSERT_TRUE(MusicManager::GetInstance());
    EXPECT_FALSE(MusicManager::GetInstance()->shouldPlayMusic);
    SoundModel::SetSoundEnabled(true);
    EXPECT_TRUE(MusicManager::GetInstance()->shouldPlayMusic);
}

}  // namespace
