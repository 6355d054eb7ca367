// libFuzzer target: the saved game's read path must survive any bytes. What
// decodes must write back stably; what also validates is restored on a
// headless board, played for a move, and must then save as a valid game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Statics.h"
#include "fuzz/SaveRestore.h"

namespace game {
void RegisterShippedResources();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::HeadlessPlatform platform;
    static const std::string folder = [] {
        char pattern[] = "/tmp/dyeworks-fuzz-XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir ? dir : "/tmp");
    }();
    engine::Statics::ResetAll();
    engine::DataFolder::SetOverride(folder);
    engine::Log::SetEcho(false);
    game::RegisterShippedResources();

    savefuzz::ReadResult read = savefuzz::Read(std::string(reinterpret_cast<const char*>(data), size));
    std::string failure = read.failure;
    // The restore depends only on the decoded data (the statics, the random
    // source with them, start afresh each run), and most mutations change
    // bytes that do not reach it: restore each distinct game once.
    static std::unordered_set<std::size_t> restored;
    if (failure.empty() && read.valid && restored.insert(std::hash<std::string>{}(read.written)).second)
        failure = savefuzz::Restore(read.valid, platform);
    if (!failure.empty()) {
        std::fprintf(stderr, "save_reader: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
