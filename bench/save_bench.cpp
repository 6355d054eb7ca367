// The saved game on the path of every move, for full 4 x 4, 6 x 6 and 8 x 8
// sessions: encode and decode in a hot loop, and the whole save (encode,
// write, flush, rename, folder flush) beside its floor, a raw write + flush +
// rename + folder flush of the same bytes, in the same loop, with encode and
// decode timed again between the saves, where the caches are as cold as in a
// game. The save is timed twice: written on the caller's thread, and handed
// to the data folder's writer thread as the game does, where the caller pays
// the encoding and the hand-over and the writer the rest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/RawWrite.h"
#include "bench/TargetSummary.h"
#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/StorageManager.h"

namespace {

constexpr double DECODE_TARGET_US_8X8 = 50;

// A session in the middle of a game: every cell filled, a few special cards,
// every plain card with its blocked-sides record, and the pipeline's cards.
std::shared_ptr<game::PlayerData> FullSession(int side) {
    auto p = std::make_shared<game::PlayerData>();
    auto& s = *p->gameSession;
    s.level = 40;
    s.cardsList = std::make_shared<game::CardList>();
    s.pipelineList = std::make_shared<game::CardList>();
    for (int i = 0; i < side * side; ++i) {
        game::CardType type = game::CardType::STANDARD;
        if (i % 11 == 5) type = game::CardType::OBSTACLE;
        if (i % 17 == 9) type = game::CardType::STRIPE_H;
        auto c = std::make_shared<game::CardData>(float(i % side + 1), float(i / side + 1), 3 + i % 7, type);
        if (type == game::CardType::STANDARD) c->GetBlockedSidesData();
        s.cardsList->push_back(c);
    }
    for (int i = 0; i < 2; ++i) s.pipelineList->push_back(std::make_shared<game::CardData>(0.f, 0.f, 4 + i));
    return p;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// On a loaded machine the wall clock also counts the time others ran.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_Encode(benchmark::State& state) {
    auto p = FullSession(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes = game::EncodePlayerData(*p);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_Decode(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::string bytes = game::EncodePlayerData(*FullSession(side));
    std::string error;
    if (!game::DecodePlayerData(bytes, error)) {
        state.SkipWithError(("the session does not decode: " + error).c_str());
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuSeconds();
    for (auto _ : state) {
        auto p = game::DecodePlayerData(bytes, error);
        benchmark::DoNotOptimize(p);
    }
    const double cpuUs = (ThreadCpuSeconds() - cpu0) * 1e6 / static_cast<double>(state.iterations());
    const double us = Seconds(t0) * 1e6 / static_cast<double>(state.iterations());
    state.counters["decode_us"] = us;
    state.counters["decode_cpu_us"] = cpuUs;
    state.counters["cards"] = side * side;
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    benchsupport::RecordTarget("decode of a " + size + " session, hot loop, wall",
                               {us, "us", 0, side == 8 ? DECODE_TARGET_US_8X8 : 0, true});
    benchsupport::RecordTarget("decode of a " + size + " session, hot loop, thread CPU",
                               {cpuUs, "us", 0, side == 8 ? DECODE_TARGET_US_8X8 : 0, true});
}

void SaveVsFloor(benchmark::State& state, bool background) {
    const int side = static_cast<int>(state.range(0));
    engine::Statics::ResetAll();
    engine::DataFolderWriter::SetBackground(background);
    char pattern[] = "/tmp/dyeworks-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string dir = made;
    engine::DataFolder::SetOverride(dir);
    auto data = FullSession(side);
    game::GameModel::SetPlayerData(data);
    const std::string bytes = game::EncodePlayerData(*data);
    double save = 0, landed = 0, floor = 0, encode = 0, decode = 0, decodeCpu = 0;
    bool ok = true;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ok = game::StorageManager::SaveGame() && ok;
        const double s = Seconds(t0);
        save += s;
        // Until the save is on disk, so the floor below runs alone.
        ok = engine::DataFolderWriter::Drain() && ok;
        landed += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        ok = benchsupport::RawSave(dir, bytes) && ok;
        floor += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        std::string encoded = game::EncodePlayerData(*data);
        encode += Seconds(t0);
        benchmark::DoNotOptimize(encoded);
        t0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadCpuSeconds();
        std::string error;
        auto decoded = game::DecodePlayerData(encoded, error);
        decodeCpu += ThreadCpuSeconds() - cpu0;
        decode += Seconds(t0);
        ok = decoded != nullptr && ok;
        state.SetIterationTime(s);
    }
    if (!ok) state.SkipWithError("a save, a raw write or a decode failed");
    const double n = static_cast<double>(state.iterations());
    state.counters["save_us"] = save * 1e6 / n;
    state.counters["on_disk_us"] = landed * 1e6 / n;
    state.counters["floor_us"] = floor * 1e6 / n;
    state.counters["ratio"] = floor > 0 ? save / floor : 0;
    state.counters["encode_between_us"] = encode * 1e6 / n;
    state.counters["decode_between_us"] = decode * 1e6 / n;
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const std::string how = background ? ", handed to the writer" : ", on the caller's thread";
    benchsupport::RecordTarget("save of a " + size + " session" + how + " (floor: raw write)",
                               {save * 1e6 / n, "us", floor * 1e6 / n});
    // The game's own way is the one with the target.
    const double target = side == 8 && background ? DECODE_TARGET_US_8X8 : 0;
    benchsupport::RecordTarget("decode of a " + size + " session, between saves" + how + ", wall",
                               {decode * 1e6 / n, "us", 0, target, true});
    benchsupport::RecordTarget("decode of a " + size + " session, between saves" + how + ", thread CPU",
                               {decodeCpu * 1e6 / n, "us", 0, target, true});
    engine::DataFolderWriter::SetBackground(false);
    engine::DataFolder::ClearOverride();
    std::filesystem::remove_all(dir);
    engine::Statics::ResetAll();
}

void Sides(benchmark::internal::Benchmark* b) { b->ArgName("side")->Arg(4)->Arg(6)->Arg(8); }

}  // namespace

BENCHMARK(BM_Encode)->Apply(Sides)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Apply(Sides)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SaveVsFloor, OnTheWritersThread, true)
    ->Apply(Sides)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(SaveVsFloor, OnTheCallersThread, false)
    ->Apply(Sides)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_MAIN_WITH_TARGETS();
