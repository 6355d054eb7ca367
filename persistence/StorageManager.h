#pragma once
// The saved-game store: the player's data in one file, PlayerData.gd, in the
// data folder. It keeps nothing itself; GameModel owns the loaded data.
#include <cstddef>
#include <memory>
#include <string>

#include "core/Enums.h"
#include "core/PlayerData.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "persistence/SaveGameValidation.h"

namespace game {

class StorageManager : public engine::Component {
public:
    static constexpr const char* PLAYER_DATA_FILE_NAME = "PlayerData";
    static constexpr const char* PLAYER_DATA_FILE_EXTENSION = ".gd";

    // A real save is a few kilobytes; anything far larger is not ours and is
    // refused before it is read.
    static constexpr std::size_t MAX_FILE_BYTES = 1 << 20;

    static StorageManager* instance;

    static std::string GetFullPath();
    // The board a stored game must fit (4 x 4 until the game screen says
    // otherwise). Sizes below 1 or above 1000 cells a side are ignored.
    static void SetBoardSize(int rows, int columns);
    // A fresh read of the file; never null: a missing, unreadable or invalid
    // file gives fresh player data, with a warning. A file that exists but
    // cannot be used is moved aside first, so no save can replace it.
    static std::shared_ptr<PlayerData> ReadPlayerData();
    // False when there is no file. Otherwise installs the stored session, in
    // `gameMode`, as GameModel's current session: the one GameModel read at
    // start if nothing was saved since, else a fresh read.
    static bool LoadGameData(GameMode gameMode);
    // Writes GameModel's player data. The file on disk is always either the
    // previous or the new complete stream. Written here unless the data
    // folder's writer works in the background: then it is handed to the
    // writer (true), and a failure is logged, with the same warning, in the
    // frame after it, and the next save writes the whole game again. Reading
    // the file waits for the save.
    static bool SaveGame();
    // Off, SaveGame writes nothing (and reports no failure): for tools that
    // play games nobody will resume, such as the benchmarks. On by default
    // and after a reset.
    static void SetSavingEnabled(bool enabled);

protected:
    void Awake() override;
    // A save that failed on the writer's thread is told of here, on the main one.
    void Update() override;
    void OnDestroy() override;

private:
    engine::EventToken stateToken_ = 0;
};

}  // namespace game
