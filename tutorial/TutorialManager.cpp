/*
 * Runs the tutorial as a chain of numbered steps, each pausing the game, showing its instruction
 * and handing the board back after a short wait. Board evaluations, and a pause during step 5,
 * lead to a check of the session's counters, and a met condition opens the next step. One routine
 * handle belongs to the current step, so opening a new step cuts off the old one's text and
 * hand-back. StartTutorial has to come after Awake, which subscribes to state changes and looks up
 * the text. The last step switches the same session to classic mode and saves it.
 */
#include "tutorial/TutorialManager.h"

#include <memory>

#include "animation/AnimationsDurationsModel.h"
#include "board/GameBoardController.h"
#include "cards/ColorsModel.h"
#include "cards/PipeLineController.h"
#include "core/ActionManager.h"
#include "core/ActionsModel.h"
#include "engine/Random.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "tutorial/TutorialTextController.h"
#include "ui/CardTypeDialogController.h"
#include "ui/DialogsManager.h"
#include "ui/TopColorTextController.h"

namespace game {

TutorialManager* TutorialManager::instance = nullptr;

// Indexed from 0 while steps count from 1, so step 5 shows stepsMessages[4].
const std::array<std::string, TutorialManager::STEPS> TutorialManager::stepsMessages{
    "Tap a card to color it",
    "Move a card to slide",
    "When you slide, the next card fills randomly",
    "Tap on an active card to level it up",
    "Tap an upcoming card to see what it does",
    "Get to level 8",
    "Get to 100 \n Have Fun",
};

namespace {
// The bool exists only so that the registration runs during static initialisation.
const bool kReset = engine::Statics::Register([] { TutorialManager::instance = nullptr; });

// A step hands the board back when its text is in, unless a dialog the
// player opened meanwhile (the pause, an explanation) holds the game: its
// close hands the board back instead.
void BackToPlay() {
    if (!DialogsManager::IsAnyDialogShown()) GameStateManager::ChangeState(GameState::PLAYING);
}

constexpr float PIPELINE_LOAD_WAIT = 0.8f;
constexpr float FIRST_FILL_WAIT = 0.4f;
constexpr float LAST_TEXT_WAIT = 1.5f;
constexpr float TEXT_HIDE_WAIT = 0.1f;

const engine::WaitForSeconds& Wait(float seconds) { return AnimationsDurationsModel::GetWaitFromValue(seconds); }

std::shared_ptr<GameSessionData> Session() { return GameModel::gameSession(); }
}  // namespace

void TutorialManager::Awake() {
    instance = this;
    // The text controller sets its instance in its own Awake, so it must have woken earlier to be
    // found here. Uses of the reference check for null, so without it the steps still run, just
    // with no instruction.
    tutorialText = TutorialTextController::GetInstance();
    stateToken_ = GameStateManager::OnGameStateChangedEvent.Add([this](GameState s) { OnGameStateChangedHandler(s); });
}

void TutorialManager::OnDestroy() {
    GameStateManager::OnGameStateChangedEvent.Remove(stateToken_);
    if (instance == this) instance = nullptr;
}

// The component itself lives until the end of the frame, so whatever could still act is undone
// first. Step 0 turns a later CheckStepRequirements into a no-op, and the zeroed token keeps
// OnDestroy from removing the old subscription again.
void TutorialManager::End() {
    StopAllRoutines();
    GameStateManager::OnGameStateChangedEvent.Remove(stateToken_);
    stateToken_ = 0;
    currentStep = 0;
    if (instance == this) instance = nullptr;
    Destroy(this);
}

void TutorialManager::StartTutorial() {
    if (auto* text = tutorialText.get()) {
        text->EnableText();
        text->ClearText();
    }
    TutorialModel::SetTutorialStarted(true);
    ActionsModel::OnTopColorChanged.Invoke(ColorsModel::GetColorByLevel(1));
    StartRoutine(StartSequence());
}

engine::Routine TutorialManager::StartSequence() {
    GameBoardController* board = GameBoardController::GetInstance();
    // Without a board the sequence ends here: currentStep stays 0 and no step opens.
    if (!board) co_return;
    co_await board->StartRoutine(board->PopulateBoard());
    co_await board->StartRoutine(board->AnimateBoardAppear());
    ChangeStep(1);
}

void TutorialManager::OnGameStateChangedHandler(GameState state) {
    // Only a classic game loads its data: the player has left the tutorial.
    if (state == GameState::LOADING_GAME_DATA) {
        End();
        return;
    }
    // Opening the card dialog is no board evaluation, so the pause is the cue to test step 5.
    if (state == GameState::PAUSE && currentStep == 5 && GameModel::gameModeData()->mode() == GameMode::TUTORIAL)
        CheckStepRequirements();
}

// Steps 2 and 3 read the same slide counter, which is not reset between them: the first slide
// finishes step 2, and two more bring the total to the 3 that step 3 wants. Without a session no
// step counts as done.
bool TutorialManager::StepDone(int step) {
    auto session = Session();
    if (!session) return false;
    switch (step) {
        case 1: return session->cardsPlaced >= 2;
        case 2: return session->slidesUsed > 0;
        case 3: return session->slidesUsed >= 3;
        case 4: return session->leveledUpCount > 0;
        case 5: {
            auto* dialog = CardTypeDialogController::GetInstance();
            return dialog && dialog->status == DialogStatus::Visible;
        }
        case 6: return session->level >= 8;
        default: return false;
    }
}

void TutorialManager::CheckStepRequirements() {
    const int step = currentStep;
    // Step 0 means not started or ended, and step 7 has no condition: its routine finishes the
    // tutorial by itself.
    if (step < 1 || step >= STEPS) return;
    if (StepDone(step)) {
        // Counters that steps 2 and 4 read start afresh, so what the player
        // did before the instruction does not count.
        auto session = Session();
        if (step == 1 && session) session->slidesUsed = 0;
        if (step == 3 && session) session->leveledUpCount = 0;
        ChangeStep(step + 1);
        return;
    }
    // The upcoming card may be explained before the player reaches level 8
    // or after; either way step 6 is tested in the same call.
    if (step == 5 && StepDone(6)) ChangeStep(7);
}

// Order matters here. The old routine is stopped before the new one starts, so it cannot reopen
// the board under the new instruction. The check comes last because the new step may already be
// fulfilled; it then calls ChangeStep again, which needs stepRoutine_ to hold the routine just
// started.
void TutorialManager::ChangeStep(int newStep) {
    GameStateManager::ChangeState(GameState::PAUSE);
    currentStep = newStep;
    StopRoutine(stepRoutine_);
    stepRoutine_ = StartRoutine(newStep == 1 ? FirstStep() : newStep == STEPS ? LastStep() : StepRoutine(newStep));
    CheckStepRequirements();
}

engine::Routine TutorialManager::StepRoutine(int step) {
    co_await Wait(STEP_START_DELAY);
    // The instruction swells in on its own; the board opens while it settles.
    if (auto* text = tutorialText.get()) text->ChangeText(stepsMessages[step - 1]);
    co_await Wait(STEP_PLAY_DELAY);
    BackToPlay();
}

// Deals the fixed pipeline, fills one random cell as an example and then types the instruction.
// The board opens after 0.8 + 0.4 + 0.2 = 1.4 seconds of waits, against 0.3 + 0.2 = 0.5 in an
// ordinary step.
engine::Routine TutorialManager::FirstStep() {
    auto cards = std::make_shared<CardList>();
    for (int level : initialPipelineCardsLevelsList) cards->push_back(std::make_shared<CardData>(0, 0, level, CardType::STANDARD));
    PipeLineController::LoadSavedData(cards);
    PipeLineController::shouldCreateRandomCards = true;
    co_await Wait(PIPELINE_LOAD_WAIT);
    if (GameBoardController* board = GameBoardController::GetInstance(); board && !board->elementsList.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(board->elementsList.size()));
        // The fill runs as the cell's own routine and is not awaited; the fixed wait below gives
        // it time before the text starts.
        if (CardElementController* cell = board->elementsList[index].get())
            cell->StartRoutine(cell->FillCard(true, false, {0, 0}));
    }
    co_await Wait(FIRST_FILL_WAIT);
    if (auto* text = tutorialText.get()) text->SetText(stepsMessages[0]);
    co_await Wait(STEP_PLAY_DELAY);
    BackToPlay();
}

engine::Routine TutorialManager::LastStep() {
    co_await Wait(STEP_START_DELAY);
    if (auto* text = tutorialText.get()) text->ChangeText(stepsMessages[STEPS - 1]);
    co_await Wait(LAST_TEXT_WAIT);
    if (auto* text = tutorialText.get()) text->DisableText();
    co_await Wait(TEXT_HIDE_WAIT);
    if (auto* top = TopColorTextController::GetInstance()) {
        top->EnableText();
        top->UpdateUI(true, false);
    }
    // The tutorial's board, pipeline and counters carry on as a classic game.
    GameModel::SetGameModeData(std::make_shared<ClassicGameMode>());
    // The mode is held both in the model and in the session, and both change before SaveGame so
    // that the game is saved as a classic one. BackToPlay comes last, so play resumes only after
    // the switch.
    if (auto session = Session()) session->SetGameMode(GameMode::CLASSIC);
    GameModel::UpdateSession(false);
    ActionManager::OnGameStarted();
    StorageManager::SaveGame();
    BackToPlay();
}

}  // namespace game
