// Card generation on a full 4 x 4 board: the type roll, the level window with
// its board averages and stranded cards, the repeat guard and, past level 200,
// the blocked-sides roll. The board is the real one, built headless.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "board/GameBoardController.h"
#include "cards/CardGenerationModel.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "scenes/GameScene.h"

namespace {

void BM_GenerateRandomCardData(benchmark::State& state) {
    using namespace game;
    engine::Statics::ResetAll();
    engine::Log::SetEcho(false);
    engine::Random::InitState(42);
    const int level = static_cast<int>(state.range(0));
    auto scene = GameScene::Build();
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

    for (auto _ : state) benchmark::DoNotOptimize(CardGenerationModel::GenerateRandomCardData(false, false));
    state.SetItemsProcessed(state.iterations());
    state.counters["cards_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine::World::Get().Clear();
}

BENCHMARK(BM_GenerateRandomCardData)->Arg(3)->Arg(60)->Arg(250);

}  // namespace

BENCHMARK_MAIN();
