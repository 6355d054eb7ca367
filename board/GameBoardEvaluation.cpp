// The board's evaluation after every move: neighbours and states, the mode's
// goal and game-over tests, the session, the HUD and the save; the random drop
// after a slide; and the sequences that end a game.
#include <algorithm>
#include <exception>

#include "animation/AnimationsDurationsModel.h"
#include "animation/AnimatorExecutive.h"
#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/Log.h"
#include "engine/Random.h"
// Up to the flow: the evaluation tests the goals and end conditions of the mode the game model holds.
#include "flow/GameModel.h"
#include "flow/GameModes.h"

namespace game {
namespace {

constexpr float PRE_GAME_OVER_DELAY = 0.2f;
constexpr float ERASE_WAVE_DELAY = 0.15f;
constexpr float GOAL_FINISHED_DELAY = 1.0f;

GameMode CurrentMode() { return GameModel::gameModeData()->mode(); }

}  // namespace

// Order matters here: neighbours are refreshed first, then the goal test runs, and the game-over
// test runs only if no goal was met, so a move that meets the goal and fills the board ends as a
// reached goal. Both tests read the session as it stood before the updateSession hook below.
void GameBoardController::CheckBoard(bool saveBoard, bool initialLoad, bool checkForGameOver) {
    for (const auto& card : GetBoardDataList())
        if (CardElementController* cell = GetCardElementFromPosition(card->position()))
            cell->UpdateNeighbours(GetNeighbours(card->position()));

    // A game only ends between moves: a board that a running move is still
    // changing is judged by that move's own last evaluation.
    if (!CheckGameGoalConditions() && checkForGameOver && !InputHold::IsHeld()) CheckGameOverConditions();

    // This hook also runs on the initial load, with false, while the HUD and tutorial
    // announcements below are skipped then.
    if (hooks.updateSession) hooks.updateSession(!initialLoad);
    const GameMode mode = CurrentMode();
    if (!initialLoad) {
        if (mode == GameMode::CLASSIC || mode == GameMode::TIME_TRIAL) {
            if (hooks.updateUI) hooks.updateUI(true, true);
        } else if (mode == GameMode::TUTORIAL) {
            auto session = GameModel::gameSession();
            if (hooks.announceTopColor && session) hooks.announceTopColor(session->GetHighestLevelCard());
        }
    }
    // Challenge and tutorial boards are not saved from here, even when saveBoard is true.
    if (saveBoard && (mode == GameMode::CLASSIC || mode == GameMode::TIME_TRIAL) && hooks.saveGame) hooks.saveGame();
    if (mode == GameMode::TUTORIAL && hooks.tutorialBoardChecked) hooks.tutorialBoardChecked();
}

// Answers true for a met goal even when no new ending is started, because CheckBoard uses the
// answer to skip the game-over test. Modes other than CHALLENGE answer false straight away.
bool GameBoardController::CheckGameGoalConditions() {
    auto modeData = GameModel::gameModeData();
    if (modeData->mode() != GameMode::CHALLENGE) return false;
    auto challenge = GameModel::GetChallengeData();
    auto session = GameModel::gameSession();
    if (!challenge || !session) {
        engine::Log::Error("Goal test: a challenge game without its challenge data");
        return false;
    }
    std::vector<GameGoal> goals;
    // Reading the goals can throw; the error is logged and the goal counts as unmet, so the rest
    // of the evaluation still runs.
    try {
        goals = modeData->gameGoalsList();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Goal test: ") + e.what());
        return false;
    }
    bool met = false;
    // One met goal is enough, and both tested goals compare with the same goalValue. With
    // goalValue 8, a session level of 7 and 8 filled cards, REACH_LEVEL fails but
    // REACH_BLOCKS_COUNT sets met.
    for (GameGoal goal : goals) {
        switch (goal) {
            case GameGoal::REACH_LEVEL: met = met || session->level >= challenge->goalValue; break;
            case GameGoal::REACH_BLOCKS_COUNT:
                met = met || static_cast<int>(GetFilledCardsList().size()) >= challenge->goalValue;
                break;
            // These goals leave met untouched, so a challenge that lists only them is never
            // finished by this test.
            case GameGoal::SURVIVE:
            case GameGoal::REACH_SCORE:
            case GameGoal::SURVIVE_CHALLENGE: break;
            default: engine::Log::Error("Goal test: goal out of range: " + ToString(goal)); break;
        }
    }
    if (!met) return false;
    // endSequence_ is shared with the game-over ending, so whichever starts first keeps the other
    // from running beside it.
    GameState state = GameStateManager::currentState();
    if (state != GameState::PRE_GAME_OVER && state != GameState::GAME_OVER && !endSequence_.IsRunning())
        endSequence_ = StartRoutine(GameGoalFinishedSequence());
    return true;
}

void GameBoardController::CheckGameOverConditions() {
    auto session = GameModel::gameSession();
    bool over = false;
    // Every condition is evaluated, no early exit.
    for (GameOverCondition condition : GameModel::gameModeData()->gameOverConditions()) {
        switch (condition) {
            case GameOverCondition::BOARD_FULL:
            case GameOverCondition::BOARD_FULL_TUTORIAL:
                // A full board alone is not the end: the game goes on while the pipeline's current
                // card can still be placed. Having over as the last operand is what lets the
                // checks run even after an earlier condition has set it.
                over = (CheckIfBoardFullOfPassive() && !CheckIfCanPlaceBlockFromPipeline()) || over;
                break;
            case GameOverCondition::OUT_OF_MOVES:
                // Either no placement and no level-up remain, or the session has reached
                // OUT_OF_MOVES_LEVEL, which ends the game whatever moves are left.
                over = (!CheckIfCanPlaceBlockFromPipeline() && !CheckIfCanLevelUpCard()) ||
                       (session && session->level >= OUT_OF_MOVES_LEVEL) || over;
                break;
            case GameOverCondition::TIME_EXPIRED: break;
            default: engine::Log::Error("Game-over test: condition out of range: " + ToString(condition)); break;
        }
    }
    if (!over) return;
    // The tutorial has its own routine handle and returns before the game state is looked at; its
    // sequence wipes the board and brings it back instead of calling GameOver.
    if (CurrentMode() == GameMode::TUTORIAL) {
        if (!tutorialSequence_.IsRunning()) tutorialSequence_ = StartRoutine(TutorialGameOverSequence());
        return;
    }
    GameState state = GameStateManager::currentState();
    if (state == GameState::PRE_GAME_OVER || state == GameState::GAME_OVER || endSequence_.IsRunning()) return;
    endSequence_ = StartRoutine(GameOverSequence());
}

// The end-of-game questions ask the rules about the board's cards, not the
// cells' looks.
bool GameBoardController::CheckIfBoardFullOfPassive() const { return rules::IsFullOfPassive(BuildGrid()); }

bool GameBoardController::CheckIfCanLevelUpCard() const { return rules::CanLevelUp(BuildGrid()); }

bool GameBoardController::CheckIfCanPlaceBlockFromPipeline() const {
    // Without a current card the answer is false, which the game-over conditions read as no move
    // from the pipeline.
    auto current = PipeLineController::GetCopyOfCurrentCardData();
    if (!current) return false;
    return rules::CanPlace(BuildGrid(), rules::Card{current->level, current->type()});
}

void GameBoardController::FillCardOnRandomPosition() {
    CardList empty;
    for (auto& card : GetBoardDataList())
        if (card->level == 0) empty.push_back(card);
    // With nothing to fill, no drop follows that could lead to an evaluation, so the board is
    // evaluated here directly.
    if (empty.empty()) {
        engine::Log::Warning("Random drop: no empty cell on the board");
        EvaluateAfterMove();
        return;
    }
    // With three empty cells the index must be 0, 1 or 2, so this relies on Range leaving out its
    // upper bound.
    const auto& pick = empty[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(empty.size())))];
    if (CardElementController* cell = GetCardElementFromPosition(pick->position())) cell->FillCardFromPipeline(false);
}

// --- the end of a game ---------------------------------------------------------------

void GameBoardController::PreGameOver() {
    // A set hook replaces the state change, so it is then up to the hook to bring about
    // PRE_GAME_OVER, which the guards on starting an ending check.
    if (hooks.preGameOver)
        hooks.preGameOver();
    else
        GameStateManager::ChangeState(GameState::PRE_GAME_OVER);
}

void GameBoardController::GameOver(bool goalAchieved) {
    if (hooks.gameOver)
        hooks.gameOver(goalAchieved);
    else
        GameStateManager::ChangeState(GameState::GAME_OVER);
}

// The token lives in the coroutine's frame, so input stays held across every wait until the
// sequence finishes. CheckBoard also skips its game-over test during that time.
engine::Routine GameBoardController::GameOverSequence() {
    InputHold::Token hold = InputHold::Acquire();
    PreGameOver();
    co_await engine::WaitForSeconds(PRE_GAME_OVER_DELAY);

    PipeLineController::EraseElements();
    auto session = GameModel::gameSession();
    // Without a session a default card is used, so the position reads further down always have an
    // object.
    std::shared_ptr<CardData> topCard = session ? session->GetHighestLevelCard() : std::make_shared<CardData>();
    co_await StartRoutine(GameOverEraseWave(false));

    CardElementController* topCell = GetCardElementFromPosition(topCard->position());
    if (topCell) {
        const float t = AnimationsDurationsModel::CARD_POSITION_AT_GAMEOVER;
        AnimatorExecutive::AnimatePosition(this, topCell->gameObject(), GAME_OVER_CARD_POSITION, t, Ease::EaseOutSine);
        AnimatorExecutive::AnimateSize(this, topCell->gameObject(), GAME_OVER_CARD_SIZE, t, Ease::EaseOutSine);
        if (auto* bg = topCell->parts().background.get())
            AnimatorExecutive::AnimateSize(this, bg, GAME_OVER_CARD_SIZE, t, Ease::EaseOutSine);
    }
    // The wait runs even when no top cell was found, so the ending keeps the same length.
    co_await engine::WaitForSeconds(AnimationsDurationsModel::CARD_POSITION_AT_GAMEOVER);

    // The bonus is applied before GameOver so that the session, the cell and the hooks already
    // hold the raised level. With a top card of 6, a bonus of 2 and a session level of 7, the card
    // becomes 8 and SetMaxBlockLevel(8) is called.
    if (session && session->upgradeEffect == UpgradeEffect::ExtraLevelsAtGameOver) {
        topCard->level += GAME_OVER_EXTRA_LEVELS;
        if (topCard->level > session->level) session->SetMaxBlockLevel(topCard->level);
        if (topCell) topCell->SetData(topCard);
        if (hooks.announceTopColor) hooks.announceTopColor(topCard);
        if (hooks.updateTopColor) hooks.updateTopColor(topCard);
    }
    GameOver(false);
}

// Spreads outwards from the top card ring by ring: each round erases the neighbours of the
// previous ring and pauses. The erased list stops cells from being visited twice, so the loop ends
// once a round finds nothing new. For a chain A-B-C with A on top, B goes first, then C; with
// eraseTopCard, A goes together with C, reached back through B.
engine::Routine GameBoardController::GameOverEraseWave(bool eraseTopCard) {
    auto session = GameModel::gameSession();
    std::shared_ptr<CardData> topCard = session ? session->GetHighestLevelCard() : std::make_shared<CardData>();
    CardList wave{topCard};
    std::vector<engine::Vector2> erased;
    auto isErased = [&](engine::Vector2 p) { return std::find(erased.begin(), erased.end(), p) != erased.end(); };
    while (!wave.empty()) {
        CardList next;
        for (const auto& c : wave) {
            for (const auto& n : GetNeighbours(c->position())) {
                if (!eraseTopCard && n->position() == topCard->position()) continue;
                if (isErased(n->position())) continue;
                // The copy is taken before the cell is erased, so the next ring still has a
                // position to spread from and a card to take the direction from.
                next.push_back(n->GetCopy());
                erased.push_back(n->position());
                if (CardElementController* cell = GetCardElementFromPosition(n->position()))
                    cell->EraseElementAtGameOver(CardElementController::EraseDirection(*c, *n));
            }
        }
        wave = std::move(next);
        co_await engine::WaitForSeconds(ERASE_WAVE_DELAY);
    }
    // The last wipe gets the same beat before whatever follows.
    co_await engine::WaitForSeconds(ERASE_WAVE_DELAY);
}

engine::Routine GameBoardController::GameGoalFinishedSequence() {
    InputHold::Token hold = InputHold::Acquire();
    PreGameOver();
    co_await engine::WaitForSeconds(GOAL_FINISHED_DELAY);
    auto session = GameModel::gameSession();
    // The list is copied so that the loop stays valid if an animation changes the session's own
    // list; the cards themselves are still shared.
    CardList cards = session && session->cardsList ? *session->cardsList : CardList{};
    for (const auto& card : cards)
        if (CardElementController* cell = card ? GetCardElementFromPosition(card->position()) : nullptr)
            cell->AnimateAtGameOverDestroyBlock();
    GameOver(false);
    co_await engine::WaitForFrame();
}

engine::Routine GameBoardController::TutorialGameOverSequence() {
    InputHold::Token hold = InputHold::Acquire();
    // The wipe includes the top card and is awaited in full, so the board reappears only after the
    // last erase pause.
    co_await StartRoutine(GameOverEraseWave(true));
    co_await StartRoutine(AnimateBoardAppear());
}

}  // namespace game
