// Dyeworks: the command line picks a platform and runs the game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "platform/headless/HeadlessPlatform.h"

namespace game {
void RegisterShippedResources();
}

namespace {

void PrintHelp() {
    std::printf(
        "Dyeworks %s - a colour-merging puzzle\n\n"
        "usage: dyeworks [options]\n"
        "  --headless           run with no window\n"
        "  --seed N             seed the random source (same seed, same game)\n"
        "  --data-dir DIR       keep the saved game and settings in DIR\n"
        "  --version            print the version\n"
        "  --help               this text\n",
        engine::PlatformInfo::version().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto needValue = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "dyeworks: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--version") {
            std::printf("dyeworks %s\n", engine::PlatformInfo::version().c_str());
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--seed") {
            engine::Random::InitState(std::strtoull(needValue("--seed"), nullptr, 10));
        } else if (arg == "--data-dir") {
            engine::DataFolder::SetOverride(needValue("--data-dir"));
        } else {
            std::fprintf(stderr, "dyeworks: unknown option '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }

    game::RegisterShippedResources();
    if (!headless) std::printf("Dyeworks %s: no window yet, running headless.\n", engine::PlatformInfo::version().c_str());
    platform::HeadlessPlatform platform;
    platform.StepSeconds(1.0);
    engine::World::Get().Clear();
    return 0;
}
