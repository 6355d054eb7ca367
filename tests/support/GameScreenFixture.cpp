/*
 * Launches the whole game screen and plays it through the same presses, drags and button taps a
 * player would use. Launch has to come first, because the cell helpers reach through `screen`.
 * PlayMove picks and taps one cell; PlayUntil and CompleteTutorial repeat such actions, closing
 * card explanations in between and letting 0.6 s pass after each action. The RunUntil helpers wait
 * frame by frame without playing.
 */
#include "tests/support/GameScreenFixture.h"

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "engine/UI.h"
#include "ui/CardTypeDialogController.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "scenes/UiKit.h"
#include "tutorial/TutorialManager.h"

namespace testsupport {

void GameScreenFixture::Launch() {
    // The old world and the cached player and mode data go before the build, so that a second
    // Launch in one test starts from what was stored and not from what the previous screen left in
    // memory.
    engine::World::Get().Clear();
    game::GameModel::SetPlayerData(nullptr);
    game::GameModel::SetGameModeData(nullptr);
    screen = game::GameScreen::Build();
    ASSERT_TRUE(screen.has_value());
    platform.StepFrame();  // the manager's Start: the menu or the tutorial
}

engine::SceneObject* GameScreenFixture::FindButton(const std::string& name) { return game::uikit::FindButton(name); }

// A failed ASSERT leaves only this function, so the calling test carries on unless it checks for
// the failure itself. The same holds for TapCell and Slide.
void GameScreenFixture::TapButton(const std::string& name) {
    engine::SceneObject* button = FindButton(name);
    ASSERT_NE(button, nullptr) << "no button " << name;
    platform.Tap(button->position().xy());
}

void GameScreenFixture::TapCell(int column, int row) {
    auto* cell = screen->scene.board->GetCardElementFromPosition(static_cast<float>(column), static_cast<float>(row));
    ASSERT_NE(cell, nullptr);
    platform.Tap(cell->gameObject()->position().xy());
}

void GameScreenFixture::Slide(int column, int row, bool horizontal, int cells) {
    game::GameBoardController& board = *screen->scene.board;
    auto* cell = board.GetCardElementFromPosition(static_cast<float>(column), static_cast<float>(row));
    ASSERT_NE(cell, nullptr);
    const float scale = board.gameObject()->lossyScale().x;
    // Card sizes are in the board's own units, and the scale turns them into the distance the
    // pointer travels: a width of 100 at scale 0.5 with `cells` = -1 gives -50, a drag to the
    // left.
    const float length = (horizontal ? board.cardSize.x : board.cardSize.y) * static_cast<float>(cells) * scale;
    const engine::Vector2 axis = horizontal ? engine::Vector2{1, 0} : engine::Vector2{0, 1};
    // Read once before the press, so the path stays fixed even if the cell moves during the drag.
    const engine::Vector2 from = cell->gameObject()->position().xy();
    platform.Press(from);
    platform.StepFrames(4);  // past the drag delay
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Each position is measured from the starting point, not from the previous step: i = 3
        // lies a quarter of the way along, and i = 12 exactly where the release follows.
        platform.Move(from + axis * (length * static_cast<float>(i) / steps));
        platform.StepFrame();
    }
    platform.Release(from + axis * length);
    platform.StepFrame();
}

game::CardElementController* GameScreenFixture::FirstCell(game::CardElementState state) const {
    for (auto& ref : screen->scene.board->elementsList)
        if (auto* cell = ref.get(); cell && cell->GetState() == state) return cell;
    return nullptr;
}

// True means that a cell was found and tapped; the effect of the tap is not checked here. With
// neither an active cell nor a coming card there is nothing to try, and the result is false.
bool GameScreenFixture::PlayMove() {
    using game::CardElementState;
    game::GameBoardController& board = *screen->scene.board;
    game::CardElementController* target = FirstCell(CardElementState::ACTIVE);
    auto next = game::PipeLineController::GetCopyOfCurrentCardData();
    if (!target && next) {
        for (auto& ref : board.elementsList) {
            auto* cell = ref.get();
            if (!cell || cell->GetState() != CardElementState::EMPTY) continue;
            // The first empty cell is kept as a fallback while the search goes on. If the second
            // empty cell has a STANDARD neighbour of the coming card's level, it replaces the
            // first and ends the loop.
            if (!target) target = cell;
            bool links = false;
            for (auto& n : board.GetNeighbours(cell->GetData()->position()))
                links = links || (n->level == next->level && n->type() == game::CardType::STANDARD);
            if (links) {
                target = cell;
                break;
            }
        }
    }
    // Reached only when no cell is active or empty. There is no break, so the last matching cell
    // in the list wins.
    if (!target && next) {
        for (auto& ref : board.elementsList) {
            auto* cell = ref.get();
            if (cell && game::CardElementController::IsReplaceable(cell->GetData()->type()) &&
                cell->GetData()->level == next->level)
                target = cell;
        }
    }
    if (!target) return false;
    platform.Tap(target->gameObject()->position().xy());
    return true;
}

// `maxMoves` limits the passes of the loop, not just the cards played: closing an explanation, or
// waiting while the game is not in PLAYING, uses one up too.
bool GameScreenFixture::PlayUntil(const std::function<bool()>& done, int maxMoves) {
    for (int moves = 0; moves < maxMoves && !done(); ++moves) {
        auto* explanation = game::CardTypeDialogController::GetInstance();
        if (explanation && explanation->status == game::DialogStatus::Visible && !explanation->IsAnimating()) {
            TapButton(game::buttons::CLOSE);
        } else if (State() == game::GameState::PLAYING && !PlayMove()) {
            return false;
        }
        platform.StepSeconds(0.6);  // the move's animations settle
    }
    // Asked again, since the last pass may have been the one that fulfilled the condition.
    return done();
}

bool GameScreenFixture::CompleteTutorial() {
    using game::CardElementState;
    for (int actions = 0; actions < 3000; ++actions) {
        auto* tutorial = game::TutorialManager::GetInstance();
        if (!tutorial) return false;
        // The change to CLASSIC marks the tutorial's end, but the game may still be on its way to
        // PLAYING, hence the short wait.
        if (game::GameModel::gameModeData()->mode() == game::GameMode::CLASSIC)
            return RunUntilState(game::GameState::PLAYING, 5);
        auto* explanation = game::CardTypeDialogController::GetInstance();
        const int step = tutorial->currentStep;
        // Tested before the game state, because an open explanation has to be closed before
        // anything else can be done. While it is still animating, the pass only waits.
        if (explanation && explanation->status == game::DialogStatus::Visible) {
            if (!explanation->IsAnimating()) TapButton(game::buttons::CLOSE);
        } else if (State() == game::GameState::PLAYING) {
            if (step == 2 || step == 3) {
                auto* cell = FirstCell(CardElementState::PASSIVE);
                if (!cell) cell = FirstCell(CardElementState::ACTIVE);
                if (!cell) return false;
                int x = static_cast<int>(cell->GetData()->x), y = static_cast<int>(cell->GetData()->y);
                Slide(x, y, false, y == 1 ? -1 : 1);  // a line stops at its ends
            } else if (step == 5 && !game::PipeLineController::elementsList.empty()) {
                platform.Tap(game::PipeLineController::elementsList.front()->gameObject()->position().xy());
            } else if (!PlayMove()) {
                return false;
            }
        }
        platform.StepSeconds(0.6);
    }
    return false;
}

// The condition is tested before each frame, so one that already holds costs no time. At 60 frames
// a second, the default 20 s allow 1200 frames.
bool GameScreenFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < seconds * 60 && !done(); ++i) platform.StepFrame();
    return done();
}

bool GameScreenFixture::RunUntilState(game::GameState wanted, double seconds) {
    return RunUntil([wanted] { return State() == wanted; }, seconds);
}

}  // namespace testsupport
