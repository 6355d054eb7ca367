// The browser build's page test (tests/web/page_test.mjs, in headless
// Chromium) run from the suite, against this build's server. Without
// chromium, the driver or a built site it is skipped, saying which is
// missing, so a native-only run still passes (unless DYEWORKS_WEB_REQUIRED
// is set, as CI does).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct CommandRun {
    int status = -1;
    std::string output;
};

CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST(BrowserPage, PlaysResumesAndPostsInHeadlessChromium) {
    namespace fs = std::filesystem;
    fs::path build = fs::path(DYEWORKS_BINARY).parent_path();
    // Where the browser build is meant to be there (CI), a skip is a failure.
    const bool required = std::getenv("DYEWORKS_WEB_REQUIRED") != nullptr;
    if (RunCommand("command -v node >/dev/null 2>&1").status != 0) {
        if (required) FAIL() << "DYEWORKS_WEB_REQUIRED is set, but there is no node on PATH";
        GTEST_SKIP() << "no node on PATH";
    }
    std::string command = "cd " + Quoted(DYEWORKS_SOURCE_DIR) + " && DYEWORKS_SERVER=" +
                          Quoted((build / "dyeworks-server").string()) + " DYEWORKS_GAME=" + Quoted(DYEWORKS_BINARY) +
                          " DYEWORKS_WEB_OUT=" + Quoted((build / "web-screens").string()) +
                          " node --test --test-reporter=tap tests/web/page_test.mjs 2>&1";
    CommandRun run = RunCommand(command);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("# fail 0"), std::string::npos) << run.output;
    // The script decides what it needs; its skip reason comes back whole.
    std::size_t skip = run.output.find("# SKIP");
    if (skip == std::string::npos) return;
    std::size_t end = run.output.find('\n', skip);
    std::string why = run.output.substr(skip + 7, end == std::string::npos ? std::string::npos : end - skip - 7);
    if (required) FAIL() << "DYEWORKS_WEB_REQUIRED is set, but: " << why;
    GTEST_SKIP() << why;
}

}  // namespace
