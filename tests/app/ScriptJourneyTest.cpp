/*
 * Plays a classic game to its end inside the test process, keeps each command it ran as a script,
 * then gives that script to the game binary and expects the same output. Each turn reads the
 * current state, picks a move from it, runs the move through the ScriptRunner and adds it to the
 * script. Both games need the same seed and equally prepared folders of their own, or they would
 * drift apart.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameCommands.h"
#include "app/ScriptRunner.h"
#include "engine/DataFolder.h"
#include "engine/Json.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "scenes/GameScreen.h"
#include "tests/support/EngineTest.h"

namespace {

// A whole classic game as a plain script: the script is written here by a
// simple player that looks at each dump, then the game binary replays it in
// a fresh process and must reach the same game over.
class ScriptJourneyTest : public testsupport::EngineTest {
protected:
    // Used for InitState here and for --seed on the binary's command line; the two have to agree.
    static constexpr int kSeed = 21;

    void Prepare(const std::string& dir) {
        std::filesystem::create_directories(dir);
        std::ofstream prefs(dir + "/prefs.txt");
        // A later start (menu, not tutorial), with every card type already explained.
        prefs << "dyeworks-prefs 1\ni\tTutorial Started\t1\n";
        for (const char* type : {"OBSTACLE", "HEAVY", "BOMB", "STRIPE_H", "STRIPE_V"})
            prefs << "i\tBLOCK TYPE REVEAL - " << type << "\t1\n";
        prefs << "end 6\n";
    }

    // An active cell is tapped at once, even if an empty one was seen before it. Otherwise the
    // first empty cell is taken, and after that the first card other than STANDARD or BOMB whose
    // level equals that of the next card. An empty string means there is no move now.
    static std::string NextMove(const engine::Json& dump) {
        int next = dump["pipeline"][0].GetInt("level", -1);
        std::string empty, special;
        for (auto& c : dump["board"].items()) {
            std::string at = std::to_string(c.GetInt("x")) + " " + std::to_string(c.GetInt("y"));
            std::string type = c.GetString("type"), state = c.GetString("cell");
            if (state == "ACTIVE") return "tap-cell " + at;
            if (state == "EMPTY" && empty.empty()) empty = "tap-cell " + at;
            if (type != "STANDARD" && type != "BOMB" && c.GetInt("level") == next && special.empty())
                special = "tap-cell " + at;
        }
        return !empty.empty() ? empty : special;
    }
};

TEST_F(ScriptJourneyTest, AScriptPlaysAClassicGameToTheEndAndAgain) {
    const std::string inProcess = dataDir + "/in-process", replay = dataDir + "/replay";
    Prepare(inProcess);
    Prepare(replay);
    // The folder and the seed are set before the screen is built, so whatever Build loads or draws
    // already comes from them.
    engine::DataFolder::SetOverride(inProcess);
    engine::Random::InitState(kSeed);
    auto screen = game::GameScreen::Build();
    ASSERT_TRUE(screen);
    app::ScriptRunner runner(platform);
    app::AddGameCommands(runner, platform, *screen, nullptr);

    std::string script, output;
    // The lines run one at a time here but reach the binary as one script. A failed assertion
    // leaves just this lambda, not the test.
    auto run = [&](const std::string& line) {
        script += line + "\n";
        std::istringstream in(line);
        std::ostringstream out, err;
        ASSERT_EQ(runner.Run(in, out, err), 0) << line << ": " << err.str();
        output += out.str();
    };
    // Reads the state directly and not with a "dump" command, so looking at it adds nothing to the
    // script or to the output compared later.
    auto state = [&] { return engine::Json::Parse(app::DumpState(*screen)).value_or(engine::Json()); };

    for (const char* line : {"step 2", "wait 1", "button PlayButton", "wait 4"}) run(line);
    int moves = 0;
    // The limit turns a game that does not end into a failure of the assertion below the loop.
    for (; moves < 600; ++moves) {
        engine::Json dump = state();
        std::string s = dump.GetString("state");
        if (s == "GAME_OVER") break;
        std::string move = s == "PLAYING" ? NextMove(dump) : "";
        // Outside PLAYING, or with no move to make, the player lets time pass and looks again.
        run(move.empty() ? "wait 0.5" : move);
        run("wait 0.6");
    }
    ASSERT_EQ(state().GetString("state"), "GAME_OVER") << "after " << moves << " moves";
    // These are the script's two dumps, so the output has two lines: the finished game and the
    // newly dealt one, read in that order at the end.
    for (const char* line : {"wait 2", "dump", "button PlayAgainButton", "wait 4", "dump"}) run(line);
    engine::World::Get().Clear();

    std::string path = dataDir + "/journey.script";
    std::ofstream(path) << script;
    std::string cmd = std::string(DYEWORKS_BINARY) + " --headless --seed " + std::to_string(kSeed) + " --data-dir " +
                      replay + " --script " + path + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string replayed;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) replayed.append(buf, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(replayed, output) << "the binary replays the same game from the same seed";

    std::istringstream lines(replayed);
    std::string overLine, againLine;
    std::getline(lines, overLine);
    std::getline(lines, againLine);
    auto over = engine::Json::Parse(overLine), again = engine::Json::Parse(againLine);
    ASSERT_TRUE(over && again);
    EXPECT_EQ((*over)["state"].asString(), "GAME_OVER");
    EXPECT_EQ((*again)["state"].asString(), "PLAYING");
    EXPECT_EQ((*again)["session"].GetInt("level"), 3) << "play again deals a new game";
}

}  // namespace
