/*
 * Drives the game screen frame by frame at 60 frames a second. Buttons are searched for in the
 * live world at each tap, so they must be active at that moment, while cells are reached through
 * the board of the screen built last, so a screen must exist before TapCell.
 */
#include "tests/scenes/GameScreenFixture.h"

#include "board/GameBoardController.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "flow/GameModel.h"

namespace testsupport {

void GameScreenFixture::Launch() {
    // Emptied before the build, or a search by name could find a button of the old screen.
    engine::World::Get().Clear();
    game::GameModel::SetPlayerData(nullptr);
    screen = game::GameScreen::Build();
    ASSERT_TRUE(screen.has_value());
    platform.StepFrame();  // the manager's Start: the menu or the tutorial
}

engine::SceneObject* GameScreenFixture::FindButton(const std::string& name) {
    std::function<engine::SceneObject*(engine::SceneObject*)> search = [&](engine::SceneObject* o) -> engine::SceneObject* {
        // An inactive object hides its whole subtree, so buttons inside a closed panel are not
        // found.
        if (!o->activeSelf()) return nullptr;
        if (o->name() == name && (o->GetComponent<engine::Button>() || o->GetComponent<engine::Toggle>())) return o;
        for (auto& child : o->children())
            if (auto* found = search(child.get())) return found;
        return nullptr;
    };
    for (auto* root : engine::World::Get().RootsInDrawOrder())
        if (auto* found = search(root)) return found;
    return nullptr;
}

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

bool GameScreenFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    // 0.5 seconds allows 30 frames; a condition that already holds steps none.
    for (int i = 0; i < seconds * 60 && !done(); ++i) platform.StepFrame();
    return done();
}

bool GameScreenFixture::RunUntilState(game::GameState wanted, double seconds) {
    return RunUntil([wanted] { return State() == wanted; }, seconds);
}

}  // namespace testsupport
