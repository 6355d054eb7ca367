/*
 * Plays scripts against a game built inside the test process and checks the run's status, its
 * output and error text, and the state dump. Launch builds a screen and a script runner that has
 * the game's commands; Run feeds text to that runner and keeps what it wrote. Both objects live on
 * between calls to Run, so a test can play a stretch, look at the dump, choose a cell from it and
 * go on. A second Launch on the same folder stands for restarting the program, and saved data
 * carries over unless the test deletes the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "app/GameCommands.h"
#include "app/ScriptRunner.h"
#include "engine/DataFolder.h"
#include "engine/Json.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/World.h"
#include "persistence/Preferences.h"
#include "scenes/GameScreen.h"
#include "tests/support/EngineTest.h"
#include "ui/DialogsManager.h"
#include "ui/MenuDialogController.h"
#include "ui/PauseDialogController.h"

namespace game {
// Declared by hand, so a change to the function's signature must be repeated here.
void RegisterShippedResources();
}

namespace {

class GameCommandsTest : public testsupport::EngineTest {
protected:
    // A fresh start of the program on the same data folder: a fresh process
    // state, as separate runs of the program are.
    void Launch(bool tutorialStarted = true) {
        // The runner goes first because its commands were set up with this screen. All old state
        // is wiped before the folder, resources, seed and tutorial flag are set, so that the new
        // screen is built with these and not with leftovers.
        runner.reset();
        screen.reset();
        engine::World::Get().Clear();
        engine::Statics::ResetAll();
        engine::DataFolder::SetOverride(dataDir + "/run");
        game::RegisterShippedResources();
        // The same seed at each launch is what lets two launches be compared.
        engine::Random::InitState(7);
        // Must come before Build; when it is left out on a fresh folder, the first game is the
        // tutorial.
        if (tutorialStarted) game::TutorialModel::SetTutorialStarted(true);
        screen = game::GameScreen::Build();
        // A failed ASSERT leaves only Launch, not the calling test, and the runner then stays
        // empty.
        ASSERT_TRUE(screen);
        runner.emplace(platform);
        app::AddGameCommands(*runner, platform, *screen, nullptr);
    }
    // Runs more of the script on the launched screen.
    int Run(const std::string& script) {
        // Fresh streams for each call: line numbers in messages start again at 1, and `output` and
        // `errors` hold the latest run alone.
        std::istringstream in(script);
        std::ostringstream out, err;
        int status = runner->Run(in, out, err);
        output = out.str();
        errors = err.str();
        return status;
    }
    // Launches and runs; the output of the run.
    std::string RunScript(const std::string& script, int& status) {
        Launch();
        status = Run(script);
        return output;
    }
    // A dump that cannot be parsed becomes a default Json, so the fault shows up in the caller's
    // checks on its fields.
    engine::Json Dump() const { return engine::Json::Parse(app::DumpState(*screen)).value_or(engine::Json()); }
    // "COLUMN ROW" of the first empty cell, or "".
    static std::string EmptyCell(const engine::Json& dump) {
        for (auto& c : dump["board"].items())
            if (c.GetString("cell") == "EMPTY") return std::to_string(c.GetInt("x")) + " " + std::to_string(c.GetInt("y"));
        return "";
    }
    // `at` has the form EmptyCell returns, which is also what tap-cell takes. A cell that isn't
    // found gives -1, so a check for a level above 0 fails for it as well.
    static int LevelAt(const engine::Json& dump, const std::string& at) {
        for (auto& c : dump["board"].items())
            if (std::to_string(c.GetInt("x")) + " " + std::to_string(c.GetInt("y")) == at) return c.GetInt("level");
        return -1;
    }

    // Members are destroyed in reverse order, so the runner goes before the screen its commands
    // work on. Keep `screen` declared first.
    std::optional<game::GameScreen> screen;
    std::optional<app::ScriptRunner> runner;
    std::string output, errors;
};

// Dumps twice, before and after the tap, so a comparison of two runs covers the deal and a move.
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
    // Otherwise the second launch would find the first one's saved game.
    std::filesystem::remove_all(dataDir + "/run");
    std::string second = RunScript(kScript, status);
    EXPECT_EQ(first, second);

    // A dump is a single line, so the first line of the output is the state before the tap.
    std::istringstream lines(first);
    std::string line;
    std::getline(lines, line);
    auto dump = engine::Json::Parse(line);
    ASSERT_TRUE(dump) << line;
    EXPECT_EQ((*dump)["state"].asString(), "PLAYING");
    EXPECT_EQ((*dump)["mode"].asString(), "CLASSIC");
    // 4 columns by 4 rows.
    EXPECT_EQ((*dump)["board"].size(), 16u);
    EXPECT_EQ((*dump)["pipeline"].size(), 2u);
    EXPECT_EQ((*dump)["session"].GetInt("level"), 3);
}

TEST_F(GameCommandsTest, CellsOutsideTheBoardAreNamed) {
    int status = 0;
    RunScript("tap-cell 5 1\n", status);
    EXPECT_EQ(status, 2);
    // The whole text is compared, so the message must name the cell asked for and the size of the
    // board.
    EXPECT_EQ(errors, "script line 1: no cell at column 5, row 1 of a 4 x 4 board\n");
    RunScript("play\nwait 3\nslide 1 1 sideways 1\n", status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(errors.find("DIRECTION must be left, right, up or down"), std::string::npos);
}

TEST_F(GameCommandsTest, PlayIsTheMenusPlayButtonSoTheMenuGoesAndTapsReachTheBoard) {
    Launch();
    ASSERT_EQ(Run("play\nwait 4\n"), 0) << errors;
    EXPECT_EQ(screen->menu->status, game::DialogStatus::Hidden);
    EXPECT_FALSE(screen->menu->gameObject()->activeSelf());
    engine::Json before = Dump();
    ASSERT_EQ(before.GetString("state"), "PLAYING");
    std::string cell = EmptyCell(before);
    // An empty string would leave tap-cell without its arguments and hide the real cause.
    ASSERT_FALSE(cell.empty());
    ASSERT_EQ(Run("tap-cell " + cell + "\nwait 1\n"), 0) << errors;
    EXPECT_GT(LevelAt(Dump(), cell), 0) << "the tap filled " << cell;
}

TEST_F(GameCommandsTest, PlayOnTheFirstFrameResumesTheSavedGame) {
    Launch();
    ASSERT_EQ(Run("play\nwait 4\n"), 0) << errors;
    std::string cell = EmptyCell(Dump());
    // Launch uses the same seed each time, so a new deal could look just like the first one. The
    // card added here is what tells a resumed board from it.
    ASSERT_EQ(Run("tap-cell " + cell + "\nwait 1\n"), 0) << errors;
    engine::Json saved = Dump();
    ASSERT_GT(LevelAt(saved, cell), 0);

    // The next start: `play` before the screen has shown anything.
    Launch();
    ASSERT_EQ(Run("play\nwait 4\n"), 0) << errors;
    engine::Json resumed = Dump();
    EXPECT_EQ(resumed.GetString("state"), "PLAYING");
    EXPECT_EQ(resumed.GetString("mode"), "CLASSIC");
    EXPECT_EQ(resumed["session"].GetInt("gameId"), saved["session"].GetInt("gameId"));
    EXPECT_EQ(resumed["board"].Dump(), saved["board"].Dump()) << "the saved board, not a new deal";
    EXPECT_EQ(screen->menu->status, game::DialogStatus::Hidden);
}

TEST_F(GameCommandsTest, PlayOnAFirstStartWaitsForTheTutorialAndSaysThereIsNoMenu) {
    Launch(false);
    // The command is refused, not queued: the script ends with 2 and the tutorial game stays as it
    // was.
    EXPECT_EQ(Run("play\n"), 2);
    EXPECT_NE(errors.find("play: the menu is not on screen"), std::string::npos) << errors;
    EXPECT_NE(errors.find("in a TUTORIAL game"), std::string::npos) << errors;
    EXPECT_EQ(Dump().GetString("mode"), "TUTORIAL") << "no classic game was started under the tutorial";
}

// Before any game has started, the dialogs the first menu swaps itself for
// take presses too, as they do from a finger.
TEST_F(GameCommandsTest, TheFirstMenusOwnDialogsTakeButtonsBeforeAnyGame) {
    Launch();
    for (const char* opens : {"UpgradesButton", "ChallengesButton"}) {
        // Each round opens a dialog from the menu and leaves it by Escape, which must bring the
        // menu back for the next round to start from.
        ASSERT_EQ(Run(std::string("step 2\nwait 1\nbutton ") + opens + "\nwait 1\nkey Escape\nwait 1\n"), 0)
            << opens << ": " << errors;
        EXPECT_EQ(screen->menu->status, game::DialogStatus::Visible) << opens;
    }
    // The same way back, this time by the dialog's own button.
    ASSERT_EQ(Run("button UpgradesButton\nwait 1\nbutton CloseButton\nwait 1\n"), 0) << errors;
    EXPECT_EQ(screen->menu->status, game::DialogStatus::Visible);
    // The leaderboard opens over the menu, and with no server here its alert
    // over it says the list could not be fetched: Escape is the alert's OK,
    // then the leaderboard's Close.
    ASSERT_EQ(Run("button LeaderboardButton\nwait 1\n"), 0) << errors;
    const game::DialogController* board = game::DialogsManager::GetDialog(game::DialogId::LeaderboardDialog);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, game::DialogStatus::Visible);
    ASSERT_EQ(Run("key Escape\nwait 1\n"), 0) << errors;
    EXPECT_EQ(board->status, game::DialogStatus::Visible);
    ASSERT_EQ(Run("key Escape\nwait 1\n"), 0) << errors;
    EXPECT_EQ(board->status, game::DialogStatus::Hidden);
    EXPECT_EQ(screen->menu->status, game::DialogStatus::Visible);
}

TEST_F(GameCommandsTest, FlowCommandsPressTheirButtonsOrSayWhyTheyCannot) {
    Launch();
    ASSERT_EQ(Run("play\nwait 4\npause\nwait 1\n"), 0) << errors;
    EXPECT_EQ(Dump().GetString("state"), "PAUSE");
    EXPECT_EQ(screen->pause->status, game::DialogStatus::Visible);
    ASSERT_EQ(Run("resume\nwait 1\n"), 0) << errors;
    EXPECT_EQ(Dump().GetString("state"), "PLAYING");
    EXPECT_EQ(screen->pause->status, game::DialogStatus::Hidden) << "resume closes the pause dialog, as its button does";

    // These run in order on one screen, with a game in play and no dialog up. A refused command
    // must change nothing, or the next case would meet another state and give another message.
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"play\n", "script line 1: play: the menu is not on screen (state PLAYING in a CLASSIC game)\n"},
        {"resume\n", "script line 1: resume: neither the pause dialog nor a card explanation is on screen\n"},
        {"restart\n", "script line 1: restart: neither the pause dialog nor the game-over panel is on screen\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.script), 2) << c.script;
        EXPECT_EQ(errors, c.says);
    }
}

}  // namespace
