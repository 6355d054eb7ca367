#include "scenes/GameScreen.h"

#include "animation/AnimatorExecutive.h"
#include "board/GameBoardController.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/StorageManager.h"

namespace game {

std::optional<GameScreen> GameScreen::Build(const GameSceneSettings& settings) {
    using engine::SceneObject;
    // Services first: the board and the flow use them as soon as they wake.
    SceneObject* services = SceneObject::Create("Services");
    GameScreen screen;
    screen.storage = services->AddComponent<StorageManager>();
    SceneObject::Create("AnimatorExecutive", services)->AddComponent<AnimatorExecutive>();

    auto scene = GameScene::Build(settings);
    if (!scene) {
        SceneObject::Destroy(services);
        return std::nullopt;
    }
    screen.scene = *scene;

    SceneObject* flow = SceneObject::Create("GameManager", services);
    flow->SetActive(false);
    GameManager* manager = flow->AddComponent<GameManager>();
    manager->pauseButton = scene->pauseButton;
    flow->SetActive(true);
    screen.manager = manager;

    GameBoardController* board = scene->board;
    board->hooks.startGame = [manager] { manager->StartGame(); };
    board->hooks.updateSession = [](bool dispatch) { GameModel::UpdateSession(dispatch); };
    board->hooks.saveGame = [] { StorageManager::SaveGame(); };
    board->hooks.preGameOver = [manager] { manager->PreGameOver(); };
    board->hooks.gameOver = [manager](bool goalAchieved) { manager->GameOver(goalAchieved); };
    manager->hooks.eraseBoardWave = [board] { return board->StartRoutine(board->GameOverEraseWave(true)); };
    // Until the menu and the tutorial have screens of their own, both lead
    // straight into a classic game.
    manager->hooks.showMenuDialog = [manager] { manager->StartFromMenu(); };
    manager->hooks.startTutorial = [manager] {
        GameModel::SetGameModeData(std::make_shared<ClassicGameMode>());
        manager->PreGame();
    };
    return screen;
}

}  // namespace game
