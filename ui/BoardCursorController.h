#pragma once
// Play without a pointer: a cursor over one board cell, moved by the arrow
// keys. Enter or Space taps the cell under it, Shift with an arrow drags its
// row or column one cell that way, Tab taps the pipeline's coming card.
//
// Every key becomes the very pointer events a finger would give at the
// cell's centre, delivered to whatever a finger there would reach: a key is
// refused exactly when that finger would be (a move holding input, a dialog
// in the way, the game not in play), and a slide shakes and drops as a drag.
// The cursor stays hidden until an arrow is used, and hides again as soon
// as a pointer is pressed.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

class CardElementController;
class GameBoardController;

class BoardCursorController : public engine::Component {
public:
    // Width of the outline, in the canvas's reference units.
    static constexpr float OUTLINE_WIDTH = 10;
    // Frames a keyed drag waits after its press, then the frames it takes to
    // cover one card: past the cell's drag delay, in steps a drag would make.
    static constexpr int SLIDE_HOLD_FRAMES = 4;
    static constexpr int SLIDE_STEPS = 12;

    GameBoardController* board = nullptr;

    // Builds the cursor (hidden) under `parent`, which must be drawn over the
    // board, and the dialogs' focus (DialogFocusController) beside it.
    static BoardCursorController* Create(engine::SceneObject* parent, GameBoardController* board);

    bool IsShown() const { return shown_; }
    // Board position, 1-based as the board's cells are.
    int column() const { return column_; }
    int row() const { return row_; }
    // The board cell under the cursor, or null before the board is built.
    CardElementController* Cell() const;

protected:
    void Update() override;

private:
    void Move(int dx, int dy);
    void Show(bool shown);
    void Place();
    // One screen-space step of a cell in that direction: a row up the board
    // may be up or down on the screen, so ask the board's own layout.
    engine::Vector2 ScreenStep(int dx, int dy) const;
    void StartKeyedSlide(int dx, int dy);
    engine::Routine KeyedSlide(engine::Vector2 from, engine::Vector2 to);

    bool shown_ = false;
    bool sliding_ = false;
    int column_ = 1, row_ = 1;
};

}  // namespace game
