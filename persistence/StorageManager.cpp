#include "persistence/StorageManager.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "persistence/SaveGameCodec.h"

namespace game {

StorageManager* StorageManager::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { StorageManager::instance = nullptr; });
}

std::string StorageManager::GetFullPath() {
    return engine::DataFolder::Path() + "/" + PLAYER_DATA_FILE_NAME + PLAYER_DATA_FILE_EXTENSION;
}

std::shared_ptr<PlayerData> StorageManager::ReadPlayerData() {
    const std::string path = GetFullPath();
    std::string bytes;
    if (!engine::DataFolder::Exists(path)) {
        engine::Log::Warning("Storage file was not found, creating new one: Could not find file \"" + path + "\"");
        std::ofstream create(path, std::ios::binary | std::ios::trunc);
    } else if (!engine::DataFolder::ReadFile(path, bytes)) {
        engine::Log::Warning("Storage file could not be read: " + path + ": " + std::strerror(errno));
    }
    std::string error;
    std::shared_ptr<PlayerData> data = DecodePlayerData(bytes, error);
    if (!data) {
        engine::Log::Warning("PlayerData not valid: " + error);
        return std::make_shared<PlayerData>();
    }
    return data;
}

bool StorageManager::LoadGameData(GameMode gameMode) {
    if (!engine::DataFolder::Exists(GetFullPath())) return false;
    std::shared_ptr<GameSessionData> session = ReadPlayerData()->gameSession;
    // A stream without a session is valid but holds no game: start a new one.
    if (!session) session = std::make_shared<GameSessionData>(gameMode);
    session->SetGameMode(gameMode);
    GameModel::SetGameSession(session);
    return true;
}

bool StorageManager::SaveGame() {
    std::string error;
    if (!engine::DataFolder::WriteFileAtomically(GetFullPath(), EncodePlayerData(*GameModel::GetPlayerData()), &error)) {
        engine::Log::Warning("The game could not be saved: " + error);
        return false;
    }
    return true;
}

}  // namespace game
