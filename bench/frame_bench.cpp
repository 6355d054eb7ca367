// One frame tick of a busy world: 2,000 scene objects with an updating
// component each, and 2,000 routines waiting on timers.
#include <benchmark/benchmark.h>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Statics.h"
#include "engine/World.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void Update() override { angle += 1; }
};

engine::Routine Waiter() {
    for (;;) co_await engine::WaitForSeconds(3600);
}

void BM_FrameTick(benchmark::State& state) {
    engine::Statics::ResetAll();
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    engine::SceneObject* root = engine::SceneObject::Create("root");
    std::vector<Spinner*> hosts;
    for (int i = 0; i < objects; ++i) {
        // A few levels deep, as a real screen is.
        engine::SceneObject* parent = i < 10 ? root : hosts[i % 10]->gameObject();
        auto* o = engine::SceneObject::Create("o", parent);
        hosts.push_back(o->AddComponent<Spinner>());
    }
    for (int i = 0; i < routines; ++i) hosts[i % hosts.size()]->StartRoutine(Waiter());
    engine::World& world = engine::World::Get();
    world.Tick(1.0 / 60);  // first frame runs the Starts
    for (auto _ : state) world.Tick(1.0 / 60);
    state.counters["objects"] = objects;
    state.counters["routines"] = routines;
    engine::World::Get().Clear();
}

}  // namespace

BENCHMARK(BM_FrameTick)->Args({2000, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
