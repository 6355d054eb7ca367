#pragma once
// Process-wide game data: the loaded player data and, with it, the current
// session. Static, like the rest of the game's models.
#include <memory>

#include "core/Enums.h"
#include "core/GameSessionData.h"
#include "core/PlayerData.h"

namespace game {

class GameModel {
public:
    static constexpr GameBuild GAME_BUILD = GameBuild::Release;

    // Read from the save file on first call and kept.
    static std::shared_ptr<PlayerData> GetPlayerData();
    static void RefreshPlayerData();
    static void SetPlayerData(std::shared_ptr<PlayerData> data);

    // The current session, the loaded player data's own.
    static std::shared_ptr<GameSessionData> gameSession();
    static void SetGameSession(std::shared_ptr<GameSessionData> session);

private:
    static std::shared_ptr<PlayerData> loadedPlayerData;
};

}  // namespace game
