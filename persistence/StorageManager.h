#pragma once
// The saved-game store: the player's data in one file, PlayerData.gd, in the
// data folder. It keeps nothing itself; GameModel owns the loaded data.
#include <memory>
#include <string>

#include "core/Enums.h"
#include "core/PlayerData.h"
#include "engine/Component.h"

namespace game {

class StorageManager : public engine::Component {
public:
    static constexpr const char* PLAYER_DATA_FILE_NAME = "PlayerData";
    static constexpr const char* PLAYER_DATA_FILE_EXTENSION = ".gd";

    static StorageManager* instance;

    static std::string GetFullPath();
    // A fresh read of the file; never null: a missing or broken file gives
    // fresh player data, with a warning.
    static std::shared_ptr<PlayerData> ReadPlayerData();
    // False when there is no file. Otherwise installs the stored session, in
    // `gameMode`, as GameModel's current session.
    static bool LoadGameData(GameMode gameMode);
    // Writes GameModel's player data. The file on disk is always either the
    // previous or the new complete stream, and complete when this returns.
    static bool SaveGame();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace game
