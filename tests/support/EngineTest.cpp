/*
 * Gives each test a reset engine, a data folder of its own, a fixed screen size and a record of
 * every log message, and takes the world, the statics and the folder down again afterwards.
 */
#include "tests/support/EngineTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/DataFolder.h"
#include "engine/Resources.h"
#include "engine/Statics.h"
#include "engine/World.h"

namespace game {
void RegisterShippedResources();
}

namespace testsupport {

void EngineTest::SetUp() {
    engine::Statics::ResetAll();
    char pattern[] = "/tmp/dyeworks-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    dataDir = dir;
    engine::DataFolder::SetOverride(dataDir);
    game::RegisterShippedResources();
    platform.SetScreenSize(1080, 1920);
    engine::Log::SetEcho(std::getenv("DYEWORKS_TEST_LOG") != nullptr);
    // Added after ResetAll, so that the reset cannot affect it. It captures this and must not be
    // called once the fixture is gone.
    engine::Log::OnMessage().Add([this](engine::LogLevel level, const std::string& text) {
        logs.push_back({level, text});
    });
}

void EngineTest::TearDown() {
    // The world goes first, while the statics its objects may use are still in place.
    engine::World::Get().Clear();
    engine::Statics::ResetAll();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

int EngineTest::CountLogs(engine::LogLevel level, const std::string& fragment) const {
    int n = 0;
    // A line counts once, however often it contains the fragment.
    for (auto& line : logs)
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void EngineTest::ServeResource(const std::string& path, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(dataDir) / "res" / path;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is put to use.
    std::ofstream(file) << text;
    engine::Resources::SetOverrideFolder(dataDir + "/res");
}

}  // namespace testsupport
