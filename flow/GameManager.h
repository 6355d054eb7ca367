#pragma once
// The game screen's controller: prepares, starts, pauses, resumes, restarts
// and ends games. The menu and the on-screen buttons call its public
// operations; the board calls it when a game starts or ends.
#include <functional>
#include <memory>

#include "core/GameSessionData.h"
#include "core/PlayerData.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

// The screen pieces the flow drives. The game screen sets them; an unset
// one is skipped, so the flow runs on a bare board in tests.
struct GameManagerHooks {
    std::function<void()> showMenuDialog;
    std::function<void()> showPauseDialog;  // the dialog refreshes itself when shown
    std::function<void(bool playSound, bool shouldWait)> topColorUpdateUI;
    std::function<void()> topColorEnable;
    std::function<void()> topColorDisable;
    std::function<void()> topColorReset;
    std::function<void()> tutorialTextDisable;
    // Attaches a tutorial to the screen and starts it; it drives the board itself.
    std::function<void()> startTutorial;
    std::function<void()> leaderboardReset;
    // Starts the board's erase wave, top card included, for a restart mid-game.
    std::function<engine::RoutineHandle()> eraseBoardWave;
};

class GameManager : public engine::Component {
public:
    static GameManager* GetInstance();

    // --- scene settings: shown and hidden by scaling ---
    engine::ObjectRef leaderboardContent;
    engine::ObjectRef restartButton;
    engine::ObjectRef pauseButton;
    GameManagerHooks hooks;

    std::shared_ptr<GameSessionData> currentSession;
    std::shared_ptr<PlayerData> playerData;

    void StartFromMenu();
    void PauseButtonHandler();
    // Starts a new game; with `whilePlaying` the board is wiped first.
    void Restart(bool whilePlaying);
    void PreGame();
    void ShowGameUI();
    void PreShowGameUI();
    void StartGame();
    void Pause();
    void Resume();
    void PreGameOver();
    void GameOver(bool goalAchieved);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // `readFromFile`: reading the saved game replaced the session in play.
    engine::Routine ShowRoutine(bool firstGame, bool readFromFile);
    engine::Routine RestartRoutine(bool whilePlaying);

    static GameManager* instance;
};

}  // namespace game
