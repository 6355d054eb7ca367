// The window as a player meets it: the real window loop (SdlPlatform) on the
// whole game screen, driven by clicks pushed into SDL's event queue, beside a
// floor measured in the same minute on the same window: a frame that only
// fills the window's surface and presents it, the path the game uses without
// a graphics device.
//
// - Animated frames: the menu's Play pressed, then moves on the board (merges,
//   fills, slides) with every frame of their animations ticked and drawn, at
//   540 x 960 (the default window) and 1080 x 1920. Wall time and the CPU of
//   all threads per drawn frame, each against the floor's, and the X server's
//   CPU beside both. The floor runs after each move for as many frames, on a
//   copy of the window's pixels that is put back afterwards, so the game's
//   next frame finds its window as it left it.
// - Idle: the menu left open (its Play button pulses) and the board left
//   alone, 10 s each in the real paced loop, CPU of the process and of the X
//   server. Its floor: a loop that reads the events and sleeps as often as
//   the game's did, and presents as many frames of as many rects and pixels
//   as the game's, drawing nothing.
// - Peak memory: a fresh process (this program again) plays at 1440 x 2560;
//   its peak resident size is read when it ends.
//
// Needs a display: ./bench.sh runs this under Xvfb when there is none.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/TargetSummary.h"
#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/CardResourcesController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/World.h"
#include "persistence/Preferences.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/GameScreen.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "ui/CardTypeDialogController.h"

extern char** environ;

namespace game {
void RegisterShippedResources();
}

namespace {

using namespace game;

constexpr const char* CHILD_ENV = "DYEWORKS_WINDOW_BENCH_CHILD";
constexpr double STEP = 1.0 / 60;
constexpr int MOVES = 36;
constexpr int QUIET_PASSES = 6;  // a move is over when this many passes show nothing new
constexpr double FRAME_TARGET = 1.5;      // x the floor's wall time
constexpr double CPU_TARGET = 2.0;        // x the floor's CPU
constexpr double IDLE_TARGET_S = 0.2;     // CPU per 10 s, X server included
constexpr double MEMORY_TARGET_MB = 80;

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The X server drawing our window, found by its display number, so its CPU
// can be counted with ours: presenting is work done there.
class XServer {
public:
    XServer() {
        const char* display = std::getenv("DISPLAY");
        if (!display) return;
        std::string d = display;
        const auto colon = d.rfind(':');
        if (colon == std::string::npos) return;
        std::string number = d.substr(colon + 1);
        number = number.substr(0, number.find('.'));
        const std::string wanted = ":" + number;
        DIR* proc = opendir("/proc");
        if (!proc) return;
        while (dirent* entry = readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= 0) continue;
            std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline", std::ios::binary);
            std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<std::string> args;
            for (std::size_t i = 0; i < cmdline.size();) {
                const std::size_t end = cmdline.find('\0', i);
                args.push_back(cmdline.substr(i, end == std::string::npos ? std::string::npos : end - i));
                if (end == std::string::npos) break;
                i = end + 1;
            }
            if (args.empty()) continue;
            const std::string name = std::filesystem::path(args[0]).filename().string();
            if (name != "Xvfb" && name != "Xorg" && name != "X" && name != "Xwayland") continue;
            if (std::find(args.begin(), args.end(), wanted) != args.end()) {
                pid_ = pid;
                break;
            }
        }
        closedir(proc);
    }
    bool found() const { return pid_ > 0; }
    // Seconds on a CPU, all its threads, to the nanosecond.
    double Cpu() const {
        if (!found()) return 0;
        double total = 0;
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
            std::ifstream in(task.path() / "schedstat");
            double ns = 0;
            if (in >> ns) total += ns / 1e9;
        }
        return total;
    }

private:
    int pid_ = 0;
};

// Wall, process CPU and X server CPU over a stretch of frames.
struct Costs {
    double wall = 0, cpu = 0, x = 0;
    double frames = 0;
};

class Stopwatch {
public:
    explicit Stopwatch(const XServer& x) : x_(x), wall_(Now()), cpu_(ProcessCpu()), xcpu_(x.Cpu()) {}
    void AddTo(Costs& c, double frames) const {
        c.wall += Now() - wall_;
        c.cpu += ProcessCpu() - cpu_;
        c.x += x_.Cpu() - xcpu_;
        c.frames += frames;
    }

private:
    const XServer& x_;
    double wall_, cpu_, xcpu_;
};

// The game screen in a real window, on a scratch data folder, with the
// menu up. Clicks go through SDL's event queue, as a mouse's do.
class WindowGame {
public:
    bool Open(int w, int h, bool fixedStep) {
        engine::Statics::ResetAll();
        char pattern[] = "/tmp/dyeworks-window-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            dataDir_ = dir;
            engine::DataFolder::SetOverride(dataDir_);
        }
        RegisterShippedResources();
        engine::Log::SetEcho(false);
        TutorialModel::SetTutorialStarted(true);
        engine::Random::InitState(11);
        if (!window.Open(w, h)) {
            error = window.error();
            return false;
        }
        if (fixedStep) window.SetFixedStep(STEP);
        screen = GameScreen::Build();
        if (!screen) {
            error = "the game screen could not be built";
            return false;
        }
        CreateCardResources(nullptr);
        Frames(60);  // the menu pops in
        return true;
    }
    ~WindowGame() {
        screen.reset();
        engine::World::Get().Clear();
        window.Close();
        if (dataDir_.empty()) return;
        engine::DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) window.RunFrame();
    }
    void Push(Uint32 type, engine::Vector2 p) {
        const SDL_FPoint w = window.ToWindow(p.x, p.y);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window.window());
            e.motion.x = static_cast<Sint32>(w.x), e.motion.y = static_cast<Sint32>(w.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(window.window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(w.x), e.button.y = static_cast<Sint32>(w.y);
        }
        SDL_PushEvent(&e);
    }
    // Returns the loop passes it took.
    int Click(engine::Vector2 p) {
        Push(SDL_MOUSEBUTTONDOWN, p);
        window.RunFrame();
        Push(SDL_MOUSEBUTTONUP, p);
        window.RunFrame();
        return 2;
    }
    int Drag(engine::Vector2 from, engine::Vector2 to) {
        Push(SDL_MOUSEBUTTONDOWN, from);
        Frames(4);  // past the drag delay
        constexpr int STEPS = 10;
        for (int i = 1; i <= STEPS; ++i) {
            const float t = static_cast<float>(i) / STEPS;
            Push(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            window.RunFrame();
        }
        Push(SDL_MOUSEBUTTONUP, to);
        window.RunFrame();
        return 4 + STEPS + 1;
    }
    bool ClickButton(const char* name) {
        engine::SceneObject* button = uikit::FindButton(name);
        if (!button) return false;
        Click(button->position().xy());
        return true;
    }
    GameBoardController& board() { return *screen->scene.board; }
    bool Ready() {
        return GameStateManager::currentState() == GameState::PLAYING && !InputHold::IsHeld() && !board().isSliding;
    }
    // Plays the menu's Play and waits for the deal.
    bool StartGame() {
        if (!ClickButton(buttons::PLAY)) {
            error = "no Play button on the menu";
            return false;
        }
        int still = 0;
        for (int i = 0; i < 60 * 20 && !(Ready() && still >= QUIET_PASSES); ++i) {
            const auto presented = window.framesPresented();
            window.RunFrame();
            still = window.framesPresented() == presented ? still + 1 : 0;
        }
        if (!Ready()) error = "the game did not come into play";
        return Ready();
    }
    // An explanation of a new card type closes with its Close button.
    bool CloseExplanation() {
        auto* explanation = CardTypeDialogController::GetInstance();
        if (!explanation || explanation->status != DialogStatus::Visible) return false;
        for (int i = 0; i < 240 && explanation->IsAnimating(); ++i) window.RunFrame();
        if (!ClickButton(buttons::CLOSE)) return false;
        for (int i = 0; i < 240 && explanation->status == DialogStatus::Visible; ++i) window.RunFrame();
        return true;
    }

    // One move, chosen by `kind` (0 merge, 1 fill, 2 slide) as far as the
    // board allows; returns the loop passes until the board takes input
    // again and its animations are over. 0: there is nothing to play.
    int PlayMove(int kind) {
        std::vector<CardElementController*> all, active, empty, linking, replaceable;
        auto next = PipeLineController::GetCopyOfCurrentCardData();
        for (auto& ref : board().elementsList) {
            CardElementController* cell = ref.get();
            if (!cell) continue;
            all.push_back(cell);
            const CardElementState state = cell->GetState();
            if (state == CardElementState::ACTIVE) active.push_back(cell);
            if (state == CardElementState::EMPTY) {
                empty.push_back(cell);
                for (auto& n : board().GetNeighbours(cell->GetData()->position()))
                    if (next && n->level == next->level && n->type() == CardType::STANDARD) {
                        linking.push_back(cell);
                        break;
                    }
            }
            if (state != CardElementState::ACTIVE && state != CardElementState::EMPTY && next &&
                CardElementController::IsReplaceable(cell->GetData()->type()) &&
                cell->GetData()->level == next->level && cell->GetData()->type() != next->type())
                replaceable.push_back(cell);
        }
        auto at = [](CardElementController* c) { return c->gameObject()->position().xy(); };
        auto pick = [](const std::vector<CardElementController*>& list) {
            return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
        };
        int passes = 0;
        if (kind == 2 && !empty.empty()) {
            CardElementController* cell = pick(all);
            const bool row = engine::Random::Range(0, 2) == 0;
            const float cells = engine::Random::Range(0, 2) == 0 ? -1.0f : 2.0f;
            const float scale = board().gameObject()->lossyScale().x;
            const engine::Vector2 from = at(cell);
            const engine::Vector2 to = row ? engine::Vector2{from.x + cells * board().cardSize.x * scale, from.y}
                                           : engine::Vector2{from.x, from.y + cells * board().cardSize.y * scale};
            passes += Drag(from, to);
        } else if (kind == 0 && !active.empty()) {
            passes += Click(at(pick(active)));
        } else if (!linking.empty()) {
            passes += Click(at(pick(linking)));
        } else if (!active.empty()) {
            passes += Click(at(pick(active)));
        } else if (!empty.empty()) {
            passes += Click(at(pick(empty)));
        } else if (!replaceable.empty()) {
            passes += Click(at(pick(replaceable)));
        } else {
            return 0;
        }
        // Until the move is over: input taken again and nothing new shown
        // for a few frames (some routine or other always waits on the board,
        // so the world is never quite without work).
        int still = 0;
        for (int i = 0; i < 60 * 10 && !(Ready() && still >= QUIET_PASSES); ++i) {
            if (CardTypeDialogController::GetInstance() &&
                CardTypeDialogController::GetInstance()->status == DialogStatus::Visible)
                break;
            const auto presented = window.framesPresented();
            window.RunFrame();
            ++passes;
            still = window.framesPresented() == presented ? still + 1 : 0;
        }
        return passes;
    }

    // `frames` of the floor on this window's surface: filled and presented,
    // timed; the game's pixels saved before and put back after, untimed.
    void Floor(int frames, const XServer& x, Costs& costs) {
        SDL_Surface* s = window.surface();
        if (!s) return;
        const std::size_t bytes = static_cast<std::size_t>(s->pitch) * s->h;
        saved_.resize(bytes);
        std::memcpy(saved_.data(), s->pixels, bytes);
        const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
        Stopwatch watch(x);
        for (int i = 0; i < frames; ++i) {
            SDL_FillRect(s, nullptr, black);
            SDL_UpdateWindowSurface(window.window());
        }
        watch.AddTo(costs, frames);
        std::memcpy(s->pixels, saved_.data(), bytes);
        SDL_UpdateWindowSurface(window.window());
    }

    // The idle floor: as many loop passes as the game made in `seconds`,
    // each reading the events and sleeping out its share of the time, and
    // on as many of them as the game presented, `rects` strips of its mean
    // damage presented (filled first, so the window system has pixels to
    // take). What any window that keeps a pulse going costs, before drawing
    // anything of its own.
    struct IdleLoad {
        double seconds;
        std::uint64_t passes, presents, rects, pixels;
    };
    void IdleFloor(const IdleLoad& load, const XServer& x, Costs& costs) {
        SDL_Surface* s = window.surface();
        if (!s || load.passes == 0) return;
        const std::size_t bytes = static_cast<std::size_t>(s->pitch) * s->h;
        saved_.resize(bytes);
        std::memcpy(saved_.data(), s->pixels, bytes);
        const std::uint64_t presents = std::max<std::uint64_t>(load.presents, 1);
        const int count = static_cast<int>(std::clamp<std::uint64_t>((load.rects + presents / 2) / presents, 1, 64));
        const int stripH = static_cast<int>(std::clamp<std::uint64_t>(load.pixels / presents / count / s->w, 1, s->h / count));
        std::vector<SDL_Rect> strips;
        for (int i = 0; i < count; ++i) strips.push_back({0, i * (s->h / count), s->w, stripH});
        const double pass = load.seconds / static_cast<double>(load.passes);
        const Uint32 colours[2] = {SDL_MapRGB(s->format, 0, 0, 0), SDL_MapRGB(s->format, 255, 255, 255)};
        Stopwatch watch(x);
        std::uint64_t shown = 0;
        for (std::uint64_t i = 0; i < load.passes; ++i) {
            const double passStart = Now();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            if ((i + 1) * load.presents / load.passes > shown) {
                ++shown;
                for (const SDL_Rect& r : strips) SDL_FillRect(s, &r, colours[shown % 2]);
                SDL_UpdateWindowSurfaceRects(window.window(), strips.data(), count);
            }
            const int ms = static_cast<int>((pass - (Now() - passStart)) * 1000);
            if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
        }
        watch.AddTo(costs, static_cast<double>(shown));
        std::memcpy(s->pixels, saved_.data(), bytes);
        SDL_UpdateWindowSurface(window.window());
    }

    platform::sdl::SdlPlatform window;
    std::optional<GameScreen> screen;
    std::string error;

private:
    std::string dataDir_;
    std::vector<unsigned char> saved_;
};

std::string SizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Moves on the board, each followed by the floor for as many frames.
void BM_AnimatedFrames(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run it through ./bench.sh, which starts Xvfb");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const XServer x;
    for (auto _ : state) {
        WindowGame game;
        if (!game.Open(w, h, true) || !game.StartGame()) {
            state.SkipWithError(game.error.c_str());
            return;
        }
        Costs frame, floor;
        double passes = 0;
        int moves = 0;
        for (int i = 0; i < MOVES * 2 && moves < MOVES; ++i) {
            if (GameStateManager::currentState() == GameState::GAME_OVER) break;
            if (game.CloseExplanation()) continue;
            if (!game.Ready()) {
                game.Frames(1);
                continue;
            }
            const auto presented = game.window.framesPresented();
            Stopwatch watch(x);
            const int n = game.PlayMove(moves % 3);
            if (n == 0) break;
            const double drawn = static_cast<double>(game.window.framesPresented() - presented);
            watch.AddTo(frame, drawn);
            passes += n;
            ++moves;
            game.Floor(static_cast<int>(std::max(1.0, drawn)), x, floor);
        }
        if (frame.frames == 0 || floor.frames == 0) {
            state.SkipWithError("no frame was drawn");
            return;
        }
        const double fw = frame.wall / frame.frames, lw = floor.wall / floor.frames;
        const double fc = frame.cpu / frame.frames, lc = floor.cpu / floor.frames;
        const double fx = frame.x / frame.frames, lx = floor.x / floor.frames;
        state.counters["moves"] = moves;
        state.counters["frames"] = frame.frames;
        state.counters["passes"] = passes;
        state.counters["frame_ms"] = 1000 * fw;
        state.counters["floor_ms"] = 1000 * lw;
        state.counters["ratio"] = fw / lw;
        state.counters["cpu_ms"] = 1000 * fc;
        state.counters["floor_cpu_ms"] = 1000 * lc;
        state.counters["cpu_ratio"] = fc / lc;
        state.counters["x_cpu_ms"] = 1000 * fx;
        state.counters["floor_x_cpu_ms"] = 1000 * lx;
        const std::string size = SizeName(w, h);
        benchsupport::RecordTarget("window " + size + ": animated frame, wall", {1000 * fw, "ms", 1000 * lw, 0});
        benchsupport::RecordTarget("window " + size + ": animated frame, wall / floor",
                                   {fw / lw, "x", 0, FRAME_TARGET, true});
        benchsupport::RecordTarget("window " + size + ": animated frame, CPU all threads",
                                   {1000 * fc, "ms", 1000 * lc, 0});
        benchsupport::RecordTarget("window " + size + ": animated frame, CPU / floor CPU",
                                   {fc / lc, "x", 0, CPU_TARGET, true});
        if (x.found())
            benchsupport::RecordTarget("window " + size + ": animated frame, X server CPU",
                                       {1000 * fx, "ms", 1000 * lx, 0});
        state.SetLabel(x.found() ? "X server counted" : "X server not found: its CPU is not counted");
    }
}
BENCHMARK(BM_AnimatedFrames)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kSecond);

// 10 s of the real loop left alone on the menu (0) or on the board (1),
// three times over, each followed by its floor; the middle one of the three
// is reported. On a shared machine one window alone swings by half again
// with what its neighbours do, the floor's as much as the game's.
void BM_Idle(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run it through ./bench.sh, which starts Xvfb");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool onBoard = state.range(2) != 0;
    const XServer x;
    constexpr int WINDOWS = 3;
    for (auto _ : state) {
        WindowGame game;
        if (!game.Open(w, h, false) || (onBoard && !game.StartGame())) {
            state.SkipWithError(game.error.c_str());
            return;
        }
        game.window.Run(1.0);  // settles
        struct Window {
            double cpu, xcpu, floor;
            WindowGame::IdleLoad load;
        };
        std::vector<Window> windows;
        for (int i = 0; i < WINDOWS; ++i) {
            const auto passes = game.window.loopPasses(), presented = game.window.framesPresented();
            const auto rects = game.window.rectsPresented(), pixels = game.window.pixelsPresented();
            Costs c;
            Stopwatch watch(x);
            game.window.Run(10.0);
            watch.AddTo(c, 0);
            const double seconds = c.wall;
            const WindowGame::IdleLoad load{seconds, game.window.loopPasses() - passes,
                                            game.window.framesPresented() - presented,
                                            game.window.rectsPresented() - rects,
                                            game.window.pixelsPresented() - pixels};
            Costs f;
            game.IdleFloor(load, x, f);
            windows.push_back({c.cpu * 10 / seconds, c.x * 10 / seconds, f.wall > 0 ? (f.cpu + f.x) * 10 / f.wall : 0,
                               load});
        }
        std::sort(windows.begin(), windows.end(),
                  [](const Window& a, const Window& b) { return a.cpu + a.xcpu < b.cpu + b.xcpu; });
        const Window& m = windows[WINDOWS / 2];
        state.counters["cpu_s_per_10s"] = m.cpu;
        state.counters["x_cpu_s_per_10s"] = m.xcpu;
        state.counters["total_s_per_10s"] = m.cpu + m.xcpu;
        state.counters["total_lowest"] = windows.front().cpu + windows.front().xcpu;
        state.counters["total_highest"] = windows.back().cpu + windows.back().xcpu;
        state.counters["floor_total_s_per_10s"] = m.floor;
        state.counters["loop_passes"] = static_cast<double>(m.load.passes);
        state.counters["frames_presented"] = static_cast<double>(m.load.presents);
        state.counters["pixels_per_present"] = m.load.presents ? double(m.load.pixels) / double(m.load.presents) : 0;
        const std::string what = std::string(onBoard ? "board" : "menu") + " left open, " + SizeName(w, h);
        benchsupport::RecordTarget("window " + what + ": CPU per 10 s, X included",
                                   {m.cpu + m.xcpu, "s", m.load.presents ? m.floor : 0, IDLE_TARGET_S, true});
        benchsupport::RecordTarget("window " + what + ": of that, the X server", {m.xcpu, "s", 0, 0});
        state.SetLabel(std::string("the middle of ") + std::to_string(WINDOWS) + " windows; " +
                       (x.found() ? "X server counted" : "X server not found: its CPU is not counted"));
    }
}
BENCHMARK(BM_Idle)
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->ArgNames({"w", "h", "board"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The child: the menu, the Play button and a stretch of play at 1440 x 2560.
int RunMemoryChild() {
    WindowGame game;
    if (!game.Open(1440, 2560, true) || !game.StartGame()) {
        std::fprintf(stderr, "window bench child: %s\n", game.error.c_str());
        return 2;
    }
    for (int moves = 0, i = 0; i < MOVES * 2 && moves < MOVES; ++i) {
        if (GameStateManager::currentState() == GameState::GAME_OVER) break;
        if (game.CloseExplanation()) continue;
        if (!game.Ready()) {
            game.Frames(1);
            continue;
        }
        if (game.PlayMove(moves % 3) == 0) break;
        ++moves;
    }
    return 0;
}

void BM_PeakMemory(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: run it through ./bench.sh, which starts Xvfb");
        return;
    }
    for (auto _ : state) {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) {
            state.SkipWithError("cannot find this program to start it again");
            return;
        }
        self[n] = '\0';
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(CHILD_ENV) + "=memory");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {self, nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the child");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        const double mb = usage.ru_maxrss / 1024.0;
        state.counters["peak_MB"] = mb;
        benchsupport::RecordTarget("window 1440x2560: peak memory", {mb, "MB", 0, MEMORY_TARGET_MB, true});
    }
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (const char* child = std::getenv(CHILD_ENV); child && std::string(child) == "memory") return RunMemoryChild();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    ::benchsupport::PrintTargets();
    return 0;
}
