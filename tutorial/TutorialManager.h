#pragma once
// The first-start tutorial: seven instructions, each waiting until the
// player has done what it asks. It runs on a tutorial game with a fixed
// start to the pipeline, and its last step turns that game into a saved
// classic game that simply carries on.
#include <array>
#include <string>

#include "core/GameStateManager.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace game {

class TutorialTextController;

class TutorialManager : public engine::Component {
public:
    static constexpr int STEPS = 7;
    static const std::array<std::string, STEPS> stepsMessages;
    static constexpr std::array<int, 10> initialPipelineCardsLevelsList{1, 1, 1, 1, 1, 2, 1, 2, 1, 2};
    static constexpr float STEP_START_DELAY = 0.3f;
    static constexpr float STEP_PLAY_DELAY = 0.2f;

    static TutorialManager* instance;
    static TutorialManager* GetInstance() { return instance; }

    engine::Ref<TutorialTextController> tutorialText;
    int currentStep = 0;

    // Shows the empty board and opens step 1. The flow calls it right after
    // adding the manager to its own object.
    void StartTutorial();
    // Moves on when the current step's condition holds; the board calls it
    // after every evaluation of a tutorial game.
    void CheckStepRequirements();
    void OnGameStateChangedHandler(GameState state);
    void ChangeStep(int newStep);
    // Leaves the tutorial for good: nothing of it runs after this call, and
    // the component goes at the end of the frame.
    void End();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine StartSequence();
    engine::Routine StepRoutine(int step);
    engine::Routine FirstStep();
    engine::Routine LastStep();
    bool StepDone(int step);

    engine::RoutineHandle stepRoutine_;
    engine::EventToken stateToken_ = 0;
};

}  // namespace game
