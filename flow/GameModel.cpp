/*
 * Keeps the game's shared state in statics and settles which session everyone else sees. Reads and
 * writes of the session go to _modeSession while one exists and otherwise to the one inside the
 * player data, which is loaded on first need. Setting a mode makes or drops _modeSession, so the
 * mode has to be set before the session is reset or filled. UpdateSession then copies the state of
 * play into whichever session is current and tells the listeners.
 */
#include "flow/GameModel.h"

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "engine/Statics.h"
#include "flow/GameModes.h"
#include "persistence/StorageManager.h"

namespace game {

std::shared_ptr<PlayerData> GameModel::loadedPlayerData;
std::shared_ptr<IGameModeData> GameModel::_currentMode;
std::shared_ptr<GameSessionData> GameModel::_gameOverSession;
std::shared_ptr<GameSessionData> GameModel::_modeSession;
std::shared_ptr<GameSessionData> GameModel::_storedSession;
// Kept apart from the pointer because a save without a session is also a valid result: the flag is
// then true and the pointer null.
bool GameModel::_hasStoredSession = false;
engine::Event<std::shared_ptr<GameSessionData>> GameModel::OnBoardChanged;

namespace {
// The parts below the game model read the session and the chosen upgrade
// through these.
const bool kSources = [] {
    // Only the lambdas are installed during static initialisation; player data is not loaded until
    // one of them is called.
    GameSessionData::CurrentSource() = [] { return GameModel::gameSession(); };
    GameSessionData::SelectedUpgradeSource() = [] { return GameModel::GetPlayerData()->selectedUpgrade; };
    return true;
}();

const bool kReset = engine::Statics::Register([] {
    GameModel::SetPlayerData(nullptr);
    GameModel::SetGameModeData(nullptr);
    GameModel::OnBoardChanged.Clear();
});
}  // namespace

std::shared_ptr<PlayerData> GameModel::GetPlayerData() {
    if (!loadedPlayerData) RefreshPlayerData();
    return loadedPlayerData;
}

void GameModel::RefreshPlayerData() {
    loadedPlayerData = StorageManager::ReadPlayerData();
    // A shallow copy is enough: a new game gives the live session new lists
    // rather than emptying the ones it read.
    const auto& read = loadedPlayerData->gameSession;
    _storedSession = read ? std::make_shared<GameSessionData>(*read) : nullptr;
    _hasStoredSession = true;
}

// The ended and the stored session belong to the data being replaced, so both go with it. After a
// null, the next GetPlayerData reads the file again.
void GameModel::SetPlayerData(std::shared_ptr<PlayerData> data) {
    loadedPlayerData = std::move(data);
    _gameOverSession = nullptr;
    ForgetStoredSession();
}

// Works once per read: a second call returns false and leaves `session` as it was. True with a
// null `session` means the file held none.
bool GameModel::TakeStoredSession(std::shared_ptr<GameSessionData>& session) {
    if (!_hasStoredSession) return false;
    session = std::move(_storedSession);
    ForgetStoredSession();
    return true;
}

void GameModel::ForgetStoredSession() {
    _storedSession = nullptr;
    _hasStoredSession = false;
}

std::shared_ptr<GameSessionData> GameModel::gameSession() {
    return _modeSession ? _modeSession : GetPlayerData()->gameSession;
}

void GameModel::SetGameSession(std::shared_ptr<GameSessionData> session) {
    if (_modeSession)
        _modeSession = std::move(session);
    else
        GetPlayerData()->gameSession = std::move(session);
}

std::shared_ptr<IGameModeData> GameModel::gameModeData() {
    if (!_currentMode) _currentMode = std::make_shared<ClassicGameMode>();
    return _currentMode;
}

void GameModel::SetGameModeData(std::shared_ptr<IGameModeData> mode) {
    _currentMode = std::move(mode);
    // A null mode counts as classic here, so it also drops a session of the mode's own.
    const GameMode m = _currentMode ? _currentMode->mode() : GameMode::CLASSIC;
    _modeSession = m == GameMode::TIME_TRIAL || m == GameMode::CHALLENGE ? std::make_shared<GameSessionData>(m) : nullptr;
}

std::shared_ptr<ChallengeGameData> GameModel::GetChallengeData() {
    // The HUD asks every frame: the mode (final in a challenge) rules the cast out cheaply.
    if (!_currentMode || _currentMode->mode() != GameMode::CHALLENGE) return nullptr;
    return std::dynamic_pointer_cast<ChallengeGameData>(_currentMode);
}

void GameModel::ResetSession(bool gameOver) {
    // A reference, so that a session made below lands in its owner.
    std::shared_ptr<GameSessionData>& session = _modeSession ? _modeSession : GetPlayerData()->gameSession;
    if (!session) {
        session = std::make_shared<GameSessionData>();
    } else if (gameOver) {
        // Copied before Clear, which empties this same object.
        _gameOverSession = session->Copy();
    }
    session->Clear();
}

std::shared_ptr<GameSessionData> GameModel::GetGameOverSession() {
    // Without an ended game the current session is copied once, and later calls return that same
    // copy.
    if (!_gameOverSession && gameSession()) _gameOverSession = gameSession()->Copy();
    return _gameOverSession;
}

void GameModel::UpdateSession(bool dispatchBoardChanged) {
    auto session = gameSession();
    if (!session) return;
    if (auto* board = GameBoardController::GetInstance())
        session->cardsList = std::make_shared<CardList>(board->GetBoardDataList());
    session->pipelineList = PipeLineController::GetDataList();
    session->upgradeEffect = GetPlayerData()->selectedUpgrade;
    // Invoked last, so listeners get the refreshed session.
    if (dispatchBoardChanged) OnBoardChanged.Invoke(session);
}

}  // namespace game
