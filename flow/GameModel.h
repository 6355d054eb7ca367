#pragma once
// Process-wide game data: the loaded player data and with it the current
// session, the current game mode, and the session of the last ended game.
#include <memory>

#include "core/Enums.h"
#include "core/GameSessionData.h"
#include "core/PlayerData.h"
#include "engine/Event.h"

namespace game {

class IGameModeData;
class ChallengeGameData;

class GameModel {
public:
    static constexpr GameBuild GAME_BUILD = GameBuild::Release;

    // After every board evaluation that is not an initial load.
    static engine::Event<std::shared_ptr<GameSessionData>> OnBoardChanged;

    // Read from the save file on first call and kept.
    static std::shared_ptr<PlayerData> GetPlayerData();
    static void RefreshPlayerData();
    static void SetPlayerData(std::shared_ptr<PlayerData> data);
    // The session as the file held it when the player data was read, kept
    // apart from the live one (which a new game clears in place) until the
    // screen's load takes it: the start decodes the file once. A save makes
    // it stale and forgets it. False when there is none to take.
    static bool TakeStoredSession(std::shared_ptr<GameSessionData>& session);
    static void ForgetStoredSession();

    // The current session: the loaded player data's own, except in time-trial
    // and challenge games, which play on a session of their own that is never
    // saved, so the saved classic game waits untouched.
    static std::shared_ptr<GameSessionData> gameSession();
    static bool PlaysOwnSession() { return _modeSession != nullptr; }
    static void SetGameSession(std::shared_ptr<GameSessionData> session);

    // The current mode; a classic mode is made when none is set. Setting a
    // time-trial or challenge mode gives it a new session of its own; any
    // other mode returns to the player data's.
    static std::shared_ptr<IGameModeData> gameModeData();
    static void SetGameModeData(std::shared_ptr<IGameModeData> mode);
    static std::shared_ptr<ChallengeGameData> GetChallengeData();

    // Prepares the session for a new game; with `gameOver` the ended
    // session is kept first.
    static void ResetSession(bool gameOver);
    static std::shared_ptr<GameSessionData> GetGameOverSession();
    // Refreshes the session from the board (copies) and the pipeline (its live list).
    static void UpdateSession(bool dispatchBoardChanged);

private:
    static std::shared_ptr<PlayerData> loadedPlayerData;
    static std::shared_ptr<IGameModeData> _currentMode;
    static std::shared_ptr<GameSessionData> _gameOverSession;
    static std::shared_ptr<GameSessionData> _modeSession;
    static std::shared_ptr<GameSessionData> _storedSession;
    static bool _hasStoredSession;
};

}  // namespace game
