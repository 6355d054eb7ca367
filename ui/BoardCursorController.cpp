#include "ui/BoardCursorController.h"

#include <algorithm>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "engine/Pointer.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "ui/NavigationInput.h"
#include "ui/DialogFocusController.h"
#include "ui/FocusOutline.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::Vector2;

// The object a finger pressed at `point` would give its press to.
SceneObject* PressTargetAt(Vector2 point) {
    return engine::FindHandlerObject<engine::IPointerDownHandler>(engine::PointerRouter::Raycast(point));
}

engine::PointerEventData EventAt(Vector2 point) {
    engine::PointerEventData e;
    e.position = point;
    e.pressPosition = point;
    return e;
}

// A press and a release at the card's centre, as a quick tap; nothing when
// something else (a dialog, its veil) would take a finger's press there.
bool TapCard(CardElementController* card) {
    if (!card) return false;
    const Vector2 centre = card->gameObject()->position().xy();
    if (PressTargetAt(centre) != card->gameObject()) return false;
    engine::PointerEventData e = EventAt(centre);
    card->OnPointerDown(e);
    card->OnPointerUp(e);
    return true;
}

}  // namespace

BoardCursorController* BoardCursorController::Create(SceneObject* parent, GameBoardController* board) {
    // The card shows through the frame.
    SceneObject* root = MakeFocusOutline("BoardCursor", parent, OUTLINE_WIDTH);
    auto* cursor = root->AddComponent<BoardCursorController>();
    cursor->board = board;
    if (board) {
        cursor->column_ = std::max(1, (board->columns + 1) / 2);
        cursor->row_ = std::max(1, (board->rows + 1) / 2);
    }
    // The keys' other mark, for the dialogs over the board; it draws itself
    // over them, wherever on the canvas it starts.
    DialogFocusController::Create(parent);
    return cursor;
}

CardElementController* BoardCursorController::Cell() const {
    if (!board) return nullptr;
    return board->GetCardElementFromPosition(static_cast<float>(column_), static_cast<float>(row_));
}

void BoardCursorController::Show(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    ShowFocusOutline(gameObject(), shown);
}

void BoardCursorController::Move(int dx, int dy) {
    // Off one edge and on at the other, so every cell is a few keys away.
    auto wrap = [](int at, int step, int count) {
        count = std::max(1, count);
        return ((at - 1 + step) % count + count) % count + 1;
    };
    column_ = wrap(column_, dx, board->columns);
    row_ = wrap(row_, dy, board->rows);
}

Vector2 BoardCursorController::ScreenStep(int dx, int dy) const {
    auto at = [this](float x, float y) {
        auto it = board->realPosDict.find({x, y});
        return it == board->realPosDict.end() ? Vector2{0, 0} : it->second.xy();
    };
    // The layout's own step from the first cell to its neighbours, turned
    // into screen space through the board area's scale.
    const float scale = board->holder ? board->holder->lossyScale().x : 1.0f;
    Vector2 across = (at(2, 1) - at(1, 1)) * scale;
    Vector2 up = (at(1, 2) - at(1, 1)) * scale;
    return across * static_cast<float>(dx) + up * static_cast<float>(dy);
}

void BoardCursorController::Place() {
    CardElementController* cell = Cell();
    if (!cell) return;
    SceneObject* self = gameObject();
    self->SetPosition(cell->gameObject()->position());
    // The board's card size, carried from the board area's scale into ours.
    const float boardScale = board->holder ? board->holder->lossyScale().x : 1.0f;
    const float parentScale = self->parent() ? self->parent()->lossyScale().x : 1.0f;
    // A little clear of the card's edge, so the outline hides none of it.
    const float margin = 3 * OUTLINE_WIDTH;
    self->sizeDelta = board->cardSize * (parentScale > 0 ? boardScale / parentScale : 1.0f) +
                      Vector2{margin, margin};
}

void BoardCursorController::Update() {
    if (!board || !board->cardsCreated) return;
    if (engine::World::Get().pointers().AnyPressed()) Show(false);
    // The cursor belongs to a game on the board; menus and the end hide it.
    if (!NavigationInput::GameOnTheBoard()) {
        Show(false);
        return;
    }
    // A dialog over the board has the keys; the cursor waits where it was.
    if (NavigationInput::DialogsHaveTheKeys()) {
        if (shown_) Place();
        return;
    }
    const NavigationInput::Step step = NavigationInput::Direction();
    int dx = step.dx, dy = step.dy;
    // Board rows count up the screen or down it as the layout placed them.
    if (dy != 0 && ScreenStep(0, 1).y < 0) dy = -dy;

    if (step.any() && NavigationInput::SlideHeld() && shown_) {
        StartKeyedSlide(dx, dy);
    } else if (step.any() && !sliding_) {
        // The first step only shows where the cursor is.
        if (shown_) Move(dx, dy);
        Show(true);
    } else if (shown_ && !sliding_ && NavigationInput::Confirm()) {
        TapCard(Cell());
    }
    if (NavigationInput::Explain() && !sliding_ && !PipeLineController::elementsList.empty())
        TapCard(PipeLineController::elementsList.front().get());
    if (shown_) Place();
}

void BoardCursorController::StartKeyedSlide(int dx, int dy) {
    CardElementController* cell = Cell();
    if (sliding_ || !cell) return;
    const Vector2 from = cell->gameObject()->position().xy();
    if (PressTargetAt(from) != cell->gameObject()) return;
    StartRoutine(KeyedSlide(from, from + ScreenStep(dx, dy)));
}

engine::Routine BoardCursorController::KeyedSlide(Vector2 from, Vector2 to) {
    engine::Ref<CardElementController> cell = Cell();
    sliding_ = true;
    engine::PointerEventData e = EventAt(from);
    cell->OnPointerDown(e);
    for (int i = 0; i < SLIDE_HOLD_FRAMES; ++i) co_await engine::WaitForFrame();
    for (int i = 1; i <= SLIDE_STEPS && cell; ++i) {
        e.position = from + (to - from) * (static_cast<float>(i) / SLIDE_STEPS);
        cell->OnPointerMove(e);
        co_await engine::WaitForFrame();
    }
    if (cell) cell->OnPointerUp(e);
    sliding_ = false;
}

}  // namespace game
