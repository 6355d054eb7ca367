#include "flow/GameModel.h"

#include "engine/Statics.h"
#include "persistence/StorageManager.h"

namespace game {

std::shared_ptr<PlayerData> GameModel::loadedPlayerData;

namespace {
const bool kReset = engine::Statics::Register([] { GameModel::SetPlayerData(nullptr); });
}  // namespace

std::shared_ptr<PlayerData> GameModel::GetPlayerData() {
    if (!loadedPlayerData) RefreshPlayerData();
    return loadedPlayerData;
}

void GameModel::RefreshPlayerData() { loadedPlayerData = StorageManager::ReadPlayerData(); }

void GameModel::SetPlayerData(std::shared_ptr<PlayerData> data) { loadedPlayerData = std::move(data); }

std::shared_ptr<GameSessionData> GameModel::gameSession() { return GetPlayerData()->gameSession; }

void GameModel::SetGameSession(std::shared_ptr<GameSessionData> session) {
    GetPlayerData()->gameSession = std::move(session);
}

}  // namespace game
