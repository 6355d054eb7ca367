// The start in the window, as a player sees it: from the process starting to
// the splash's first frame on screen, to the game screen's first frame, and
// the longest frame the splash takes while the game screen loads behind it.
//
// Each start is a fresh process (this program run again), so the figures
// include loading the program, opening the window and the first frame's
// fonts and sprites; the parent notes the time just before it starts the
// child, and the child reports its timings on a pipe. The child starts the
// game as the game's own main does, on a new empty data folder each time (a
// first start), and runs the real window loop until the game screen's first
// frame. Several starts give a median and a worst figure.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/FrameVsFloor.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "flow/SceneModel.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/SplashScene.h"

extern char** environ;

namespace game {
void RegisterShippedResources();
}

namespace {

constexpr const char* CHILD_ENV = "DYEWORKS_STARTUP_BENCH_CHILD";
constexpr int STARTS = 7;
// The splash lasts about 4 s; a start that has not reached the game screen
// by then has gone wrong.
constexpr double CHILD_GIVE_UP_S = 20;
constexpr double SPLASH_FIRST_TARGET_MS = 150;
constexpr double SPLASH_FRAME_TARGET_MS = 33;

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// What the process itself spent, on every thread: on a busy machine the wall
// time to the first frame includes waiting for a core, and this does not.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// When the last frame reached the screen: the loop paces itself by sleeping
// after a present, so the end of a loop pass is not when its frame showed.
// The window's ways of presenting are caught here, in this program only,
// and passed on to SDL.
double lastPresentMs = 0;

template <typename Fn>
Fn NextInChain(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto real = NextInChain<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    lastPresentMs = NowMs();
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real = NextInChain<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    int result = real(window);
    lastPresentMs = NowMs();
    return result;
}

// The window sends only the rects that changed.
extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static auto real = NextInChain<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    lastPresentMs = NowMs();
    return result;
}

namespace {

// One start's figures, in ms from the moment the parent started the process.
struct Start {
    bool ok = false;
    double inMain = 0;       // the program loaded, its statics made
    double windowOpen = 0;   // the window and audio device opened
    double splashFirst = 0;  // the splash's first frame presented
    double splashFirstCpu = 0;  // the process's CPU time by then
    double loadHeld = 0;     // the game screen's preparation done (held at 90 %)
    double gameFirst = 0;    // the game screen's first frame presented
    // The longest loop pass while the splash showed and the game screen's
    // preparation ran, and over the whole splash. A pass, not a present: a
    // splash holding still draws nothing new, yet a slow pass there would
    // still hold back the next movement.
    double longestLoadingPass = 0;
    double longestSplashPass = 0;
    // The pass that builds the game screen and shows it: the splash is gone
    // by the time it presents, so it is not counted as a splash frame.
    double switchPass = 0;
    int splashPasses = 0;
    int splashFrames = 0;
    int slowLoadingPasses = 0;  // over the frame target while loading
};

bool SplashShowing() { return engine::World::Get().Find("SplashCanvas") != nullptr; }

bool GameScreenShowing() {
    const std::string& active = engine::SceneManager::activeScene();
    return !active.empty() && active != "SplashScene" && !SplashShowing();
}

// A new empty data folder, removed again when the start is over.
struct FreshFolder {
    std::string path = (std::filesystem::temp_directory_path() / "dyeworks-startup-XXXXXX").string();
    bool made = mkdtemp(path.data()) != nullptr;
    ~FreshFolder() {
        std::error_code ignored;
        if (made) std::filesystem::remove_all(path, ignored);
    }
};

// The child: the game's window start, timed. Prints its figures on `fd`.
int RunChild(double startMs, int fd) {
    Start s;
    s.inMain = NowMs() - startMs;
    std::FILE* out = fdopen(fd, "w");
    if (!out) return 2;
    auto fail = [&](const std::string& why) {
        std::fprintf(out, "error %s\n", why.c_str());
        std::fclose(out);
        return 2;
    };
    FreshFolder folder;
    if (!folder.made) return fail("no temporary folder");
    engine::DataFolder::SetOverride(folder.path);
    engine::Log::SetEchoLevel(engine::LogLevel::Error);  // a first start warns of its missing files
    game::RegisterShippedResources();
    if (std::string error; !engine::DataFolder::Lock(&error)) return fail(error);

    std::string label;
    {
        platform::sdl::SdlPlatform window;
        if (!window.Open()) return fail(window.error());
        s.windowOpen = NowMs() - startMs;
        label = std::string(SDL_GetCurrentVideoDriver()) + ", " +
                benchsupport::RendererName(benchsupport::WindowTarget(window), *window.scene());
        game::RegisterGameScenes();
        if (!engine::SceneManager::LoadScene("SplashScene")) return fail("no SplashScene");

        bool splashSeen = false;
        double passBegin = NowMs();
        while (NowMs() - startMs < CHILD_GIVE_UP_S * 1000) {
            const bool loading = splashSeen && !game::SceneModel::gameScene;
            const double presentsBefore = lastPresentMs;
            if (!window.RunFrame()) break;
            const double passEnd = NowMs();
            const double pass = passEnd - passBegin;
            passBegin = passEnd;
            const bool presented = lastPresentMs != presentsBefore;
            if (GameScreenShowing()) {
                if (!presented) continue;  // the game screen counts once it is on screen
                s.gameFirst = lastPresentMs - startMs;
                s.switchPass = pass;
                s.ok = splashSeen;
                break;
            }
            if (!SplashShowing()) continue;
            if (!splashSeen) {
                if (!presented) continue;
                splashSeen = true;
                s.splashFirst = lastPresentMs - startMs;
                s.splashFirstCpu = ProcessCpuMs();
                continue;  // the first pass is the start itself, counted above
            }
            ++s.splashPasses;
            if (presented) ++s.splashFrames;
            s.longestSplashPass = std::max(s.longestSplashPass, pass);
            if (loading) {
                s.longestLoadingPass = std::max(s.longestLoadingPass, pass);
                if (pass > SPLASH_FRAME_TARGET_MS) ++s.slowLoadingPasses;
            }
            if (!s.loadHeld && game::SceneModel::gameScene) s.loadHeld = passEnd - startMs;
        }
        engine::World::Get().Clear();
        window.Close();
    }

    std::fprintf(out, "%s %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %d %d %d\n%s\n", s.ok ? "ok" : "failed",
                 s.inMain, s.windowOpen, s.splashFirst, s.splashFirstCpu, s.loadHeld, s.gameFirst,
                 s.longestLoadingPass, s.longestSplashPass, s.switchPass, s.splashPasses, s.splashFrames,
                 s.slowLoadingPasses, label.c_str());
    std::fclose(out);
    return s.ok ? 0 : 1;
}

// Starts this program again as a child and reads back its figures.
bool TimeOneStart(Start& s, std::string& label, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe";
        return false;
    }
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), nullptr};
    const double startMs = NowMs();
    std::string env = std::string(CHILD_ENV) + "=" + std::to_string(startMs) + ":" + std::to_string(fds[1]);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(env.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        error = "could not start the child";
        return false;
    }
    std::string reply;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    char word[16] = {};
    int fields = std::sscanf(reply.c_str(), "%15s %lf %lf %lf %lf %lf %lf %lf %lf %lf %d %d %d", word, &s.inMain,
                           &s.windowOpen, &s.splashFirst, &s.splashFirstCpu, &s.loadHeld, &s.gameFirst,
                           &s.longestLoadingPass, &s.longestSplashPass, &s.switchPass, &s.splashPasses,
                           &s.splashFrames, &s.slowLoadingPasses);
    if (fields != 13 || std::string(word) != "ok") {
        error = reply.empty() ? "the child reported nothing (exit status " + std::to_string(status) + ")" : reply;
        return false;
    }
    label = reply.substr(reply.find('\n') + 1);
    while (!label.empty() && label.back() == '\n') label.pop_back();
    s.ok = true;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

void BM_WindowStart(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display (bench.sh runs this under Xvfb)");
        return;
    }
    std::vector<Start> starts;
    std::string label, error;
    for (auto _ : state) {
        for (int i = 0; i < STARTS; ++i) {
            Start s;
            if (!TimeOneStart(s, label, error)) {
                state.SkipWithError(("start " + std::to_string(i + 1) + ": " + error).c_str());
                return;
            }
            starts.push_back(s);
        }
    }
    std::fprintf(stderr,
                 "start  in main  window  splash 1st (cpu)  load held  game 1st  longest loading  longest splash  "
                 "switch  passes/frames  slow\n");
    for (size_t i = 0; i < starts.size(); ++i) {
        const Start& s = starts[i];
        std::fprintf(stderr, "%5zu %8.1f %7.1f %11.1f %5.1f %10.1f %9.1f %16.1f %15.1f %7.1f %8d/%-5d %5d\n", i + 1,
                     s.inMain, s.windowOpen, s.splashFirst, s.splashFirstCpu, s.loadHeld, s.gameFirst, s.longestLoadingPass,
                     s.longestSplashPass, s.switchPass, s.splashPasses, s.splashFrames, s.slowLoadingPasses);
    }
    auto figure = [&](const char* name, double Start::*field) {
        std::vector<double> v;
        for (const Start& s : starts) v.push_back(s.*field);
        state.counters[std::string(name) + "_med_ms"] = Median(v);
        state.counters[std::string(name) + "_max_ms"] = Worst(v);
        return Worst(v);
    };
    figure("window_open", &Start::windowOpen);
    const double splashWorst = figure("splash_first", &Start::splashFirst);
    figure("splash_first_cpu", &Start::splashFirstCpu);
    figure("game_first", &Start::gameFirst);
    const double loadingWorst = figure("loading_frame", &Start::longestLoadingPass);
    figure("splash_frame", &Start::longestSplashPass);
    figure("switch_frame", &Start::switchPass);
    auto verdict = [](double worst, double target) {
        char text[64];
        std::snprintf(text, sizeof text, worst <= target ? "met" : "missed by %.1f ms", worst - target);
        return std::string(text);
    };
    state.SetLabel(label + "; worst splash first frame vs 150 ms: " + verdict(splashWorst, SPLASH_FIRST_TARGET_MS) +
                   "; worst loading frame vs 33 ms: " + verdict(loadingWorst, SPLASH_FRAME_TARGET_MS));
}
BENCHMARK(BM_WindowStart)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (const char* child = std::getenv(CHILD_ENV)) {
        double startMs = 0;
        int fd = -1;
        if (std::sscanf(child, "%lf:%d", &startMs, &fd) != 2) return 2;
        unsetenv(CHILD_ENV);
        return RunChild(startMs, fd);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
