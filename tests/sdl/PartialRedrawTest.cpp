#if DYEWORKS_HAVE_SDL
// The window draws only what changed since its last frame. Here the game is
// played headless while two renderers follow it frame by frame: one keeps
// its target and redraws only the changed parts, as the window does, the
// other draws every frame whole. Every frame must come out the same, pixel
// for pixel, through the menu's pulsing Play button, the deal, merges,
// fills, slides and a theme change, letterbox bars included.
#include <SDL.h>

#include <cstring>
#include <optional>
#include <string>

#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/CardResourcesController.h"
#include "cards/ColorThemeManager.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "persistence/Preferences.h"
#include "platform/sdl/SceneRenderer.h"
#include "scenes/ScreenParts.h"
#include "ui/CardTypeDialogController.h"
#include "tests/support/GameScreenFixture.h"

namespace {

using namespace game;

// Small, so each frame is drawn twice in little time; bars left and right.
constexpr int W = 270, H = 480, BAR = 13;

class PartialRedrawTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        platform.SetScreenSize(W, H);
        partialTarget = SDL_CreateRGBSurfaceWithFormat(0, W + 2 * BAR, H, 32, SDL_PIXELFORMAT_ARGB8888);
        wholeTarget = SDL_CreateRGBSurfaceWithFormat(0, W + 2 * BAR, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(partialTarget && wholeTarget);
        partial.emplace(partialTarget);
        whole.emplace(wholeTarget);
        whole->raster()->SetPartial(false);
    }
    void TearDown() override {
        partial.reset();
        whole.reset();
        SDL_FreeSurface(partialTarget);
        SDL_FreeSurface(wholeTarget);
        GameScreenFixture::TearDown();
    }

    // One frame of the game, drawn both ways and compared.
    void Frame() {
        platform.StepFrame();
        partial->Draw(AREA);
        whole->Draw(AREA);
        ++frames;
        if (!partial->raster()->drewWhole()) ++partialFrames;
        if (!partial->damage().empty()) ++changedFrames;
        const std::size_t bytes = static_cast<std::size_t>(wholeTarget->pitch) * wholeTarget->h;
        if (std::memcmp(partialTarget->pixels, wholeTarget->pixels, bytes) != 0 && firstMismatch.empty())
            firstMismatch = "frame " + std::to_string(frames) + " of " + stage;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    engine::Vector2 CellAt(CardElementController* cell) { return cell->gameObject()->position().xy(); }
    void Click(engine::Vector2 p) {
        platform.Press(p);
        Frame();
        platform.Release(p);
        Frame();
    }
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        platform.Press(from);
        Frames(4);
        for (int i = 1; i <= 10; ++i) {
            platform.Move(from + (to - from) * (static_cast<float>(i) / 10));
            Frame();
        }
        platform.Release(to);
        Frame();
    }

    static constexpr SDL_Rect AREA{BAR, 0, W, H};
    SDL_Surface* partialTarget = nullptr;
    SDL_Surface* wholeTarget = nullptr;
    std::optional<platform::sdl::SceneRenderer> partial, whole;
    int frames = 0, partialFrames = 0, changedFrames = 0;
    std::string stage, firstMismatch;
};

TEST_F(PartialRedrawTest, EveryFrameOfAGameEqualsTheFrameDrawnWhole) {
    TutorialModel::SetTutorialStarted(true);
    engine::Random::InitState(5);
    Launch();
    CreateCardResources(nullptr);
    stage = "the menu";
    Frames(150);  // the menu pops in and its Play button pulses
    stage = "the theme switch";
    engine::SceneObject* theme = FindButton(buttons::THEME);
    ASSERT_NE(theme, nullptr);
    Click(theme->position().xy());
    Frames(20);
    stage = "the deal";
    engine::SceneObject* play = FindButton(buttons::PLAY);
    ASSERT_NE(play, nullptr);
    Click(play->position().xy());
    for (int i = 0; i < 600 && State() != GameState::PLAYING; ++i) Frame();
    ASSERT_EQ(State(), GameState::PLAYING);
    Frames(60);

    GameBoardController& board = *screen->scene.board;
    int merges = 0, fills = 0, slides = 0;
    for (int move = 0; move < 12; ++move) {
        // A new card type's explanation closes first.
        auto* explanation = CardTypeDialogController::GetInstance();
        if (explanation && explanation->status == DialogStatus::Visible) {
            stage = "an explanation";
            for (int i = 0; i < 120 && explanation->IsAnimating(); ++i) Frame();
            engine::SceneObject* close = FindButton(buttons::CLOSE);
            ASSERT_NE(close, nullptr);
            Click(close->position().xy());
            Frames(60);
        }
        ASSERT_EQ(State(), GameState::PLAYING) << "move " << move;
        CardElementController* active = FirstCell(CardElementState::ACTIVE);
        CardElementController* empty = FirstCell(CardElementState::EMPTY);
        if (move % 3 == 2 && empty) {
            stage = "a slide";
            const float length = board.cardSize.x * board.gameObject()->lossyScale().x;
            const engine::Vector2 from = CellAt(board.elementsList.front().get());
            Drag(from, from + engine::Vector2{length, 0});
            ++slides;
        } else if (active) {
            stage = "a merge";
            Click(CellAt(active));
            ++merges;
        } else if (empty) {
            stage = "a fill";
            Click(CellAt(empty));
            ++fills;
        } else {
            break;
        }
        Frames(90);
    }
    EXPECT_GT(merges + fills, 4);
    EXPECT_GT(slides, 1);
    EXPECT_TRUE(firstMismatch.empty()) << "differs first at " << firstMismatch;
    // Most frames must have taken the partial way, or this shows nothing.
    EXPECT_GT(partialFrames, frames * 3 / 4) << partialFrames << " of " << frames;
    EXPECT_GT(changedFrames, 100);
}

}  // namespace
#endif
