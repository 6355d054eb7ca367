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
#include "scenes/DemoScene.h"
#if DYEWORKS_HAVE_SDL
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlPlatform.h"
#endif

namespace game {
void RegisterShippedResources();
}

namespace {

void PrintHelp() {
    std::printf(
        "Dyeworks %s - a colour-merging puzzle\n\n"
        "usage: dyeworks [options]\n"
        "  --headless           run with no window\n"
        "  --frames N           with --headless: frames to run (default 60)\n"
        "  --screenshot FILE    with --headless: write the screen as a PNG at the end\n"
        "  --seed N             seed the random source (same seed, same game)\n"
        "  --data-dir DIR       keep the saved game and settings in DIR\n"
        "  --version            print the version\n"
        "  --help               this text\n",
        engine::PlatformInfo::version().c_str());
}

// No window: the fixed-step clock, then an optional picture of the screen.
int RunHeadless(int frames, const std::string& screenshot) {
    platform::HeadlessPlatform platform;
    game::BuildDemoScene();
    platform.StepFrames(frames);
    int status = 0;
    if (!screenshot.empty()) {
#if DYEWORKS_HAVE_SDL
        if (!platform::sdl::SaveScreenshot(screenshot)) status = 1;
#else
        std::fprintf(stderr, "dyeworks: built without SDL2, so --screenshot is not available\n");
        status = 2;
#endif
    }
    engine::World::Get().Clear();
    return status;
}

int RunWindow() {
#if DYEWORKS_HAVE_SDL
    platform::sdl::SdlPlatform window;
    if (!window.Open()) {
        std::fprintf(stderr,
                     "dyeworks: no display to open a window on (%s).\n"
                     "Run with --headless, or --headless --screenshot FILE.png to render the screen to a file.\n",
                     window.error().c_str());
        return 2;
    }
    game::BuildDemoScene();
    window.Run();
    engine::World::Get().Clear();
    window.Close();
    return 0;
#else
    std::fprintf(stderr, "dyeworks: built without SDL2, so there is no window; use --headless\n");
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    int frames = 60;
    std::string screenshot;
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
        } else if (arg == "--frames") {
            frames = std::atoi(needValue("--frames"));
            if (frames < 0) frames = 0;
        } else if (arg == "--screenshot") {
            screenshot = needValue("--screenshot");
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
    if (!screenshot.empty() && !headless) {
        std::fprintf(stderr, "dyeworks: --screenshot needs --headless\n");
        return 2;
    }
    return headless ? RunHeadless(frames, screenshot) : RunWindow();
}
