// The window's costs: a full 1080 x 1920 frame of 40 cards with their texts
// and shadows against a frame that only clears and presents, the CPU an idle
// window uses, and the peak memory of it all.
//
// The frames are drawn by our rasteriser into a surface, which needs no
// display. With a display (DISPLAY set) the same frames are also drawn by the
// window's own renderer: our rasteriser into the window's surface without a
// graphics device, SDL's GPU renderer with one. The idle loop runs the real window loop: on X11
// when there is a display, else on SDL's offscreen driver.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/FrameVsFloor.h"
#include "engine/Screen.h"
#include "engine/Statics.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/DemoScene.h"

namespace {

using engine::SceneObject;

constexpr int W = 1080, H = 1920;

// 40 cards in 5 columns and 8 rows: a rounded face with a drop shadow, a
// level number, and every fifth card half filled over an empty one.
void BuildCards() {
    engine::Statics::ResetAll();
    engine::Screen::SetSize(W, H);
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->Apply();
    SceneObject* bg = SceneObject::Create("Background", canvas);
    bg->StretchToParent();
    bg->AddComponent<engine::Image>()->color = {0.97f, 0.95f, 0.91f};
    for (int i = 0; i < 40; ++i) {
        SceneObject* card = SceneObject::Create("Card", canvas);
        card->sizeDelta = {180, 180};
        card->anchoredPosition = {-400.0f + (i % 5) * 200, 700.0f - (i / 5) * 200};
        auto* image = card->AddComponent<engine::Image>();
        image->sprite = "rounded";
        image->color = {0.4f + 0.015f * i, 0.6f, 0.9f - 0.01f * i};
        if (i % 5 == 0) {
            image->type = engine::ImageType::Filled;
            image->fillMethod = engine::FillMethod::Vertical;
            image->fillAmount = 0.5f;
        }
        auto* shadow = card->AddComponent<engine::Shadow>();
        shadow->effectDistance = {0, -15};
        SceneObject* label = SceneObject::Create("Level", card);
        label->StretchToParent();
        auto* text = label->AddComponent<engine::Text>();
        text->text = std::to_string(i + 1);
        text->fontSize = 80;
        text->bold = true;
    }
    engine::World::Get().Tick(1.0 / 60);
}

using benchsupport::ClearAndPresent;
using Software = benchsupport::SoftwareTarget;

// The argument: how many threads our rasteriser draws with.
void RunFrameVsFloor(benchmark::State& state, const benchsupport::Target& target, SDL_Rect area) {
    BuildCards();
    benchsupport::FrameVsFloor(
        state, target, area, "cards", [] { engine::World::Get().Tick(1.0 / 60); }, static_cast<int>(state.range(0)));
    engine::World::Get().Clear();
}

void BM_SoftwareClearAndPresent(benchmark::State& state) {
    Software sw(W, H);
    for (auto _ : state) ClearAndPresent(sw.target());
}
BENCHMARK(BM_SoftwareClearAndPresent)->Unit(benchmark::kMillisecond);

void BM_SoftwareFortyCards(benchmark::State& state) {
    Software sw(W, H);
    BuildCards();
    platform::sdl::SceneRenderer scene(sw.surface);
    for (auto _ : state) {
        engine::World::Get().Tick(1.0 / 60);
        scene.Draw({0, 0, W, H});
    }
    engine::World::Get().Clear();
}
BENCHMARK(BM_SoftwareFortyCards)->Unit(benchmark::kMillisecond);

// The worst case for the rasteriser's sprite cache: every card grows a
// little every frame, as in a scale animation, so every textured piece is
// resampled every frame.
void BM_SoftwareFortyCardsAllResizing(benchmark::State& state) {
    Software sw(W, H);
    BuildCards();
    std::vector<SceneObject*> cards;
    for (auto& child : engine::World::Get().RootsInDrawOrder().front()->children())
        if (child->name() == "Card") cards.push_back(child.get());
    auto target = sw.target();
    int step = 0;
    benchsupport::FrameVsFloor(
        state, target, {0, 0, W, H}, "cards",
        [&] {
            ++step;
            for (SceneObject* card : cards) card->sizeDelta = {150.0f + step % 30, 150.0f + step % 30};
            engine::World::Get().Tick(1.0 / 60);
        },
        static_cast<int>(state.range(0)));
    engine::World::Get().Clear();
}
BENCHMARK(BM_SoftwareFortyCardsAllResizing)->Apply(benchsupport::OneAndFourThreads);

// Collecting the draw list alone: what an idle check costs.
void BM_BuildFortyCards(benchmark::State& state) {
    Software sw(W, H);
    BuildCards();
    platform::sdl::SceneRenderer scene(sw.surface);
    for (auto _ : state) {
        scene.Build({0, 0, W, H});
        benchmark::DoNotOptimize(scene.signature());
    }
    state.counters["vertices"] = static_cast<double>(scene.vertexCount());
    engine::World::Get().Clear();
}
BENCHMARK(BM_BuildFortyCards)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrameVsFloor(benchmark::State& state) {
    Software sw(W, H);
    RunFrameVsFloor(state, sw.target(), {0, 0, W, H});
}
BENCHMARK(BM_SoftwareFrameVsFloor)->Apply(benchsupport::OneAndFourThreads);

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

void BM_WindowFrameVsFloor(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display: see BM_SoftwareFrameVsFloor");
        return;
    }
    platform::sdl::SdlPlatform window;
    // Opened at the full reference size, so the area drawn is the whole
    // 1080 x 1920 scene (a resized window only learns its new size from the
    // next event pass). The display must be at least that large.
    if (!window.Open(W, H)) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    SDL_Rect area = window.area();
    state.counters["area_w"] = area.w;
    state.counters["area_h"] = area.h;
    RunFrameVsFloor(state, benchsupport::WindowTarget(window), area);
}
BENCHMARK(BM_WindowFrameVsFloor)->Apply(benchsupport::OneAndFourThreads)
    ->Iterations(300);

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// The demo screen left alone for 10 s in the real window loop.
void BM_IdleWindowCpu(benchmark::State& state) {
    if (!HaveDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Statics::ResetAll();
    platform::sdl::SdlPlatform window;
    if (!window.Open()) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    game::BuildDemoScene();
    for (int i = 0; i < 10 && !window.idle(); ++i) window.RunFrame();
    for (auto _ : state) {
        auto passes = window.loopPasses();
        auto drawn = window.framesDrawn();
        double cpu = CpuSeconds();
        window.Run(10.0);
        state.counters["cpu_s_per_10s"] = CpuSeconds() - cpu;
        state.counters["loop_passes"] = static_cast<double>(window.loopPasses() - passes);
        state.counters["frames_drawn"] = static_cast<double>(window.framesDrawn() - drawn);
    }
    state.SetLabel(SDL_GetCurrentVideoDriver());
    engine::World::Get().Clear();
}
BENCHMARK(BM_IdleWindowCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Last, so it sees every frame above: the process's peak resident memory.
void BM_PeakMemory(benchmark::State& state) {
    for (auto _ : state) {
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = u.ru_maxrss / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
