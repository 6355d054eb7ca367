/*
 * Starts the built game binary through the shell and judges it from outside, by exit status,
 * output and the folders it leaves behind; only the seed rule is checked in-process. Run is for
 * scripted games and merges stdout with stderr, while RunBinary keeps the two apart for lines that
 * run no script file of the test's. Both work inside the fixture's dataDir, and the game's own
 * data goes into a folder below it, so a test can delete that folder or check that it was never
 * made. Status 0 means a good run and 2 a mistaken command line or script.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/CommandLine.h"
#include "engine/Json.h"
#include "tests/support/EngineTest.h"

namespace {

class CommandLineTest : public testsupport::EngineTest {
protected:
    // Runs the game binary with a script; returns its exit status and output.
    int Run(const std::string& script, const std::string& extra, std::string& output) {
        // The path goes into the shell line unquoted, so dataDir must hold no spaces or shell
        // characters.
        std::string path = dataDir + "/script.txt";
        std::ofstream(path) << script;
        // `extra` is pasted in as shell words. The closing 2>&1 puts script errors into `output`
        // too, where the bad-line test looks for them.
        std::string cmd = std::string(DYEWORKS_BINARY) + " --headless --data-dir " + dataDir + "/data " + extra +
                          " --script " + path + " 2>&1";
        // The pipe is read to its end before pclose, or a child with much to say could block on a
        // full pipe or be cut off.
        FILE* pipe = popen(cmd.c_str(), "r");
        output.clear();
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
        int status = pclose(pipe);
        // pclose returns a wait status, not the exit code itself. A process ended by a signal has
        // no exit code and gives -1, so a crash can't pass for 0 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// A player's window starts deal different games; a given seed, and any
// headless run, keep theirs.
TEST(RunSeedTest, TheWindowDrawsAFreshSeedUnlessOneIsGiven) {
    app::Options window, headless, seeded;
    headless.headless = true;
    seeded.seed = 42;
    std::optional<std::uint64_t> first = app::RunSeed(window), second = app::RunSeed(window);
    // Stops here if either is empty, since the next line dereferences both.
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // No value means that no seed is passed on, which differs from a seed of 0.
    EXPECT_EQ(app::RunSeed(headless), std::nullopt) << "the fixed default";
    EXPECT_EQ(app::RunSeed(seeded), 42u);
    seeded.headless = true;
    EXPECT_EQ(app::RunSeed(seeded), 42u);
}

TEST_F(CommandLineTest, AScriptedGameRepeatsForTheSameSeed) {
    // A first start: the tutorial, its first tap, and the next instruction shown.
    const char* script = "step 2\nwait 4\ntap-cell 2 2\nwait 2\ndump\n";
    std::string a, b;
    ASSERT_EQ(Run(script, "--seed 11", a), 0) << a;
    // Without this the second run would start from what the first one saved, not from a first
    // start. The script file lies beside this folder, not in it.
    std::filesystem::remove_all(dataDir + "/data");
    ASSERT_EQ(Run(script, "--seed 11", b), 0) << b;
    EXPECT_EQ(a, b);
    // Two runs that both got nowhere would also be equal, so the dump must show a game in play.
    EXPECT_NE(a.find("\"state\":\"PLAYING\""), std::string::npos) << a;
}

TEST_F(CommandLineTest, ABadScriptLineExitsWithTwo) {
    std::string out;
    // Script lines count from 1, so the bad one is 2, and the message quotes just the command
    // word, not "fly away".
    EXPECT_EQ(Run("wait 1\nfly away\n", "", out), 2);
    EXPECT_NE(out.find("script line 2: unknown command 'fly'"), std::string::npos) << out;
}

// Runs the binary with `args` (shell words) and no script; stderr and
// stdout apart. The default data folder is pointed into the test's folder so
// that a line which falls back to it shows up.
struct Result {
    int status = -1;
    std::string out, err;
};

// popen gives one pipe, which carries stdout, so stderr goes by way of a file. Stdin is /dev/null
// so that a line with `--script -` meets the end of input at once and cannot hang the test.
Result RunBinary(const std::string& dataDir, const std::string& args) {
    std::string errPath = dataDir + "/stderr.txt";
    std::string cmd = "XDG_DATA_HOME=" + dataDir + "/xdg HOME=" + dataDir + "/home " + DYEWORKS_BINARY + " " + args +
                      " </dev/null 2>" + errPath;
    Result r;
    FILE* pipe = popen(cmd.c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    // pclose waits for the process to end, so the stderr file is complete when it is read below.
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    return r;
}

TEST_F(CommandLineTest, AMistakenLineIsAUsageErrorAndRunsNothing) {
    std::filesystem::create_directories(dataDir + "/a-folder");
    std::ofstream(dataDir + "/a-file") << "x";
    // Starts with a space so it can be appended to any case. After a bare `--frames` it also puts
    // --data-dir where the value should stand.
    const std::string d = " --data-dir " + dataDir + "/data";
    // `says` is the part of the message that tells this mistake from the others. The numbers aim
    // at lenient parsing: 4294967296 is 2^32 and would wrap to 0 in 32 bits, "12x" has a valid
    // start, and ' 7' and -5 are forms that strtoull accepts.
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--headless --seed abc" + d, "--seed must be a whole number from 0 to 18446744073709551615, not 'abc'"},
        {"--headless --seed -5" + d, "not '-5'"},
        {"--headless --seed 99999999999999999999999" + d, "not '99999999999999999999999'"},
        {"--headless --seed 12x" + d, "not '12x'"},
        {"--headless --seed ' 7'" + d, "not ' 7'"},
        {"--headless --frames abc" + d, "--frames must be a whole number from 0 to 2147483647, not 'abc'"},
        {"--headless --frames -1" + d, "not '-1'"},
        {"--headless --frames 4294967296" + d, "not '4294967296'"},
        {"--headless --frames 2.5" + d, "not '2.5'"},
        {"--headless --script " + dataDir + "/a-folder" + d, "is a folder, not a file"},
        {"--headless --script " + dataDir + "/no-such-script" + d, "cannot read the script"},
        {"--headless --seed --frames 5" + d, "--seed needs a value, not the option --frames"},
        {"--headless --frames" + d, "--frames needs a value, not the option --data-dir"},
        {"--headless" + d + " --seed", "--seed needs a value"},
        {"--headless --data-dir ''", "--data-dir needs a value, not an empty text"},
        {"--headless --data-dir " + dataDir + "/a-file", "is not a folder"},
        {"--headless --seed 1 --seed 2" + d, "--seed is given twice"},
        {"--demo --headless --script -" + d, "--demo and --script cannot go together"},
        {"--headless --frames 5 --script -" + d, "--frames and --script cannot go together"},
        {"--colors-json --headless", "--colors-json prints the colour list and runs nothing"},
        {"--script -" + d, "--script needs --headless"},
        {"--frames 5" + d, "--frames needs --headless"},
        {"--headless --fast" + d, "unknown option '--fast'"},
        {"--headless --replay " + dataDir + "/no-such.replay", "cannot read the replay"},
        {"--headless --replay " + dataDir + "/a-folder", "/a-folder is a folder, not a file"},
        {"--headless --replay " + dataDir + "/a-file --seed 3", "--replay takes its seed from the replay"},
        {"--headless --replay " + dataDir + "/a-file" + d, "--replay plays in a throw-away data folder"},
        {"--headless --replay " + dataDir + "/a-file --script -", "--replay and --script cannot go together"},
        {"--replay " + dataDir + "/a-file --simulate 3", "--simulate plays its games on its own"},
    };
    for (const auto& c : cases) {
        Result r = RunBinary(dataDir, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        // rfind from position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(r.err.rfind("dyeworks: ", 0), 0u) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        // One newline means one message, with no usage text or second complaint after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // Checked once after the loop, so it covers all the cases together.
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/data")) << "no mistaken line may touch a data folder";
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/xdg")) << "nor fall back to the default one";
}

TEST_F(CommandLineTest, GoodLinesRunAndHelpLeavesTheDataFolderAlone) {
    const std::string d = " --data-dir " + dataDir + "/data";
    // The two ends of the seed range, 2^64 - 1 and 0, and the smallest frame count, 0, which must
    // be accepted.
    for (const std::string& args : {"--headless --frames 0 --seed 18446744073709551615" + d,
                                    "--headless --frames 1 --seed 0" + d}) {
        Result r = RunBinary(dataDir, args);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    }
    Result help = RunBinary(dataDir, "--help");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("  tap-cell COLUMN ROW\n"), std::string::npos) << help.out;
    // The runs above name their data folder, so only a fallback to the default could have made
    // this one.
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/xdg")) << "help reads no saved game";
}

TEST_F(CommandLineTest, TheColourListIsWrittenAsJson) {
    // Stderr is dropped so that the text parsed below is the JSON alone.
    FILE* pipe = popen((std::string(DYEWORKS_BINARY) + " --colors-json 2>/dev/null").c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0);
    auto json = engine::Json::Parse(out);
    ASSERT_TRUE(json) << out;
    // Asserted, not expected, because entry 0 is read next.
    ASSERT_GE((*json)["Colors"].size(), 20u);
    EXPECT_EQ((*json)["Colors"][0].GetInt("Level"), 1);
    EXPECT_FALSE((*json)["Colors"][0].GetString("FullName").empty());
    EXPECT_NE(out.find("\n  \"Colors\""), std::string::npos) << "indented";
}

}  // namespace
