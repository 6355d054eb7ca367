#pragma once
// The renderer benchmarks' shared measure: a full frame of the scene against
// a frame that only clears and presents, timed in the same loop so the ratio
// compares like with like.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/sdl/SceneRenderer.h"

namespace benchsupport {

// SDL's software renderer drawing into a surface: no display needed.
struct SoftwareTarget {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SoftwareTarget(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {}
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

inline void ClearAndPresent(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
}

// Sets floor_ms, <frameName>_ms, ratio and batches. `beforeDraw` runs inside
// the timed frame (a world tick, say).
inline void FrameVsFloor(benchmark::State& state, SDL_Renderer* renderer, SDL_Rect area, const std::string& frameName,
                         const std::function<void()>& beforeDraw = {}) {
    platform::sdl::SceneRenderer scene(renderer);
    scene.Draw(area);  // fills the text caches
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    double floor = 0, frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ClearAndPresent(renderer);
        auto t1 = Clock::now();
        if (beforeDraw) beforeDraw();
        scene.Draw(area);
        SDL_RenderPresent(renderer);
        auto t2 = Clock::now();
        floor += seconds(t0, t1);
        frame += seconds(t1, t2);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 1000 * floor / n;
    state.counters[frameName + "_ms"] = 1000 * frame / n;
    state.counters["ratio"] = frame / floor;
    state.counters["batches"] = static_cast<double>(scene.batchCount());
}

}  // namespace benchsupport
