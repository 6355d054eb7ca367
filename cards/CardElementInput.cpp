// The cell's pointer handling: a press records itself, moves may turn it into
// a slide of the cell's row or column, and a release that is no drag is a tap
// whose effect depends on the cell's state and the pipeline's current card.
#include <exception>

#include "cards/CardElementController.h"
#include "cards/PipeLineController.h"
#include "core/GameStateManager.h"
#include "core/InputHold.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace game {
namespace {

bool InPlay() {
    GameState s = GameStateManager::currentState();
    return s == GameState::PLAYING || s == GameState::SLIDING;
}

// Input handlers must never let an exception out into the pointer router.
template <typename Fn> void Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Card input (") + what + "): " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("Card input (") + what + "): unknown error");
    }
}

}  // namespace

// --- engine pointer events ---------------------------------------------------------

void CardElementController::OnPointerDown(engine::PointerEventData& e) {
    Guarded("press", [&] {
        auto touch = std::make_shared<TouchData>();
        touch->SetTarget2D(gameObject());
        touch->AddNewPosition(ToReferenceUnits(e.position));
        OnInputDown(touch);
    });
}

void CardElementController::OnPointerMove(engine::PointerEventData& e) {
    Guarded("move", [&] {
        if (!inputDownData) return;
        inputDownData->AddNewPosition(ToReferenceUnits(e.position));
        OnInputMove();
    });
}

void CardElementController::OnPointerUp(engine::PointerEventData& e) {
    Guarded("release", [&] {
        if (!inputDownData) return;
        if (cardBoard) cardBoard->OnPointerUp(this);
        inputDownData->AddNewPosition(ToReferenceUnits(e.position));
        OnInputUp();
    });
}

// --- press -------------------------------------------------------------------------

void CardElementController::OnInputDown(const std::shared_ptr<TouchData>& touch) {
    // One move at a time: while a move runs, presses are refused as they
    // are outside play.
    if (!touch || GameStateManager::currentState() != GameState::PLAYING || isTransitioning || InputHold::IsHeld())
        return;
    engine::Vector2 position = touch->GetLastPosition();
    if (auto current = PipeLineController::GetCopyOfCurrentCardData()) {
        switch (state) {
            case CardElementState::PREPARING: break;
            case CardElementState::EMPTY: AnimateAtInputDown(position); break;
            case CardElementState::PASSIVE:
                if ((data->type() == CardType::OBSTACLE || data->type() == CardType::HEAVY) &&
                    data->level == current->level)
                    AnimateAtInputDown(position);
                break;
            case CardElementState::ACTIVE: {
                CardList chain = GetNeighboursRecursive({}, true, false);
                int others = static_cast<int>(chain.size()) - 1;
                AnimateDownAtPrepareLevelUp(position, data->level + others);
                break;
            }
        }
    }
    canTriggerClick = true;
    inputDownData = touch;
    inputDownTime = engine::Time::time();
    previousInputPos = position;
}

// --- move --------------------------------------------------------------------------

void CardElementController::OnInputMove() {
    if (!InPlay() || !inputDownData) return;
    // A queued card has no board: its drags slide nothing.
    CardBoard* board = cardBoard;
    const float dt = engine::Time::time() - inputDownTime;
    const engine::Vector2 last = inputDownData->GetLastPosition();
    const engine::Vector2 step = last - previousInputPos;
    const bool dragStep = dt > SLIDE_INPUT_DELAY && step.Magnitude() > MINIMUM_INPUT_DISTANCE_FOR_SLIDE;
    const bool canSlide = board && board->HasEmptyCard();

    if (!isDragging && !slideData && canSlide) {
        if (dragStep) {
            auto slide = std::make_shared<SlideData>();
            slide->userData = inputDownData;
            slide->boardPos = data->position();
            slide->distance = step.Magnitude();
            slide->direction = std::abs(step.x) > std::abs(step.y) ? SlideDirection::Horizontal : SlideDirection::Vertical;
            slideData = slide;
            // A refused slide (another move still running, a heavy card in
            // the line) leaves a plain drag that moves nothing.
            if (InputHold::IsHeld() || board->HasHeavyBlockOnSlidePos(slide.get(), true) || !board->StartSlide(slide))
                slideData = nullptr;
            isDragging = true;
        }
    } else if (slideData && board) {
        canTriggerClick = false;
        slideData->distance = step.Magnitude();
        board->Slide(slideData);
    }
    // A full board cannot slide: the drag only keeps the release from tapping.
    if (!isDragging && !slideData && !canSlide && dragStep) isDragging = true;
    previousInputPos = last;
}

// --- release -----------------------------------------------------------------------

void CardElementController::OnInputUp() {
    if (!inputDownData) return;
    // A drag always ends with its finger, whatever the game is doing: a slide
    // left waiting for a release that already happened would hold the board.
    if (!isDragging && !InPlay()) return;
    const engine::Vector2 last = inputDownData->GetLastPosition();
    const engine::Vector2 step = last - previousInputPos;
    if (isDragging) {
        std::shared_ptr<SlideData> ended = std::move(slideData);
        slideData = nullptr;
        isDragging = false;
        StartEndSlide(ended);
        AnimateAtInputUp();
    } else {
        // A press that began before another move took the board taps nothing.
        const bool tap = !InputHold::IsHeld() && inputDownData->target2D() == gameObject() && !isTransitioning &&
                         (engine::Time::time() - inputDownTime < CLICK_THRESHOLD || canTriggerClick) &&
                         step.Magnitude() < MAXIMUM_INPUT_DISTANCE_FOR_CLICK;
        if (tap)
            Tap(last);
        else
            AnimateAtInputUp();
    }
    inputDownData = nullptr;
}

void CardElementController::StartEndSlide(const std::shared_ptr<SlideData>& endedSlide) {
    if (cardBoard) cardBoard->EndSlideOf(endedSlide);
}

void CardElementController::Tap(engine::Vector2 position) {
    auto current = PipeLineController::GetCopyOfCurrentCardData();
    switch (state) {
        case CardElementState::PREPARING:
            ShowCardTypeDialog();
            GameStateManager::ChangeState(GameState::PAUSE);
            return;
        case CardElementState::EMPTY:
            if (current)
                StartRoutine(FillCard(false, true, position));
            else
                AnimateAtInputUp();
            return;
        case CardElementState::PASSIVE:
            if (current && IsReplaceable(data->type()) && data->type() != current->type()) {
                if (data->level == current->level) {
                    StartRoutine(FillCard(false, true, position));
                } else {
                    // Paused like every other explanation, so that no dialog
                    // stands open over a game in play.
                    ShowCardTypeDialog();
                    GameStateManager::ChangeState(GameState::PAUSE);
                }
                return;
            }
            AnimateAtInputUp();
            return;
        case CardElementState::ACTIVE: StartRoutine(LevelUp()); return;
    }
}

void CardElementController::ShowCardTypeDialog() {
    // A board card is explained by its board, a queued card by the queue.
    if (cardBoard) {
        cardBoard->DescribeCard(data);
    } else if (auto* pipeline = PipeLineController::GetInstance(); pipeline && pipeline->hooks.showCardTypeDialog) {
        pipeline->hooks.showCardTypeDialog(data);
    }
}

}  // namespace game
