// Drawing a mid-game board: the whole game screen with a classic game in
// play, started by the menu's Play button (coloured cards with their
// numbers, a lifted linked pair over its shadow, an obstacle, a stripe, a
// heavy card and the pipeline), against a frame that only clears and
// presents, both in the same loop so the ratio compares like with like.
// Every timed frame also ticks the game, and a simple player keeps it moving
// (a tap every half second, a slide now and then), so fills, merges and
// slides animate as a player sees them. The second run draws every card
// with the plain face, which shows what the textured card faces cost.
//
// Our rasteriser draws into a 1080 x 1920 surface, so no display is needed;
// that is also what the window draws with without a graphics device. With a
// display (DISPLAY set), the same board is drawn in a 1080 x 1920 window by
// the window's own renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/FrameVsFloor.h"
#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/CardResourcesController.h"
#include "core/GameStateManager.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Statics.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "persistence/Preferences.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/GameScreen.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"

namespace game {
void RegisterShippedResources();
}

namespace {

using namespace game;

constexpr int W = 1080, H = 1920;

struct Board {
    platform::HeadlessPlatform platform{W, H};
    std::optional<GameScreen> screen;
    std::string dataDir;
    int frame_ = 0;

    explicit Board(bool plainFaces) {
        engine::Statics::ResetAll();
        // Settings and the saved game go to a scratch folder, never the player's.
        char pattern[] = "/tmp/dyeworks-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) {
            dataDir = dir;
            engine::DataFolder::SetOverride(dataDir);
        }
        RegisterShippedResources();
        engine::Log::SetEcho(false);
        engine::Screen::SetSize(W, H);
        TutorialModel::SetTutorialStarted(true);
        engine::Random::InitState(7);
        screen = GameScreen::Build();
        CreateCardResources(nullptr);
        platform.StepFrame();
        platform.StepSeconds(0.5);  // the menu pops in
        if (engine::SceneObject* play = uikit::FindButton(buttons::PLAY)) platform.Tap(play->position().xy());
        platform.StepSeconds(3);
        GameBoardController* board = screen->scene.board;
        auto put = [&](float x, float y, int level, CardType type) {
            if (auto* cell = board->GetCardElementFromPosition(x, y))
                cell->SetData(std::make_shared<CardData>(x, y, level, type));
        };
        put(1, 1, 6, CardType::STANDARD);
        put(2, 1, 6, CardType::STANDARD);
        put(3, 1, 2, CardType::OBSTACLE);
        put(1, 2, 4, CardType::STRIPE_H);
        put(2, 2, 9, CardType::STANDARD);
        put(4, 2, 3, CardType::HEAVY);
        board->CheckBoard(false, false, false);
        platform.StepSeconds(0.5);
        if (plainFaces)
            for (auto& ref : board->elementsList)
                if (auto* cell = ref.get()) cell->parts().backgroundImage->sprite = "rounded";
    }
    // One frame of play: the tick, and now and then a player's move.
    void Play() {
        platform.StepFrame();
        if (++frame_ % 30 != 0) return;
        GameBoardController* board = screen->scene.board;
        if (engine::SceneObject* close = uikit::FindButton(buttons::CLOSE)) {  // a card's explanation
            platform.Tap(close->position().xy());
            return;
        }
        if (GameStateManager::currentState() == GameState::GAME_OVER) {
            if (engine::SceneObject* again = uikit::FindButton(buttons::PLAY_AGAIN)) platform.Tap(again->position().xy());
            return;
        }
        std::vector<CardElementController*> active, empty;
        for (auto& ref : board->elementsList)
            if (auto* cell = ref.get()) {
                if (cell->GetState() == CardElementState::ACTIVE) active.push_back(cell);
                if (cell->GetState() == CardElementState::EMPTY) empty.push_back(cell);
            }
        auto pick = [](const std::vector<CardElementController*>& cells) {
            return cells[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(cells.size())))];
        };
        if (frame_ % 150 == 0 && !board->elementsList.empty()) {
            // A slide of one cell along a row, over a few frames as a finger would.
            engine::Vector2 from = board->elementsList.front()->gameObject()->position().xy();
            const float length = board->cardSize.x * board->gameObject()->lossyScale().x;
            platform.Press(from);
            platform.StepFrames(4);
            platform.Move(from + engine::Vector2{length * 0.5f, 0});
            platform.StepFrame();
            platform.Release(from + engine::Vector2{length, 0});
            return;
        }
        ++moves;
        if (!active.empty()) platform.Tap(pick(active)->gameObject()->position().xy());
        else if (!empty.empty()) platform.Tap(pick(empty)->gameObject()->position().xy());
    }

    int moves = 0;

    ~Board() {
        engine::World::Get().Clear();
        if (dataDir.empty()) return;
        engine::DataFolder::ClearOverride();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

// The argument: how many threads our rasteriser draws with.
void BoardVsFloor(benchmark::State& state, bool plainFaces) {
    Board board(plainFaces);
    benchsupport::SoftwareTarget sw(W, H);
    benchsupport::FrameVsFloor(state, sw.target(), {0, 0, W, H}, "board", [&] { board.Play(); },
                               static_cast<int>(state.range(0)));
    state.counters["taps"] = board.moves;
}

void BM_SoftwareMidGameBoardVsFloor(benchmark::State& state) { BoardVsFloor(state, false); }
BENCHMARK(BM_SoftwareMidGameBoardVsFloor)->Apply(benchsupport::OneAndFourThreads);

void BM_SoftwareMidGameBoardPlainFacesVsFloor(benchmark::State& state) { BoardVsFloor(state, true); }
BENCHMARK(BM_SoftwareMidGameBoardPlainFacesVsFloor)->Apply(benchsupport::OneAndFourThreads);

void BM_WindowMidGameBoardVsFloor(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: see BM_SoftwareMidGameBoardVsFloor");
        return;
    }
    Board board(false);
    platform::sdl::SdlPlatform window;
    // The display must hold the whole reference size.
    if (!window.Open(W, H)) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    const SDL_Rect area = window.area();
    state.counters["area_w"] = area.w;
    state.counters["area_h"] = area.h;
    benchsupport::FrameVsFloor(state, benchsupport::WindowTarget(window), area, "board", [&] { board.Play(); },
                               static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WindowMidGameBoardVsFloor)->Apply(benchsupport::OneAndFourThreads)
    ->Iterations(300);

}  // namespace
BENCHMARK_MAIN();
