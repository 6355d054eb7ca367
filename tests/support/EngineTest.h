#pragma once
// The base fixture for anything that needs the engine: a fresh process state,
// a headless platform at the reference resolution, a private data folder and
// the log lines of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace testsupport {

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lines logged at `level` that contain `fragment`.
    int CountLogs(engine::LogLevel level, const std::string& fragment = "") const;
    // Serves `text` as the resource file `path` ("Colors/ColorsList.json")
    // from this test's own folder, ahead of the built-in resources.
    void ServeResource(const std::string& path, const std::string& text);

    platform::HeadlessPlatform platform;
    std::string dataDir;
    std::vector<LogLine> logs;
};

}  // namespace testsupport
