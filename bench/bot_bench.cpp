// Whole games played headless by a simple bot on the full game screen (HUD,
// menu, dialogs, the flow and its saves), animations and waits included,
// stepped at full speed: how much game time a real second simulates. Each
// game starts as the app does: a fresh screen, the menu, its Play button.
//
// The bot closes a card's explanation when one shows; otherwise, once the
// board takes input, it taps an ACTIVE card when there is one; else one time
// in four it slides a random line, else it fills an empty cell where the
// coming card links (a random empty one when none does); on a full board it
// taps a special card the current card can replace.
//
// Three runs: saves on, into a data folder on disk, as a player's game (every
// move saved; the data folder's writer thread writes, flushes and renames
// while the game goes on, and each game waits for its last save); the same
// with every save written on the game's thread, as before the writer; and
// saves off, which is what the screen itself costs (the few preference
// writes still go to the writer thread, as in the app).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

#include "bench/RawWrite.h"
#include "bench/TargetSummary.h"
#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "persistence/Preferences.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/StorageManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScreen.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "ui/CardTypeDialogController.h"

namespace game {
void RegisterShippedResources();
}

namespace {
using namespace game;

constexpr int MAX_FRAMES_PER_GAME = 2'000'000;
constexpr double TARGET_WITH_SAVES = 1000;    // x real time
constexpr double TARGET_WITHOUT_SAVES = 3000;  // x real time

struct GameResult {
    int frames = 0;
    int moves = 0;
    int slides = 0;
    int explanations = 0;
    int topLevel = 0;
    bool finished = false;
};

class Bot {
public:
    Bot(platform::HeadlessPlatform& p, GameBoardController& b) : platform_(p), board_(b) {}

    GameResult Play() {
        GameResult result;
        const int firstFrame = engine::Time::frameCount();
        while (engine::Time::frameCount() - firstFrame < MAX_FRAMES_PER_GAME) {
            GameState state = GameStateManager::currentState();
            if (state == GameState::GAME_OVER) {
                result.finished = true;
                break;
            }
            auto* explanation = CardTypeDialogController::GetInstance();
            if (explanation && explanation->status == DialogStatus::Visible) {
                if (!explanation->IsAnimating()) {
                    if (engine::SceneObject* close = uikit::FindButton(buttons::CLOSE)) {
                        ++result.explanations;
                        platform_.Tap(close->position().xy());
                        continue;
                    }
                }
                platform_.StepFrame();
                continue;
            }
            if (state != GameState::PLAYING || board_.isSliding || InputHold::IsHeld()) {
                platform_.StepFrame();
                continue;
            }
            Move(result);
        }
        result.frames = engine::Time::frameCount() - firstFrame;
        result.topLevel = GameModel::gameSession() ? GameModel::gameSession()->level : 0;
        return result;
    }

private:
    void Move(GameResult& result) {
        std::vector<CardElementController*> active, empty, linking, replaceable;
        auto current = PipeLineController::GetCopyOfCurrentCardData();
        for (auto& ref : board_.elementsList) {
            CardElementController* cell = ref.get();
            if (!cell) continue;
            switch (cell->GetState()) {
                case CardElementState::ACTIVE: active.push_back(cell); break;
                case CardElementState::EMPTY:
                    empty.push_back(cell);
                    if (current && Links(cell, *current)) linking.push_back(cell);
                    break;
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
        if (!linking.empty()) return Tap(Pick(linking));
        if (!empty.empty()) return Tap(Pick(empty));
        if (!replaceable.empty()) return Tap(Pick(replaceable));
        platform_.StepFrame();  // nothing to do: the evaluation is about to end the game
    }

    // The card would join a plain card of its level next to the cell.
    bool Links(CardElementController* cell, const CardData& card) const {
        if (card.type() != CardType::STANDARD) return false;
        for (auto& n : board_.GetNeighbours(cell->GetData()->position()))
            if (n->level == card.level && n->type() == CardType::STANDARD) return true;
        return false;
    }

    template <typename T> T Pick(const std::vector<T>& list) {
        return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    static engine::Vector2 At(CardElementController* cell) { return cell->gameObject()->position().xy(); }

    void Tap(CardElementController* cell) { platform_.Tap(At(cell)); }

    void Slide(CardElementController* cell) {
        const bool row = engine::Random::Range(0, 2) == 0;
        const float cells = static_cast<float>(engine::Random::Range(-3, 4));
        const float scale = board_.gameObject()->lossyScale().x;
        const engine::Vector2 first = row ? engine::Vector2{8, 0} : engine::Vector2{0, 8};
        const engine::Vector2 step = row ? engine::Vector2{cells * board_.cardSize.x * scale, 0}
                                         : engine::Vector2{0, cells * board_.cardSize.y * scale};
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

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
// The writer's thread included.
double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

enum class Saves { Off, OnTheWritersThread, OnTheGamesThread };

// Files the data folder wrote, counted from whichever thread wrote them.
std::atomic<int> g_filesWritten{0};

// A fresh start of the app on `dataDir`: the screen, the menu popped in and
// its Play button tapped, the first deal done and the game in play.
std::optional<GameScreen> NewGame(platform::HeadlessPlatform& platform, const std::string& dataDir, std::uint64_t seed,
                                  Saves saves) {
    engine::World::Get().Clear();
    engine::Statics::ResetAll();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::DataFolder::SetOverride(dataDir);
    // As in the app, the writer thread writes; without saves it has only the preferences.
    engine::DataFolderWriter::SetBackground(saves != Saves::OnTheGamesThread);
    engine::DataFolder::SetWriteListener([](const std::string&) { ++g_filesWritten; });
    RegisterShippedResources();
    engine::Log::SetEcho(false);
    TutorialModel::SetTutorialStarted(true);
    engine::Random::InitState(seed);
    auto screen = GameScreen::Build();
    if (!screen) return screen;
    StorageManager::SetSavingEnabled(saves != Saves::Off);
    platform.StepFrame();
    platform.StepSeconds(0.5);  // the menu pops in
    engine::SceneObject* play = uikit::FindButton(buttons::PLAY);
    if (!play) return std::nullopt;
    platform.Tap(play->position().xy());
    for (int frame = 0; frame < 60 * 20 && GameStateManager::currentState() != GameState::PLAYING; ++frame)
        platform.StepFrame();
    if (GameStateManager::currentState() != GameState::PLAYING) return std::nullopt;
    return screen;
}

void BotGames(benchmark::State& state, Saves saveMode) {
    const bool saves = saveMode != Saves::Off;
    std::string name = "dyeworks-bot-bench-";
    name += std::to_string(::getpid());
    const std::string dir = (std::filesystem::temp_directory_path() / name).string();
    platform::HeadlessPlatform platform;
    double real = 0, cpu = 0, processCpu = 0, floor = 0, savesMade = 0, frames = 0, moves = 0, slides = 0,
           explanations = 0, levels = 0, filesWritten = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = NewGame(platform, dir, seed++, saveMode);
        g_filesWritten = 0;
        state.ResumeTiming();
        if (!screen) {
            state.SkipWithError("the game screen did not come to a game in play");
            break;
        }
        int saved = 0;
        BoardHooks& hooks = screen->scene.board->hooks;
        if (saves && hooks.saveGame) hooks.saveGame = [&saved, save = hooks.saveGame] {
            ++saved;
            save();
        };
        auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ThreadCpuSeconds(), processCpu0 = ProcessCpuSeconds();
        GameResult r = Bot(platform, *screen->scene.board).Play();
        // The game's last save is on disk before the game counts as played.
        if (!engine::DataFolderWriter::Drain()) state.SkipWithError("a save failed");
        cpu += ThreadCpuSeconds() - cpu0;
        processCpu += ProcessCpuSeconds() - processCpu0;
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        filesWritten += g_filesWritten;
        // The floor: the moves' saves as raw writes of the same bytes alone.
        state.PauseTiming();
        const std::string bytes = EncodePlayerData(*GameModel::GetPlayerData());
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < saved; ++i)
            if (!benchsupport::RawSave(dir, bytes)) state.SkipWithError("a raw write failed");
        floor += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        savesMade += saved;
        state.ResumeTiming();
        if (!r.finished) {
            state.SkipWithError("a game did not end within the frame limit");
            break;
        }
        frames += r.frames;
        moves += r.moves;
        slides += r.slides;
        explanations += r.explanations;
        levels += r.topLevel;
    }
    // The headless clock is unscaled 1/60 s a frame: that is the player's time.
    const double simulated = frames * platform::HeadlessPlatform::kStep;
    const double games = static_cast<double>(state.iterations());
    // Saves on the game's thread are the comparison, with no target of their own.
    const double target = saveMode == Saves::Off ? TARGET_WITHOUT_SAVES
                          : saveMode == Saves::OnTheWritersThread ? TARGET_WITH_SAVES
                                                                  : 0;
    const double ratio = real > 0 ? simulated / real : 0;
    const double cpuRatio = cpu > 0 ? simulated / cpu : 0;
    const double processCpuRatio = processCpu > 0 ? simulated / processCpu : 0;
    state.counters["x_realtime"] = ratio;
    // The same against the CPU the game's thread used: on a loaded machine
    // the wall clock also counts the time others ran.
    state.counters["x_cpu_time"] = cpuRatio;
    // And against the CPU of every thread, the writer's included.
    state.counters["x_process_cpu_time"] = processCpuRatio;
    state.counters["target_x"] = target;
    state.counters["us_per_frame"] = frames > 0 ? real * 1e6 / frames : 0;
    state.counters["frames_per_game"] = frames / games;
    state.counters["moves_per_game"] = moves / games;
    state.counters["slides_per_game"] = slides / games;
    state.counters["explanations"] = explanations / games;
    state.counters["top_level"] = levels / games;
    const std::string row = saveMode == Saves::Off                  ? "headless game, full screen, no saves"
                            : saveMode == Saves::OnTheWritersThread ? "headless game, full screen, saves on disk every move"
                                                                    : "headless game, saves written on the game's thread";
    benchsupport::RecordTarget(row + ", wall", {ratio, "x", 0, target});
    benchsupport::RecordTarget(row + ", game thread's CPU", {cpuRatio, "x", 0, target});
    if (saves) benchsupport::RecordTarget(row + ", every thread's CPU", {processCpuRatio, "x", 0, 0});
    if (savesMade > 0) {
        state.counters["saves_per_game"] = savesMade / games;
        // Fewer than the saves where the writer dropped a save a newer one replaced.
        state.counters["files_written_per_game"] = filesWritten / games;
        // The best a game could do if it cost nothing but its saves' writes.
        state.counters["x_realtime_writes_alone"] = simulated / floor;
        // A comparison, not a target: the writer may drop a save a newer one replaced.
        benchsupport::RecordTarget(row + ", the raw writes alone", {simulated / floor, "x", 0, 0});
    }
    engine::World::Get().Clear();
    engine::DataFolderWriter::SetBackground(false);
    engine::DataFolder::ClearOverride();
    std::filesystem::remove_all(dir);
}

void BM_BotGameWithSaves(benchmark::State& state) { BotGames(state, Saves::OnTheWritersThread); }
void BM_BotGameWithSavesOnTheGamesThread(benchmark::State& state) { BotGames(state, Saves::OnTheGamesThread); }
void BM_BotGameWithoutSaves(benchmark::State& state) { BotGames(state, Saves::Off); }

BENCHMARK(BM_BotGameWithSaves)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_BotGameWithSavesOnTheGamesThread)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_BotGameWithoutSaves)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN_WITH_TARGETS();
