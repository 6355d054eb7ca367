#include "persistence/StorageManager.h"

#include <fstream>

#include "core/GameStateManager.h"
#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/Log.h"
#include "engine/Statics.h"
// Up to the flow: the store saves and restores the game model's player data, its one owner.
#include "flow/GameModel.h"
#include "persistence/SaveGameCodec.h"

namespace game {

StorageManager* StorageManager::instance = nullptr;

namespace {
BoardSize g_boardSize;
bool g_saving = true;

const bool kReset = engine::Statics::Register([] {
    StorageManager::instance = nullptr;
    g_boardSize = BoardSize{};
    g_saving = true;
});

void ReportFailedSave(const std::string& error) { engine::Log::Warning("The game could not be saved: " + error); }

// The tail of a warning about a file that was moved aside.
std::string KeptAs(const std::string& movedTo) {
    return movedTo.empty() ? "; it could not be moved aside" : "; the file was kept as " + movedTo;
}
}  // namespace

void StorageManager::Awake() {
    instance = this;
    // A paused game may be the last the player sees of it: its save is
    // on disk before the pause is shown.
    stateToken_ = GameStateManager::OnGameStateChangedEvent.Add([](GameState state) {
        if (state == GameState::PAUSE) engine::DataFolderWriter::Drain();
    });
}

void StorageManager::Update() { engine::DataFolderWriter::ReportFinished(); }

void StorageManager::OnDestroy() {
    GameStateManager::OnGameStateChangedEvent.Remove(stateToken_);
    if (instance == this) instance = nullptr;
}

std::string StorageManager::GetFullPath() {
    return engine::DataFolder::Path() + "/" + PLAYER_DATA_FILE_NAME + PLAYER_DATA_FILE_EXTENSION;
}

void StorageManager::SetBoardSize(int rows, int columns) {
    if (rows < 1 || columns < 1 || rows > 1000 || columns > 1000) {
        engine::Log::Warning("StorageManager: a board of " + std::to_string(rows) + " x " + std::to_string(columns) +
                             " cannot hold a game; keeping " + std::to_string(g_boardSize.rows) + " x " +
                             std::to_string(g_boardSize.columns));
        return;
    }
    g_boardSize = {rows, columns};
}

std::shared_ptr<PlayerData> StorageManager::ReadPlayerData() {
    const std::string path = GetFullPath();
    std::string bytes, error;
    switch (engine::DataFolder::ReadFileLimited(path, bytes, MAX_FILE_BYTES, &error)) {
        case engine::ReadStatus::Ok: break;
        case engine::ReadStatus::Missing: {
            engine::Log::Warning("Storage file was not found, creating new one: Could not find file \"" + path + "\"");
            std::ofstream create(path, std::ios::binary | std::ios::trunc);
            break;  // the empty stream fails to decode below, as a new file does
        }
        case engine::ReadStatus::NotRegular:
        case engine::ReadStatus::TooLarge:
        case engine::ReadStatus::Unreadable:
            engine::Log::Warning("Storage file could not be read: " + error +
                                 KeptAs(engine::DataFolder::MoveAside(path, "unreadable")));
            return std::make_shared<PlayerData>();
    }
    std::shared_ptr<PlayerData> data = DecodePlayerData(bytes, error);
    if (data) error = ValidatePlayerData(*data, g_boardSize);
    if (!data || !error.empty()) {
        // An empty file is one we created, not a player's game: nothing to keep.
        std::string kept = bytes.empty() ? "" : KeptAs(engine::DataFolder::MoveAside(path, "invalid"));
        engine::Log::Warning("PlayerData not valid: " + error + kept);
        return std::make_shared<PlayerData>();
    }
    return data;
}

bool StorageManager::LoadGameData(GameMode gameMode) {
    if (!engine::DataFolder::Exists(GetFullPath())) return false;
    GameModel::GetPlayerData();  // loads the file once if nothing is loaded yet
    std::shared_ptr<GameSessionData> session;
    if (!GameModel::TakeStoredSession(session)) session = ReadPlayerData()->gameSession;
    // A stream without a session is valid but holds no game: start a new one.
    if (!session) session = std::make_shared<GameSessionData>(gameMode);
    session->SetGameMode(gameMode);
    GameModel::SetGameSession(session);
    return true;
}

void StorageManager::SetSavingEnabled(bool enabled) { g_saving = enabled; }

bool StorageManager::SaveGame() {
    GameModel::ForgetStoredSession();  // the file no longer holds what was read
    if (!g_saving) return true;
    return engine::DataFolderWriter::Write(GetFullPath(), EncodePlayerData(*GameModel::GetPlayerData()), ReportFailedSave);
}

}  // namespace game
