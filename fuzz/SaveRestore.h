#pragma once
// The saved game's whole read path, as the game takes it at start: decode,
// validate, install the session, then restore the board and the pipeline on
// a headless board and play one move. Shared by the fuzz target and the
// test that replays its findings, so both check the same things.
#include <memory>
#include <string>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "persistence/SaveGameCodec.h"
#include "persistence/SaveGameValidation.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/GameScene.h"

namespace savefuzz {

// The bytes as the store reads them. `failure` says what went wrong in a
// way the reader must never allow; `valid` is the decoded data when it
// passed validation, and `written` the writer's stream of it.
struct ReadResult {
    std::string failure;
    std::shared_ptr<game::PlayerData> valid;
    std::string written;
};

inline ReadResult Read(const std::string& bytes) {
    using namespace game;
    ReadResult result;
    std::string error;
    std::shared_ptr<PlayerData> data = DecodePlayerData(bytes, error);
    if (!data) {
        if (error.empty()) result.failure = "a refused stream gave no reason";
        return result;
    }
    if (!ValidatePlayerData(*data, BoardSize{}).empty()) return result;
    // What the game accepts it writes back as the writer's own stream,
    // which must read back as itself.
    result.written = EncodePlayerData(*data);
    std::shared_ptr<PlayerData> again = DecodePlayerData(result.written, error);
    if (!again) result.failure = "the writer's stream does not decode: " + error;
    else if (EncodePlayerData(*again) != result.written) result.failure = "a round trip changed the writer's stream";
    else result.valid = data;
    return result;
}

// Restores valid data as the game screen does, on a headless board of the
// game's size, plays one move and checks that the game then saves as valid.
// "" when all went well. The caller owns the process state (statics, data
// folder, resources); the world is cleared afterwards.
inline std::string Restore(const std::shared_ptr<game::PlayerData>& data, platform::HeadlessPlatform& platform) {
    using namespace game;
    const BoardSize size;
    std::string error;
    // As StorageManager::LoadGameData installs it, and as the screen reads it.
    GameModel::SetPlayerData(data);
    std::shared_ptr<GameSessionData> session = data->gameSession;
    if (!session) session = std::make_shared<GameSessionData>(GameMode::CLASSIC);
    session->SetGameMode(GameMode::CLASSIC);
    GameModel::SetGameSession(session);
    (void)session->ToString();
    if (session->IsEmpty()) return "";  // the screen starts a new game instead
    (void)session->GetHighestLevelCard()->colorRGBA();

    std::optional<GameScene> scene = GameScene::Build(GameSceneSettings{size.rows, size.columns});
    if (!scene) return "the game scene could not be built";
    GameBoardController& board = *scene->board;
    board.hooks.updateSession = GameModel::UpdateSession;
    auto runToEnd = [&](engine::RoutineHandle handle) {
        for (int i = 0; i < 60 * 30 && handle.IsRunning(); ++i) platform.StepFrame();
        return !handle.IsRunning();
    };
    std::string failure;
    if (!runToEnd(board.StartRoutine(board.PopulateBoard()))) failure = "the board did not populate";
    if (failure.empty()) {
        PipeLineController::LoadSavedData(session->pipelineList);
        if (!runToEnd(board.StartRoutine(board.LoadSavedBoard(session->cardsList))))
            failure = "the saved board did not load";
    }
    if (failure.empty()) {
        GameStateManager::ChangeState(GameState::PLAYING);
        // One move, as a player's first: merge a linked card, else fill an empty cell.
        CardElementController* target = nullptr;
        for (auto state : {CardElementState::ACTIVE, CardElementState::EMPTY})
            for (auto& ref : board.elementsList)
                if (auto* cell = ref.get(); !target && cell && cell->GetState() == state) target = cell;
        if (target) platform.Tap(target->gameObject()->position().xy());
        platform.StepSeconds(1.5);  // a fill, a bomb or a merge's rings are over by then
        GameModel::UpdateSession(false);
        // The game the board now holds is what the next save writes.
        std::shared_ptr<PlayerData> next = DecodePlayerData(EncodePlayerData(*GameModel::GetPlayerData()), error);
        if (!next) failure = "the restored game saves a stream that does not decode: " + error;
        else if (std::string why = ValidatePlayerData(*next, size); !why.empty())
            failure = "the restored game saves an invalid game: " + why;
    }
    engine::World::Get().Clear();
    return failure;
}

}  // namespace savefuzz
