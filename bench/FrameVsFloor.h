#pragma once
// The renderer benchmarks' shared measure: a whole frame of the scene (not
// just what changed) against a frame that only clears and presents, timed in
// the same loop so the ratio compares like with like.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlPlatform.h"

namespace benchsupport {

// Where frames go: a GPU renderer, or a surface our rasteriser draws into
// (a window's, presented by updating the window, or a plain one).
struct Target {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
};

// A plain 32-bit surface: no display needed.
struct SoftwareTarget {
    SDL_Surface* surface;
    SoftwareTarget(int w, int h) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~SoftwareTarget() { SDL_FreeSurface(surface); }
    Target target() const { return {nullptr, surface, nullptr}; }
};

inline Target WindowTarget(const platform::sdl::SdlPlatform& w) { return {w.renderer(), w.surface(), w.window()}; }

inline std::string RendererName(const Target& t, const platform::sdl::SceneRenderer& scene) {
    SDL_RendererInfo info;
    if (t.renderer && SDL_GetRendererInfo(t.renderer, &info) == 0) return info.name;
    const int threads = scene.raster() ? scene.raster()->threads() : 1;
    return "our rasteriser, " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

inline std::unique_ptr<platform::sdl::SceneRenderer> MakeScene(const Target& t) {
    if (t.renderer) return std::make_unique<platform::sdl::SceneRenderer>(t.renderer);
    return std::make_unique<platform::sdl::SceneRenderer>(t.surface);
}

inline void Present(const Target& t) {
    if (t.renderer)
        SDL_RenderPresent(t.renderer);
    else if (t.window)
        SDL_UpdateWindowSurface(t.window);
}

// The floor: the cheapest frame there is on that target.
inline void ClearAndPresent(const Target& t) {
    if (t.renderer) {
        SDL_SetRenderDrawColor(t.renderer, 0, 0, 0, 255);
        SDL_RenderClear(t.renderer);
    } else {
        SDL_FillRect(t.surface, nullptr, SDL_MapRGB(t.surface->format, 0, 0, 0));
    }
    Present(t);
}

// A renderer benchmark for our rasteriser on one thread and on four (the
// argument), timing the CPU of every thread.
inline void OneAndFourThreads(benchmark::internal::Benchmark* b) {
    b->ArgName("threads")->Arg(1)->Arg(4)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

// Sets floor_ms, <frameName>_ms, ratio and batches (draw calls on a GPU,
// pieces for the rasteriser), and names the renderer. `threads` (when not 0)
// is how many threads our rasteriser draws with. `beforeDraw` runs inside the timed frame (a
// world tick, say).
inline void FrameVsFloor(benchmark::State& state, const Target& target, SDL_Rect area, const std::string& frameName,
                         const std::function<void()>& beforeDraw = {}, int threads = 0) {
    auto scene = MakeScene(target);
    if (scene->raster() && threads > 0) scene->raster()->SetThreads(threads);
    scene->Draw(area);  // fills the caches
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    double floor = 0, frame = 0, present = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ClearAndPresent(target);
        // The clear wiped what the last frame left: this one is drawn whole,
        // which is what these benchmarks weigh.
        scene->Invalidate();
        auto t1 = Clock::now();
        if (beforeDraw) beforeDraw();
        scene->Draw(area);
        auto drawn = Clock::now();
        Present(target);
        auto t2 = Clock::now();
        floor += seconds(t0, t1);
        frame += seconds(t1, t2);
        present += seconds(drawn, t2);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 1000 * floor / n;
    state.counters[frameName + "_ms"] = 1000 * frame / n;
    // Of the frame, the part spent showing it (the same work as the floor's).
    state.counters["present_ms"] = 1000 * present / n;
    state.counters["ratio"] = frame / floor;
    state.counters["batches"] = static_cast<double>(scene->batchCount());
    if (const auto* raster = scene->raster()) state.counters["cache_MB"] = raster->cachedBytes() / 1048576.0;
    state.SetLabel(RendererName(target, *scene));
}

}  // namespace benchsupport
