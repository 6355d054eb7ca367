/*
 * Follows the simulator from its command line to a played game: which options are accepted, how
 * the binary exits on bad ones, how games are summed up, and whether one seed gives the same game
 * twice. A simulated game travels as a line of text, and the summary here is made from games that
 * were read back from such lines. Just the last test plays a game and needs the engine fixture.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/Simulator.h"
#include "engine/Json.h"
#include "tests/support/EngineTest.h"

namespace {

// The program name goes in front, as in a real argument list. The result is the error text, and an
// empty string means the options were accepted.
std::string Parse(std::vector<const char*> args, app::Options& o) {
    args.insert(args.begin(), "dyeworks");
    return app::ParseCommandLine(static_cast<int>(args.size()), args.data(), o);
}

TEST(SimulatorCommandLine, ReadsItsOptionsAndRefusesBadOnes) {
    app::Options o;
    // The effect's name is accepted in lower case and kept as typed. Zero is allowed for --jobs,
    // though not for --simulate.
    EXPECT_EQ(Parse({"--simulate", "20", "--upgrade", "morebombs", "--seed", "5", "--jobs", "0"}, o), "");
    EXPECT_EQ(*o.simulate, 20);
    EXPECT_EQ(o.upgrade, "morebombs");
    EXPECT_EQ(*o.jobs, 0);
    EXPECT_FALSE(o.UsesDataFolder()) << "the simulator keeps no saves, so it takes no folder lock";

    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    const Case bad[] = {
        {{"--simulate", "0"}, "--simulate must be a whole number"},
        {{"--simulate", "12x"}, "--simulate must be a whole number"},
        {{"--simulate", "-3"}, "--simulate must be a whole number"},
        {{"--simulate", "5", "--upgrade", "Teleport"}, "--upgrade must name an upgrade effect"},
        {{"--simulate", "5", "--jobs", "many"}, "--jobs must be a whole number"},
        {{"--upgrade", "MoreBombs"}, "--upgrade needs --simulate"},
        {{"--jobs", "2"}, "--jobs needs --simulate"},
        {{"--simulate", "5", "--headless"}, "takes no other mode"},
        {{"--simulate", "5", "--data-dir", "/tmp"}, "keeps no saves"},
    };
    for (const Case& c : bad) {
        app::Options options;
        std::string error = Parse(c.args, options);
        // The failure text reads the first two arguments, so each case needs at least two.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << " " << c.args[1] << ": " << error;
    }
}

TEST(SimulatorCommandLine, ABadNumberOrEffectIsAUsageError) {
    for (const char* args : {"--simulate many", "--simulate 3 --upgrade Bogus"}) {
        std::string cmd = std::string(DYEWORKS_BINARY) + " " + args + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}

TEST(SimulatorSummary, GivesPercentilesOfFinishedGamesAndSharesOfEveryCard) {
    std::vector<app::SimulatedGame> games;
    for (int i = 0; i < 10; ++i) {
        app::SimulatedGame g;
        g.index = 9 - i;  // workers report out of order
        g.finished = i != 0;
        // Levels run from 10 to 19, and the unfinished game has the 10. Nine results remain, 11 to
        // 19, with 15 in the middle.
        g.bestLevel = 10 + i;
        g.moves = 100;
        g.gameSeconds = 60;
        g.realSeconds = 0.5;
        g.dealt = {3, 1, 0, 0, 0, 0};
        g.initialBoard = {1, 1, 0, 0, 0, 0};
        // What a worker writes is what the parent reads.
        app::SimulatedGame back;
        // The copy read back goes into the summary, so a field lost on the way would show in the
        // figures below as well.
        ASSERT_TRUE(app::SimulatedGame::FromLine(g.ToLine(), back));
        EXPECT_EQ(back.ToLine(), g.ToLine());
        games.push_back(back);
    }
    app::SimulationOptions options;
    options.games = 10;
    auto json = engine::Json::Parse(app::SummariseSimulation(options, games, 2.0));
    ASSERT_TRUE(json);
    const engine::Json& j = *json;
    EXPECT_EQ(j["unfinished"].asInt(), 1);
    EXPECT_EQ(j["bestLevel"]["min"].asInt(), 11) << "an unfinished game has no result";
    EXPECT_EQ(j["bestLevel"]["p50"].asInt(), 15);
    EXPECT_EQ(j["bestLevel"]["max"].asInt(), 19);
    // Each game dealt 3 cards of the first type and 1 of the second, so the share is 3 / 4. The
    // opening board has one of each, hence 0.5.
    EXPECT_DOUBLE_EQ(j["cardsDealt"]["STANDARD"].asNumber(), 0.75);
    EXPECT_DOUBLE_EQ(j["openingBoard"]["OBSTACLE"].asNumber(), 0.5);
    // Ten games in the 2.0 s passed in give 5, with the unfinished one counted. The next figure
    // goes by each game's own time instead: 60 s of play in 0.5 s is 120.
    EXPECT_DOUBLE_EQ(j["timing"]["gamesPerSecond"].asNumber(), 5);
    EXPECT_DOUBLE_EQ(j["timing"]["gameTimePerRealSecond"].asNumber(), 120);
}

class SimulatorGame : public testsupport::EngineTest {};

TEST_F(SimulatorGame, TheBotPlaysAWholeGameAndTheSameSeedPlaysItAgain) {
    app::SimulationOptions options;
    options.upgrade = game::UpgradeEffect::ExtraLevelsAtGameOver;
    app::SimulatedGame a = app::PlaySimulatedGame(options, 0, dataDir);
    ASSERT_TRUE(a.finished);
    EXPECT_GE(a.bestLevel, 3 + 2) << "the extra levels at game over count";
    // These two lower bounds rule out a game that ends almost at once and would still repeat
    // exactly.
    EXPECT_GT(a.moves, 10);
    EXPECT_GT(a.dealt[0], 10);
    app::SimulatedGame b = app::PlaySimulatedGame(options, 0, dataDir);
    // Real time differs from run to run, so it is cleared before the lines are compared. Both
    // games use the same folder, so equal lines also mean that nothing left by the first changed
    // the second.
    a.realSeconds = b.realSeconds = 0;
    EXPECT_EQ(a.ToLine(), b.ToLine());
}

}  // namespace
