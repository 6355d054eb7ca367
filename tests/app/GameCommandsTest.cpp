#include <gtest/gtest.h>

#include <sstream>

#include "app/GameCommands.h"
#include "app/ScriptRunner.h"
#include <filesystem>

#include "engine/DataFolder.h"
#include "engine/Json.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/World.h"
#include "persistence/Preferences.h"
#include "scenes/GameScreen.h"
#include "tests/support/EngineTest.h"

namespace game {
void RegisterShippedResources();
}

namespace {

class GameCommandsTest : public testsupport::EngineTest {
protected:
    // A fresh process state each time, as separate runs of the program are.
    std::string RunScript(const std::string& script, int& status) {
        engine::World::Get().Clear();
        engine::Statics::ResetAll();
        engine::DataFolder::SetOverride(dataDir + "/run");
        game::RegisterShippedResources();
        engine::Random::InitState(7);
        game::TutorialModel::SetTutorialStarted(true);
        auto screen = game::GameScreen::Build();
        EXPECT_TRUE(screen);
        app::ScriptRunner runner(platform);
        app::AddGameCommands(runner, platform, *screen, nullptr);
        std::istringstream in(script);
        std::ostringstream out, err;
        status = runner.Run(in, out, err);
        errors = err.str();
        return out.str();
    }
    std::string errors;
};

const char* kScript =
    "step 1\n"
    "play\n"
    "wait 4\n"
    "dump\n"
    "tap-cell 1 1\n"
    "wait 1\n"
    "dump\n";

TEST_F(GameCommandsTest, TheSameSeedAndScriptGiveTheSameDumps) {
    int status = 0;
    std::string first = RunScript(kScript, status);
    ASSERT_EQ(status, 0) << errors;
    std::filesystem::remove_all(dataDir + "/run");
    std::string second = RunScript(kScript, status);
    EXPECT_EQ(first, second);

    std::istringstream lines(first);
    std::string line;
    std::getline(lines, line);
    auto dump = engine::Json::Parse(line);
    ASSERT_TRUE(dump) << line;
    EXPECT_EQ((*dump)["state"].asString(), "PLAYING");
    EXPECT_EQ((*dump)["mode"].asString(), "CLASSIC");
    EXPECT_EQ((*dump)["board"].size(), 16u);
    EXPECT_EQ((*dump)["pipeline"].size(), 2u);
    EXPECT_EQ((*dump)["session"].GetInt("level"), 3);
}

TEST_F(GameCommandsTest, CellsOutsideTheBoardAreNamed) {
    int status = 0;
    RunScript("tap-cell 5 1\n", status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(errors, "script line 1: no cell at column 5, row 1 of a 4 x 4 board\n");
    RunScript("play\nwait 3\nslide 1 1 sideways 1\n", status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(errors.find("DIRECTION must be left, right, up or down"), std::string::npos);
}

}  // namespace
