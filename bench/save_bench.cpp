// The saved game on the path of every move: encode, decode and the whole
// save (write, flush, rename) of a full session.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/DataFolder.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/StorageManager.h"

namespace {

std::shared_ptr<game::PlayerData> FullSession() {
    auto p = std::make_shared<game::PlayerData>();
    auto& s = *p->gameSession;
    s.cardsList = std::make_shared<game::CardList>();
    s.pipelineList = std::make_shared<game::CardList>();
    for (int i = 0; i < 16; ++i) {
        auto c = std::make_shared<game::CardData>(float(i % 4 + 1), float(i / 4 + 1), 3 + i % 7);
        c->GetBlockedSidesData();
        s.cardsList->push_back(c);
    }
    for (int i = 0; i < 2; ++i) s.pipelineList->push_back(std::make_shared<game::CardData>(0.f, 0.f, 4 + i));
    return p;
}

void BM_Encode(benchmark::State& state) {
    auto p = FullSession();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes = game::EncodePlayerData(*p);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_Decode(benchmark::State& state) {
    std::string bytes = game::EncodePlayerData(*FullSession());
    for (auto _ : state) {
        std::string error;
        auto p = game::DecodePlayerData(bytes, error);
        benchmark::DoNotOptimize(p);
    }
}

void BM_SaveGame(benchmark::State& state) {
    engine::Statics::ResetAll();
    char pattern[] = "/tmp/dyeworks-bench-XXXXXX";
    std::string dir = mkdtemp(pattern);
    engine::DataFolder::SetOverride(dir);
    game::GameModel::SetPlayerData(FullSession());
    for (auto _ : state) game::StorageManager::SaveGame();
    std::filesystem::remove_all(dir);
    engine::Statics::ResetAll();
}

}  // namespace

BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
