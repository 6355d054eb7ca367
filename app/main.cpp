// Dyeworks: the command line picks a platform and starts the game in its splash.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/GameCommands.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ScriptRunner.h"
#include "app/Simulator.h"
#include "cards/ColorsModel.h"
#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/Log.h"
#include "engine/PlatformInfo.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/DemoScene.h"
#include "scenes/GameScreen.h"
#include "scenes/SplashScene.h"
#include "services/ConnectivityManager.h"
#include "services/ServicesModel.h"
#if DYEWORKS_HAVE_SDL
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlPlatform.h"
#endif

namespace game {
void RegisterShippedResources();
}

namespace {

using app::Options;

void PrintHelp() {
    std::printf(
        "Dyeworks %s - a colour-merging puzzle\n\n"
        "usage: dyeworks [options]\n"
        "  --headless           run with no window\n"
        "  --script FILE|-      with --headless: run script commands from FILE or standard input\n"
        "  --frames N           with --headless and no script: frames to run (default 60)\n"
        "  --screenshot FILE    with --headless: write the screen as a PNG at the end\n"
        "  --seed N             seed the random source (same seed and script, same game)\n"
        "  --data-dir DIR       keep the saved game and settings in DIR (one game at a time)\n"
        "  --replay FILE        play a recorded run back (from DIR/replays), in the window at its own\n"
        "                       speed or with --headless at full speed; prints the final state\n"
        "  --demo               show the renderer's demo screen instead of the game (no --script)\n"
        "  --colors-json        alone (or with --resources): print the colour list as indented JSON\n"
        "  --simulate GAMES     play GAMES classic games headless with a bot, no saves kept, and\n"
        "                       print their summary as JSON (with --seed, --upgrade, --jobs)\n"
        "  --upgrade EFFECT     with --simulate: equip the upgrade of EFFECT (NoEffect, MoreBombs, ...)\n"
        "  --jobs N             with --simulate: play on N worker processes (0: one per core)\n"
        "  --resources DIR      read text resources from DIR before the built-in ones\n"
        "  --service-url URL    the leaderboard's web services (default: DYEWORKS_SERVICE_URL, else\n"
        "                       http://127.0.0.1:8479, the server ./run.sh starts)\n"
        "  --ping-url URL       the page the connection check fetches (default: DYEWORKS_PING_URL,\n"
        "                       else a public page over plain HTTP)\n"
        "  --version            print the version\n"
        "  --help               this text\n",
        engine::PlatformInfo::version().c_str());
}

std::function<bool(const std::string&)> ScreenshotWriter() {
#if DYEWORKS_HAVE_SDL
    return [](const std::string& path) { return platform::sdl::SaveScreenshot(path); };
#else
    return nullptr;
#endif
}

void PrintScriptHelp(platform::HeadlessPlatform& platform) {
    // The commands only name the screen; none runs here, so an unbuilt one
    // serves, and help never reads the data folder (another game may hold it).
    game::GameScreen screen;
    app::ScriptRunner runner(platform);
    app::AddGameCommands(runner, platform, screen, ScreenshotWriter());
    std::printf("\nscript commands (one a line, '#' starts a comment; X Y are reference units\n"
                "of the 1080 x 1920 layout from the top-left corner; COLUMN ROW count from 1):\n%s",
                runner.Help().c_str());
}

// Starts what the screen shows: the renderer's demo, or the game, whose
// splash comes up with the first frame and loads the game screen behind it.
bool StartScreen(const Options& o) {
    if (o.demo) {
        game::BuildDemoScene();
        return true;
    }
    game::RegisterGameScenes();
    return engine::SceneManager::LoadScene("SplashScene");
}

// Once the platform is up (the window sets the screen's size) and before
// the game reads anything.
void StartRecording(const Options& o, app::ReplayRecorder* recorder) {
    const std::string folder = engine::DataFolder::Path();
    recorder->Start(folder, app::ReplayRecorder::CaptureStart(folder, o.seed, o.resources));
}

// The state the run ends in, for the recording's last line, while the
// screen is still there.
void FinishRecording(app::ReplayRecorder* recorder) {
    if (recorder) recorder->Finish(app::DumpState(game::LoadedGameScreen()));
}

int SaveScreenshotAtEnd(const Options& o) {
    if (o.screenshot.empty()) return 0;
#if DYEWORKS_HAVE_SDL
    return platform::sdl::SaveScreenshot(o.screenshot) ? 0 : 1;
#else
    std::fprintf(stderr, "dyeworks: built without SDL2, so --screenshot is not available\n");
    return 2;
#endif
}

int RunHeadless(const Options& o, app::ReplayRecorder* recorder) {
    platform::HeadlessPlatform platform;
    StartRecording(o, recorder);
    if (!StartScreen(o)) return 1;
    int status = 0;
    if (!o.script.empty() && !o.demo) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (o.script != "-") {
            file.open(o.script);
            if (!file) {
                std::fprintf(stderr, "dyeworks: cannot read the script %s\n", o.script.c_str());
                return 2;
            }
            in = &file;
        }
        // Dumps go to stdout; keep stderr for what needs attention.
        engine::Log::SetEchoLevel(engine::LogLevel::Warning);
        app::ScriptRunner runner(platform);
        app::AddGameCommands(runner, platform, game::LoadedGameScreen(), ScreenshotWriter());
        status = runner.Run(*in, std::cout, std::cerr);
    } else {
        platform.StepFrames(o.FramesToRun());
    }
    FinishRecording(recorder);
    if (status == 0) status = SaveScreenshotAtEnd(o);
    engine::World::Get().Clear();
    return status;
}

// Plays a recorded run: headless at full speed, or in a window at the
// run's own pace, where it holds its last state until the window closes.
int RunReplay(const Options& o) {
    app::Replay replay;
    if (std::string error = app::ReadReplay(o.replay, replay); !error.empty()) {
        std::fprintf(stderr, "dyeworks: %s\n", error.c_str());
        return 2;
    }
    app::ReplayPlayer player(std::move(replay));
    engine::Log::SetEchoLevel(engine::LogLevel::Warning);  // the final state alone on stdout
    int status = 0;
    if (o.headless) {
        platform::HeadlessPlatform platform;
        if (std::string error = player.Prepare(); !error.empty()) {
            std::fprintf(stderr, "dyeworks: %s\n", error.c_str());
            return 1;
        }
        if (!StartScreen(o)) return 1;
        player.PlayAll();
        status = player.Report(app::DumpState(game::LoadedGameScreen()), std::cout, std::cerr);
        if (status == 0) status = SaveScreenshotAtEnd(o);
        engine::World::Get().Clear();
        return status;
    }
#if DYEWORKS_HAVE_SDL
    platform::sdl::SdlPlatform window;
    if (std::string error = player.Prepare(); !error.empty()) {
        std::fprintf(stderr, "dyeworks: %s\n", error.c_str());
        return 1;
    }
    const int width = engine::Screen::width(), height = engine::Screen::height();
    if (!window.Open(width, height)) {
        std::fprintf(stderr, "dyeworks: no display to open a window on (%s); run with --headless\n",
                     window.error().c_str());
        return 2;
    }
    engine::Screen::SetSize(width, height);  // the window's drawable may differ; the game sees the recorded size
    if (!StartScreen(o)) return 1;
    bool reported = false;
    player.SetPaced(true);
    player.onFinished = [&] {
        status = player.Report(app::DumpState(game::LoadedGameScreen()), std::cout, std::cerr);
        std::cout.flush();
        reported = true;
    };
    window.Run();
    if (!reported) status = player.Report(app::DumpState(game::LoadedGameScreen()), std::cout, std::cerr);
    engine::World::Get().Clear();
    window.Close();
    return status;
#else
    std::fprintf(stderr, "dyeworks: built without SDL2, so there is no window; replay with --headless\n");
    return 2;
#endif
}

int RunWindow(const Options& o, app::ReplayRecorder* recorder) {
#if DYEWORKS_HAVE_SDL
    platform::sdl::SdlPlatform window;
    if (!window.Open()) {
        std::fprintf(stderr,
                     "dyeworks: no display to open a window on (%s).\n"
                     "Run with --headless, or --headless --screenshot FILE.png to render the screen to a file.\n",
                     window.error().c_str());
        return 2;
    }
    StartRecording(o, recorder);
    if (!StartScreen(o)) return 1;
    window.Run();
    FinishRecording(recorder);
    engine::World::Get().Clear();
    window.Close();
    return 0;
#else
    (void)o;
    (void)recorder;
    std::fprintf(stderr, "dyeworks: built without SDL2, so there is no window; use --headless\n");
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    app::Options o;
    if (std::string error = app::ParseCommandLine(argc, argv, o); !error.empty()) {
        std::fprintf(stderr, "dyeworks: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (o.version) {
        std::printf("dyeworks %s\n", engine::PlatformInfo::version().c_str());
        return 0;
    }
    if (!o.resources.empty()) engine::Resources::SetOverrideFolder(o.resources);
    if (o.replay.empty() && !o.simulate) o.seed = app::RunSeed(o);
    if (o.seed) engine::Random::InitState(*o.seed);
    if (!o.dataDir.empty()) engine::DataFolder::SetOverride(o.dataDir);
    if (!o.serviceUrl.empty()) game::ServicesModel::SetServiceBaseUrl(o.serviceUrl);
    if (!o.pingUrl.empty()) game::ConnectivityManager::SetPingUrl(o.pingUrl);

    game::RegisterShippedResources();
    if (o.help) {
        PrintHelp();
        platform::HeadlessPlatform platform;
        engine::Log::SetEcho(false);
        PrintScriptHelp(platform);
        return 0;
    }
    if (o.colorsJson) {
        engine::Log::SetEchoLevel(engine::LogLevel::Warning);  // the JSON alone on stdout
        std::printf("%s\n", game::ColorsModel::WriteColorsListJson().c_str());
        return 0;
    }
    if (o.simulate) {
        app::SimulationOptions sim;
        sim.games = *o.simulate;
        if (!o.upgrade.empty())
            sim.upgrade = game::ParseEnum<game::UpgradeEffect>(o.upgrade, true).value_or(game::UpgradeEffect::NoEffect);
        if (o.seed) sim.seed = *o.seed;
        if (o.jobs) sim.jobs = *o.jobs == 0 ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : *o.jobs;
        engine::Log::SetEchoLevel(engine::LogLevel::Warning);  // the JSON alone on stdout
        return app::RunSimulation(sim, std::cout, std::cerr);
    }
    // Two games on one folder would save over each other; the lock is held
    // until the process ends.
    if (std::string error; o.UsesDataFolder() && !engine::DataFolder::Lock(&error)) {
        if (error.empty()) error = "could not lock the data folder " + engine::DataFolder::Path();
        error[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(error[0])));
        std::fprintf(stderr, "dyeworks: %s\n", error.c_str());
        return 2;
    }
    // Saves are written off the frame, by the data folder's writer thread;
    // every one handed to it is on disk before the process ends, however the
    // run ended (a script's end or quit, a replay's end, the window closed).
    engine::DataFolderWriter::SetBackground(true);
    auto drained = [](int status) {
        engine::DataFolderWriter::SetBackground(false);
        return status;
    };
    if (!o.replay.empty()) return drained(RunReplay(o));
    // Every run is recorded; the recorder writes nothing but its replays folder.
    app::ReplayRecorder recorder;
    return drained(o.headless ? RunHeadless(o, &recorder) : RunWindow(o, &recorder));
}
