#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Json.h"
#include "tests/support/EngineTest.h"

namespace {

class CommandLineTest : public testsupport::EngineTest {
protected:
    // Runs the game binary with a script; returns its exit status and output.
    int Run(const std::string& script, const std::string& extra, std::string& output) {
        std::string path = dataDir + "/script.txt";
        std::ofstream(path) << script;
        std::string cmd = std::string(DYEWORKS_BINARY) + " --headless --data-dir " + dataDir + "/data " + extra +
                          " --script " + path + " 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        output.clear();
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
        int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(CommandLineTest, AScriptedGameRepeatsForTheSameSeed) {
    // A first start: the tutorial, its first tap, and the next instruction shown.
    const char* script = "step 2\nwait 4\ntap-cell 2 2\nwait 2\ndump\n";
    std::string a, b;
    ASSERT_EQ(Run(script, "--seed 11", a), 0) << a;
    std::filesystem::remove_all(dataDir + "/data");
    ASSERT_EQ(Run(script, "--seed 11", b), 0) << b;
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("\"state\":\"PLAYING\""), std::string::npos) << a;
}

TEST_F(CommandLineTest, ABadScriptLineExitsWithTwo) {
    std::string out;
    EXPECT_EQ(Run("wait 1\nfly away\n", "", out), 2);
    EXPECT_NE(out.find("script line 2: unknown command 'fly'"), std::string::npos) << out;
}

TEST_F(CommandLineTest, TheColourListIsWrittenAsJson) {
    FILE* pipe = popen((std::string(DYEWORKS_BINARY) + " --colors-json 2>/dev/null").c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0);
    auto json = engine::Json::Parse(out);
    ASSERT_TRUE(json) << out;
    ASSERT_GE((*json)["Colors"].size(), 20u);
    EXPECT_EQ((*json)["Colors"][0].GetInt("Level"), 1);
    EXPECT_FALSE((*json)["Colors"][0].GetString("FullName").empty());
    EXPECT_NE(out.find("\n  \"Colors\""), std::string::npos) << "indented";
}

}  // namespace
