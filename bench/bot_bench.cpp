// Whole games played headless by a simple bot, animations and waits included,
// stepped at full speed: how much game time a real second simulates, and how
// many frames and moves a game takes. The bot taps an ACTIVE card when there
// is one; otherwise it fills a random empty cell, or one time in four slides
// a random line instead; on a full board it taps a special card the current
// card can replace.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScene.h"

namespace game {
void RegisterShippedResources();
}

namespace {
using namespace game;

constexpr int MAX_FRAMES_PER_GAME = 2'000'000;

struct GameResult {
    double simulatedSeconds = 0;
    int frames = 0;
    int moves = 0;
    int slides = 0;
    int topLevel = 0;
    bool finished = false;
};

class Bot {
public:
    Bot(platform::HeadlessPlatform& p, GameBoardController& b) : platform_(p), board_(b) {}

    GameResult Play() {
        GameResult result;
        const double start = engine::Time::timeExact();
        const int firstFrame = engine::Time::frameCount();
        while (engine::Time::frameCount() - firstFrame < MAX_FRAMES_PER_GAME) {
            GameState state = GameStateManager::currentState();
            if (state == GameState::GAME_OVER) {
                result.finished = true;
                break;
            }
            if (state != GameState::PLAYING || board_.isSliding) {
                platform_.StepFrame();
                continue;
            }
            Move(result);
        }
        result.simulatedSeconds = engine::Time::timeExact() - start;
        result.frames = engine::Time::frameCount() - firstFrame;
        result.topLevel = GameModel::gameSession()->level;
        return result;
    }

private:
    void Move(GameResult& result) {
        std::vector<CardElementController*> active, empty, replaceable;
        auto current = PipeLineController::GetCopyOfCurrentCardData();
        for (auto& ref : board_.elementsList) {
            CardElementController* cell = ref.get();
            if (!cell) continue;
            switch (cell->GetState()) {
                case CardElementState::ACTIVE: active.push_back(cell); break;
                case CardElementState::EMPTY: empty.push_back(cell); break;
                default:
                    if (current && CardElementController::IsReplaceable(cell->GetData()->type()) &&
                        cell->GetData()->level == current->level && cell->GetData()->type() != current->type())
                        replaceable.push_back(cell);
            }
        }
        ++result.moves;
        if (!active.empty()) return Tap(Pick(active));
        if (!empty.empty() && engine::Random::Range(0, 4) == 0) {
            ++result.slides;
            return Slide(Pick(board_.elementsList).get());
        }
        if (!empty.empty()) return Tap(Pick(empty));
        if (!replaceable.empty()) return Tap(Pick(replaceable));
        platform_.StepFrame();  // nothing to do: the evaluation is about to end the game
    }

    template <typename T> T Pick(const std::vector<T>& list) {
        return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    static engine::Vector2 At(CardElementController* cell) { return cell->gameObject()->position().xy(); }

    void Tap(CardElementController* cell) { platform_.Tap(At(cell)); }

    void Slide(CardElementController* cell) {
        const bool row = engine::Random::Range(0, 2) == 0;
        const float cells = static_cast<float>(engine::Random::Range(-3, 4));
        const engine::Vector2 first = row ? engine::Vector2{8, 0} : engine::Vector2{0, 8};
        const engine::Vector2 step =
            row ? engine::Vector2{cells * board_.cardSize.x, 0} : engine::Vector2{0, cells * board_.cardSize.y};
        engine::Vector2 p = At(cell);
        platform_.Press(p);
        platform_.StepFrames(4);
        platform_.Move(p += first);
        platform_.StepFrame();
        platform_.Move(p += step);
        platform_.StepFrame();
        platform_.Release(p);
        platform_.StepFrame();
    }

    platform::HeadlessPlatform& platform_;
    GameBoardController& board_;
};

// A fresh process, the game screen, an initial fill and the game in play.
std::optional<GameScene> NewGame(platform::HeadlessPlatform& platform, std::uint64_t seed) {
    engine::World::Get().Clear();
    engine::Statics::ResetAll();
    RegisterShippedResources();
    engine::Log::SetEcho(false);
    engine::Random::InitState(seed);
    auto scene = GameScene::Build();
    if (!scene) return scene;
    GameBoardController* board = scene->board;
    board->hooks.updateSession = GameModel::UpdateSession;
    board->hooks.startGame = [] { GameStateManager::ChangeState(GameState::PLAYING); };
    board->StartRoutine(board->PopulateBoard());
    PipeLineController::CreateInitialElements();
    auto fill = board->StartRoutine(board->FillInitialLoad());
    while (fill.IsRunning()) platform.StepFrame();
    return scene;
}

void BM_BotGame(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "dyeworks-bot-bench").string();
    std::filesystem::create_directories(dir);
    engine::DataFolder::SetOverride(dir);
    platform::HeadlessPlatform platform;
    double simulated = 0, real = 0, frames = 0, moves = 0, slides = 0, levels = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = NewGame(platform, seed++);
        state.ResumeTiming();
        if (!scene) {
            state.SkipWithError("the game screen was not built");
            return;
        }
        auto t0 = std::chrono::steady_clock::now();
        GameResult r = Bot(platform, *scene->board).Play();
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.finished) {
            state.SkipWithError("a game did not end within the frame limit");
            return;
        }
        simulated += r.simulatedSeconds;
        frames += r.frames;
        moves += r.moves;
        slides += r.slides;
        levels += r.topLevel;
    }
    const double games = static_cast<double>(state.iterations());
    state.counters["sim_x_realtime"] = real > 0 ? simulated / real : 0;
    state.counters["frames_per_game"] = frames / games;
    state.counters["sim_s_per_game"] = simulated / games;
    state.counters["moves_per_game"] = moves / games;
    state.counters["slides_per_game"] = slides / games;
    state.counters["top_level"] = levels / games;
    engine::World::Get().Clear();
    engine::DataFolder::ClearOverride();
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_BotGame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
