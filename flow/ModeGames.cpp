/*
 * Carries a time-trial or challenge game from the menu's request to its recorded result. A start
 * request sets the mode data and then calls PreGame; DealChallenge fills the session, and
 * OnGameStarted notes the move count that MovesThisGame subtracts. At the end OnPreGameOver has to
 * judge the goal first, because OnGameOver reads that verdict while it updates the stored results
 * and announces them. RestoreCellsAfterGoal clears the verdict, so it has to come after
 * OnGameOver.
 */
#include "flow/ModeGames.h"

#include <algorithm>

#include "board/GameBoardController.h"
#include "core/GameStateManager.h"
#include "engine/Log.h"
#include "engine/Statics.h"
#include "flow/ChallengesModel.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/TimeTrialClock.h"
#include "persistence/ModeResultsStore.h"

namespace game {

engine::Event<const ModeGameResult&> ModeGames::OnModeGameOver;

namespace {

ModeGameResult g_last;
int g_movesAtStart = 0;
bool g_goalMet = false;

const bool kReset = engine::Statics::Register([] {
    ModeGames::OnModeGameOver.Clear();
    g_last = ModeGameResult{};
    g_movesAtStart = 0;
    g_goalMet = false;
});

// Gives the session's total, from which a game's own moves are a difference: 12 at the start and
// 30 now make 18.
int Moves(const GameSessionData& s) { return s.cardsPlaced + s.leveledUpCount + s.slidesUsed; }

// The states in which the menu may start a game: nothing is being dealt or played.
bool CanStart() {
    const GameState state = GameStateManager::currentState();
    return GameManager::GetInstance() &&
           (state == GameState::PAUSE || state == GameState::INITIALIZED || state == GameState::GAME_OVER);
}

bool Play(std::shared_ptr<IGameModeData> mode) {
    if (!CanStart()) return false;
    // Set before PreGame, so that the new game is prepared under this mode.
    GameModel::SetGameModeData(std::move(mode));
    GameManager::GetInstance()->PreGame();
    return true;
}

}  // namespace

bool ModeGames::PlayTimeTrial() { return Play(std::make_shared<TimeTrialGameMode>()); }

bool ModeGames::PlayChallenge(int index) {
    std::shared_ptr<ChallengeGameData> challenge = ChallengesModel::GetChallenge(index);
    if (!challenge) {
        engine::Log::Warning("Challenges: there is no challenge " + std::to_string(index));
        return false;
    }
    const GameBoardController* board = GameBoardController::GetInstance();
    // With no board present there is nothing to compare, and the size check is skipped.
    if (board && (board->rows != ChallengesModel::rows() || board->columns != ChallengesModel::columns())) {
        engine::Log::Warning("Challenges: challenge " + std::to_string(index) + " is made for another board size");
        return false;
    }
    // A copy: a game played must not change the list's own record.
    return Play(std::make_shared<ChallengeGameData>(*challenge));
}

bool ModeGames::PlayAgain() {
    // Until a game has ended, g_last holds the default CLASSIC mode, which lands in the default
    // case. A challenge is looked up again by its index, so the checks in PlayChallenge apply once
    // more.
    switch (g_last.mode) {
        case GameMode::TIME_TRIAL: return PlayTimeTrial();
        case GameMode::CHALLENGE: return g_last.challenge && PlayChallenge(g_last.challenge->index);
        default: return false;
    }
}

void ModeGames::DealChallenge(const ChallengeGameData& challenge, GameSessionData& session) {
    auto cards = std::make_shared<CardList>(challenge.GetGameboardCardsList(ChallengesModel::columns()));
    // Starts at 0, so an empty board gives level 0; dealt levels 1, 3 and 2 give 3.
    int highest = 0;
    for (const auto& card : *cards) highest = std::max(highest, card->level);
    auto pipeline = std::make_shared<CardList>();
    // GetPipelineCardsList is not const, so it is called on a temporary copy of the record. That
    // copy still shares the card pointers, hence GetCopy for each card the session receives. Null
    // entries are dropped.
    for (const auto& card : ChallengeGameData(challenge).GetPipelineCardsList())
        if (card) pipeline->push_back(card->GetCopy());
    session.cardsList = cards;
    session.pipelineList = pipeline;
    // The game's level is what the dealt board shows, so only a merge past it counts.
    session.level = session.startingLevel = highest;
}

void ModeGames::OnGameStarted() {
    auto session = GameModel::gameSession();
    g_movesAtStart = session ? Moves(*session) : 0;
    if (GameModel::gameModeData()->mode() == GameMode::TIME_TRIAL)
        if (auto* clock = TimeTrialClock::GetInstance()) clock->Restart();
}

int ModeGames::MovesThisGame() {
    auto session = GameModel::gameSession();
    return session ? Moves(*session) - g_movesAtStart : 0;
}

void ModeGames::OnPreGameOver() {
    auto challenge = GameModel::GetChallengeData();
    auto session = GameModel::gameSession();
    const GameBoardController* board = GameBoardController::GetInstance();
    if (!challenge || !session) return;
    // An unknown goal name does not throw here, as it would in GetGameGoal; it counts as a goal
    // not met.
    switch (ParseEnum<GameGoal>(challenge->goalName).value_or(GameGoal::SURVIVE)) {
        case GameGoal::REACH_LEVEL: g_goalMet = session->level >= challenge->goalValue; break;
        case GameGoal::REACH_BLOCKS_COUNT:
            g_goalMet = board && static_cast<int>(board->GetFilledCardsList().size()) >= challenge->goalValue;
            break;
        default: g_goalMet = false; break;
    }
}

void ModeGames::OnGameOver() {
    const GameMode mode = GameModel::gameModeData()->mode();
    if (mode != GameMode::TIME_TRIAL && mode != GameMode::CHALLENGE) return;
    auto session = GameModel::gameSession();
    ModeGameResult result;
    result.mode = mode;
    result.level = session ? session->level : 0;
    result.moves = MovesThisGame();
    ModeResultsData& results = ModeResultsStore::Get();
    if (mode == GameMode::TIME_TRIAL) {
        const auto* clock = TimeTrialClock::GetInstance();
        result.timeUp = clock && clock->Expired();
        ++results.timeTrialGames;
        // Compared before the stored level is raised; equalling the old best is not a new one.
        result.newBest = result.level > results.timeTrialBestLevel;
        if (result.newBest) results.timeTrialBestLevel = result.level;
        result.best = results.timeTrialBestLevel;
    } else {
        result.challenge = GameModel::GetChallengeData();
        result.won = g_goalMet;
        ChallengeResultData& kept = results.Get(result.challenge ? result.challenge->index : 0);
        ++kept.plays;
        if (result.won) {
            // A first win is a best whatever its count, since no count is lower than the 0 kept
            // until then. After a win in 20 moves, another 20 changes nothing and 18 becomes the
            // new best.
            result.newBest = !kept.completed || result.moves < kept.bestMoves;
            kept.completed = true;
            // At least 1, because 0 stands for a challenge never won.
            if (result.newBest) kept.bestMoves = std::max(1, result.moves);
        }
        result.best = kept.bestMoves;
    }
    ModeResultsStore::Save();
    // Stored before the event, so a listener that calls LastResult or PlayAgain gets this game.
    g_last = result;
    OnModeGameOver.Invoke(result);
}

void ModeGames::RestoreCellsAfterGoal() {
    if (!g_goalMet) return;
    // Cleared at once, so a second call leaves the cells alone.
    g_goalMet = false;
    if (GameBoardController* board = GameBoardController::GetInstance())
        for (auto& ref : board->elementsList)
            if (CardElementController* cell = ref.get()) {
                engine::SceneObject* o = cell->gameObject();
                // Only width and height go back to full size; the depth scale stays as it is.
                o->localScale = {1, 1, o->localScale.z};
            }
}

const ModeGameResult& ModeGames::LastResult() { return g_last; }

}  // namespace game
