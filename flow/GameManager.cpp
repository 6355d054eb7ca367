/*
 * Takes the game screen from menu to preparation, play, pause, game over and restart. The current
 * mode decides how a game is prepared: the session is cleared first, then filled from the save, a
 * dealt challenge or a new start, and a routine builds the board over time. Play begins when
 * StartGame is called. The state is held by GameStateManager and the session by GameModel, so
 * steps here pass data through those two and their order matters. Screen pieces are reached
 * through hooks.
 */
#include "flow/GameManager.h"

#include <stdexcept>

#include "animation/AnimatorExecutive.h"
#include "board/GameBoardController.h"
#include "cards/CardGenerationModel.h"
#include "cards/PipeLineController.h"
#include "core/ActionManager.h"
#include "core/ActionsModel.h"
#include "core/GameStateManager.h"
#include "engine/Time.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "flow/ModeGames.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"

namespace game {

GameManager* GameManager::instance = nullptr;

namespace {
// Calling an empty std::function throws, so this test is what lets a hook stay unset.
template <typename F, typename... Args> void Call(const F& hook, Args... args) {
    if (hook) hook(args...);
}

void SetScale(const engine::ObjectRef& target, float s) {
    // A target that is gone is passed over.
    if (auto* o = target.get()) o->localScale = {s, s, 1};
}
}  // namespace

GameManager* GameManager::GetInstance() { return instance; }

void GameManager::Awake() {
    instance = this;
    engine::Time::SetTargetFrameRate(60);
    GameStateManager::ChangeState(GameState::INITIALIZED);
    playerData = GameModel::GetPlayerData();
    currentSession = GameModel::gameSession();
}

void GameManager::OnDestroy() {
    // If another screen's Awake has already taken the pointer, it must stay.
    if (instance == this) instance = nullptr;
}

void GameManager::Start() {
    // A saved game in progress means the tutorial was played before, even when
    // the preferences that say so were lost; its classic game would save over it.
    if (!TutorialModel::tutorialStarted()) {
        auto saved = GameModel::GetPlayerData()->gameSession;
        if (saved && !saved->IsEmpty()) TutorialModel::SetTutorialStarted(true);
    }
    if (TutorialModel::tutorialStarted()) {
        Call(hooks.showMenuDialog);
    } else {
        // Set before PreGame, which chooses its path by the mode.
        GameModel::SetGameModeData(std::make_shared<TutorialGameMode>());
        PreGame();
    }
}

// Only a paused classic game is continued. A paused game of another mode gives way to a classic
// one, and in states such as PLAYING or LOADING_GAME_DATA the call does nothing.
void GameManager::StartFromMenu() {
    GameState state = GameStateManager::currentState();
    GameMode mode = GameModel::gameModeData()->mode();
    if (state == GameState::PAUSE && mode == GameMode::CLASSIC) {
        Resume();
    } else if (state == GameState::PAUSE || state == GameState::INITIALIZED || state == GameState::GAME_OVER) {
        // Also drops the separate session of a time trial or challenge, so PreGame works on the
        // player data's session again.
        GameModel::SetGameModeData(std::make_shared<ClassicGameMode>());
        PreGame();
    }
}

void GameManager::PreGame() {
    switch (GameModel::gameModeData()->mode()) {
        case GameMode::TUTORIAL:
            PreShowGameUI();
            Call(hooks.topColorDisable);
            AnimatorExecutive::AnimateScale(pauseButton, {1, 1, 1}, 0.2f, Ease::EaseOutSine);
            Call(hooks.startTutorial);
            break;
        case GameMode::CLASSIC: ShowGameUI(); break;
        // Always a new game: their sessions are never saved to resume.
        case GameMode::TIME_TRIAL:
            PreShowGameUI();
            StartRoutine(ShowRoutine(true, false));
            break;
        case GameMode::CHALLENGE:
            // Must come before the deal, because it clears the session the cards are dealt into.
            // ShowRoutine then gets `firstGame` as false, so it loads the dealt lists the way it
            // loads a saved game.
            PreShowGameUI();
            if (auto challenge = GameModel::GetChallengeData())
                ModeGames::DealChallenge(*challenge, *GameModel::gameSession());
            StartRoutine(ShowRoutine(false, false));
            break;
        default: break;
    }
}

void GameManager::PreShowGameUI() {
    ModeGames::RestoreCellsAfterGoal();
    SetScale(leaderboardContent, 0);
    SetScale(restartButton, 0);
    SetScale(pauseButton, 1);
    Call(hooks.tutorialTextDisable);
    ActionManager::ClearActions();
    // Empties the session in place, or makes one if there was none, so gameSession() is not null
    // afterwards.
    GameModel::ResetSession(false);
    CardGenerationModel::Reset();
}

void GameManager::ShowGameUI() {
    PreShowGameUI();
    // Kept for comparison: if gameSession() returns another object after the load, the saved game
    // has replaced this one.
    const auto cleared = GameModel::gameSession();
    bool loaded = StorageManager::LoadGameData(GameModel::gameModeData()->mode());
    currentSession = GameModel::gameSession();
    // A stored session that is empty also counts as a new game. If it replaced the cleared one,
    // ShowRoutine gets true for both arguments and clears it again.
    bool firstGame = !loaded || currentSession->IsEmpty();
    StartRoutine(ShowRoutine(firstGame, currentSession != cleared));
}

engine::Routine GameManager::ShowRoutine(bool firstGame, bool readFromFile) {
    GameStateManager::ChangeState(GameState::LOADING_GAME_DATA);
    // The routine holds its own references, so it stays with this session and mode across the
    // waits below.
    auto session = GameModel::gameSession();
    auto mode = GameModel::gameModeData();
    GameBoardController* board = GameBoardController::GetInstance();
    if (!board) co_return;  // a screen without a board cannot play
    if (firstGame) {
        // The game preparation cleared the session it had, but reading the
        // saved game may have replaced it by the stored one, an empty session
        // that keeps the id and upgrade of its day (or a new one without
        // either): a new game gets its own id and the upgrade the player has
        // chosen now. A session that was not replaced is cleared already.
        if (readFromFile) session->Clear();
        session->startingLevel = 3;
        // Read after the clear above, which may change the upgrade. Without this upgrade only
        // `startingLevel` is set, to 3, and `level` stays as it was; with it both become 10.
        if (session->upgradeEffect == UpgradeEffect::StartGameLate) session->startingLevel = session->level = 10;
        PipeLineController::CreateInitialElements();
        // Each step is awaited, so the cells are in place before they are animated and before
        // cards are put on them.
        co_await board->StartRoutine(board->PopulateBoard());
        co_await board->StartRoutine(board->AnimateBoardAppear());
        // Started but not awaited: the pipeline type and top colour below are set without waiting
        // for the fill to end.
        board->StartRoutine(board->FillInitialLoad());
    } else {
        co_await board->StartRoutine(board->PopulateBoard());
        co_await board->StartRoutine(board->AnimateBoardAppear());
        // A time trial does not come this way, as PreGame starts it with `firstGame` true.
        if (mode->mode() == GameMode::CLASSIC || mode->mode() == GameMode::CHALLENGE) {
            PipeLineController::LoadSavedData(session->pipelineList);
            board->StartRoutine(board->LoadSavedBoard(session->cardsList));
        }
    }
    PipelineType pipelineType = mode->pipelineType();
    if (pipelineType != PipelineType::RANDOM && pipelineType != PipelineType::PREDEFINED)
        throw std::out_of_range("pipeline type out of range");
    PipeLineController::SetPipelineType(pipelineType);
    Call(hooks.topColorDisable);
    // Disabled for every mode first, so a classic game's top colour does not stay on in the next
    // mode.
    if (mode->mode() == GameMode::CLASSIC) Call(hooks.topColorEnable);
    ActionManager::OnPreGame();
}

void GameManager::StartGame() {
    GameStateManager::ChangeState(GameState::PLAYING);
    switch (GameModel::gameModeData()->mode()) {
        // Their own line takes the top colour's place.
        case GameMode::TUTORIAL:
        case GameMode::TIME_TRIAL:
        case GameMode::CHALLENGE: break;
        case GameMode::CLASSIC:
            Call(hooks.topColorUpdateUI, true, false);
            // The argument would be worked out even with nobody listening, so the test spares the
            // card lookup.
            if (ActionsModel::OnTopColorChanged.HasListeners())
                ActionsModel::OnTopColorChanged.Invoke(GameModel::gameSession()->GetHighestLevelCard()->colorRGBA());
            break;
        default: throw std::out_of_range("game mode out of range");
    }
    // A time trial or challenge must not write here, or the waiting classic game could be lost.
    // The tutorial plays on the player data's session and is saved.
    if (!GameModel::PlaysOwnSession()) StorageManager::SaveGame();
    ModeGames::OnGameStarted();
    ActionManager::OnGameStarted();
}

void GameManager::Pause() {
    GameState state = GameStateManager::currentState();
    // An ended game must not become PAUSE, since Resume would then set it to PLAYING.
    if (state != GameState::GAME_OVER && state != GameState::PRE_GAME_OVER)
        GameStateManager::ChangeState(GameState::PAUSE);
}

void GameManager::Resume() {
    // The state before the pause is not kept: a game paused while ANIMATING also returns to
    // PLAYING.
    if (GameStateManager::currentState() == GameState::PAUSE) GameStateManager::ChangeState(GameState::PLAYING);
}

void GameManager::PauseButtonHandler() {
    GameState state = GameStateManager::currentState();
    // One button with two uses: it pauses a running game and opens the menu after a finished one.
    // In other states it does nothing.
    if (state == GameState::PLAYING || state == GameState::ANIMATING) {
        Pause();
        Call(hooks.showPauseDialog);
    } else if (state == GameState::GAME_OVER) {
        Call(hooks.showMenuDialog);
    }
}

void GameManager::Restart(bool whilePlaying) { StartRoutine(RestartRoutine(whilePlaying)); }

engine::Routine GameManager::RestartRoutine(bool whilePlaying) {
    // Awaited, so the session is not cleared until the wave has ended.
    if (whilePlaying && hooks.eraseBoardWave) co_await hooks.eraseBoardWave();
    GameModel::ResetSession(false);
    // Must come before PreGame: a classic game is loaded from storage there, and without this save
    // the old game would come back in place of a new one.
    if (!GameModel::PlaysOwnSession()) StorageManager::SaveGame();
    Call(hooks.topColorReset);
    PreGame();
}

void GameManager::PreGameOver() {
    ModeGames::OnPreGameOver();
    GameStateManager::ChangeState(GameState::PRE_GAME_OVER);
}

void GameManager::GameOver(bool /*goalAchieved*/) {
    GameStateManager::ChangeState(GameState::GAME_OVER);
    GameMode mode = GameModel::gameModeData()->mode();
    if (mode == GameMode::CLASSIC) {
        AnimatorExecutive::AnimateScale(restartButton, {1, 1, 1}, 0.2f, Ease::Linear);
        AnimatorExecutive::AnimateScale(leaderboardContent, {1, 1, 1}, 0.2f, Ease::Linear);
        Call(hooks.leaderboardReset);
        // Copies the ended session for later display, then clears the live one. The save that
        // follows stores the cleared session, so the finished game cannot be resumed.
        GameModel::ResetSession(true);
        StorageManager::SaveGame();
    }
    // Their own result panel, not the classic game's posting to the leaderboard.
    ModeGames::OnGameOver();
    ActionManager::OnGameOver();
}

}  // namespace game
