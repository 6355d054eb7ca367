#pragma once
// The time-trial and challenge games: how the menu starts them, how a
// challenge's board and pipeline are dealt, and what each game's end is
// worth. Both play on a session of their own (see GameModel), so the saved
// classic game waits untouched; their results go to their own file.
#include <memory>

#include "core/GameSessionData.h"
#include "engine/Event.h"
#include "flow/GameModes.h"

namespace game {

class ModeGameResult {
public:
    GameMode mode = GameMode::CLASSIC;
    std::shared_ptr<ChallengeGameData> challenge;  // the challenge played
    bool won = false;     // a challenge's goal was reached
    bool timeUp = false;  // a time trial ended by its clock, not a full board
    int level = 0;        // the highest level the game reached
    int moves = 0;        // fills, merges and slides of this game
    // After this game: the best level of all time trials, or the fewest
    // moves a challenge was won in (0 when it never was).
    int best = 0;
    bool newBest = false;
};

class ModeGames {
public:
    // Every time-trial and challenge game's end, once its result is kept.
    static engine::Event<const ModeGameResult&> OnModeGameOver;

    // From the menu or a result: false (and nothing changes) while a game is
    // in play or being dealt, as play is refused then.
    static bool PlayTimeTrial();
    static bool PlayChallenge(int index);
    // The mode of the last game that ended, once more.
    static bool PlayAgain();

    // --- called by the flow ---
    // Puts a copy of the challenge's board and pipeline into the new session.
    static void DealChallenge(const ChallengeGameData& challenge, GameSessionData& session);
    static void OnGameStarted();
    // Before the end sequences change the board: was the goal reached?
    static void OnPreGameOver();
    static void OnGameOver();
    // Before any next game is shown: a reached goal shrinks the board's cells
    // away, and the next grid needs them back at full size.
    static void RestoreCellsAfterGoal();

    static const ModeGameResult& LastResult();
    // Moves since the game started.
    static int MovesThisGame();
};

}  // namespace game
