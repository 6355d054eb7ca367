#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/EngineTest.h"

namespace {

// One game per data folder: a second instance on a folder in use stops at
// once, before it reads or writes anything there.
class InstanceLockTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        if (first > 0) {
            ::kill(first, SIGKILL);
            ::waitpid(first, nullptr, 0);
        }
        if (toFirst >= 0) ::close(toFirst);
        if (fromFirst >= 0) ::close(fromFirst);
        EngineTest::TearDown();
    }

    // Starts the game on `folder` reading its script from a pipe, and waits
    // until it has answered one command, so it is surely running.
    void StartFirst(const std::string& folder) {
        int in[2], out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        first = ::fork();
        ASSERT_GE(first, 0);
        if (first == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execl(DYEWORKS_BINARY, DYEWORKS_BINARY, "--headless", "--data-dir", folder.c_str(), "--script", "-",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toFirst = in[1];
        fromFirst = out[0];
        Send("dump\n");
        char c = 0;
        while (::read(fromFirst, &c, 1) == 1 && c != '\n') {
        }
        ASSERT_EQ(c, '\n') << "the first instance answered";
    }
    void Send(const std::string& text) { ASSERT_EQ(::write(toFirst, text.data(), text.size()), static_cast<ssize_t>(text.size())); }

    // Runs another instance to its end; its status and what it said on stderr.
    int RunOther(const std::string& folder, std::string& err) {
        std::string errPath = dataDir + "/stderr.txt";
        std::string cmd = std::string(DYEWORKS_BINARY) + " --headless --frames 2 --data-dir " + folder + " 2>" +
                          errPath + " >/dev/null";
        int status = std::system(cmd.c_str());
        std::ifstream in(errPath);
        err.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t first = -1;
    int toFirst = -1, fromFirst = -1;
};

TEST_F(InstanceLockTest, ASecondInstanceOnAFolderInUseSaysSoAndStops) {
    const std::string folder = dataDir + "/shared", other = dataDir + "/other";
    StartFirst(folder);

    std::string err;
    EXPECT_EQ(RunOther(folder, err), 2);
    EXPECT_EQ(err, "dyeworks: the data folder " + folder + " is in use by another instance of the game\n");
    EXPECT_EQ(RunOther(other, err), 0) << err;

    Send("quit\n");
    ::close(toFirst);
    toFirst = -1;
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    first = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(RunOther(folder, err), 0) << "the folder is free once its game has ended: " << err;
}

}  // namespace
