// Card generation on a full 4 x 4, 6 x 6 and 8 x 8 board: the type roll, the
// level window with its board averages and stranded cards, the repeat guard
// and, past level 200, the blocked-sides roll. The board is the real one,
// built headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/TargetSummary.h"
#include "board/GameBoardController.h"
#include "cards/CardGenerationModel.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "scenes/GameScene.h"

namespace {

constexpr double TARGET_CARDS_PER_S_8X8 = 500'000;

void BM_GenerateRandomCardData(benchmark::State& state) {
    using namespace game;
    engine::Statics::ResetAll();
    engine::Log::SetEcho(false);
    engine::Random::InitState(42);
    const int side = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    GameSceneSettings settings;
    settings.rows = settings.columns = side;
    settings.poolCardsToCreate = side - 1;
    auto scene = GameScene::Build(settings);
    if (!scene) {
        state.SkipWithError("the game screen was not built");
        return;
    }
    GameBoardController* board = scene->board;
    board->StartRoutine(board->PopulateBoard());
    // A full board of plain cards spread below the session level, as late in a game.
    int i = 0;
    for (auto& ref : board->elementsList) {
        auto card = ref->GetData()->GetCopy();
        card->level = std::max(1, level - (i++ % 8) * 2);
        ref->SetData(card);
    }
    GameModel::gameSession()->level = level;
    CardGenerationModel::Reset();

    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(CardGenerationModel::GenerateRandomCardData(false, false));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double rate = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
    state.SetItemsProcessed(state.iterations());
    state.counters["cards_per_s"] = rate;
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    benchsupport::RecordTarget("card generation, " + size + " board, level " + std::to_string(level),
                               {rate / 1000, "k/s", 0, side == 8 ? TARGET_CARDS_PER_S_8X8 / 1000 : 0});
    engine::World::Get().Clear();
}

BENCHMARK(BM_GenerateRandomCardData)
    ->ArgNames({"side", "level"})
    ->ArgsProduct({{4, 6, 8}, {3, 60, 250}});

}  // namespace

BENCHMARK_MAIN_WITH_TARGETS();
