/*
 * Measures the grid as card size times columns and rows, centres it on the holder's anchored
 * position, and derives the surrounding places and widths from that; an unset reference skips just
 * its own element.
 */
#include "ui/BoardSurroundController.h"

#include <algorithm>

#include "board/GameBoardController.h"
#include "ui/TopColorTextController.h"

namespace game {

void BoardSurroundController::Layout() {
    GameBoardController* b = board.get();
    engine::SceneObject* area = holder.get();
    if (!b || !area) return;
    const engine::Vector2 grid{b->cardSize.x * static_cast<float>(b->columns),
                               b->cardSize.y * static_cast<float>(b->rows)};
    const engine::Vector2 middle = area->anchoredPosition;
    if (engine::SceneObject* o = backing.get()) {
        o->anchoredPosition = middle;
        o->sizeDelta = grid + engine::Vector2{backingMargin, backingMargin};
    }
    if (engine::SceneObject* o = bestRow.get()) {
        const float boardBottom = middle.y - grid.y / 2;
        const float screenBottom = canvas.get() ? -canvas.get()->rectSize().y / 2 : boardBottom;
        // Y grows upwards, so min takes the lower place: with the board's bottom at -300, the
        // screen's at -500 and a drop of 60, the midpoint -400 wins over -360.
        o->anchoredPosition = {o->anchoredPosition.x, std::min(boardBottom - bestRowDrop, (boardBottom + screenBottom) / 2)};
    }
    if (engine::SceneObject* o = overBoard.get())
        o->anchoredPosition = {o->anchoredPosition.x, middle.y + grid.y / 2 + overBoardRise};
    if (TopColorTextController* text = topColorText.get()) {
        // Cards 100 wide with an inset of 10 give 280.
        const float width = 2 * (1.5f * b->cardSize.x - topColorInset);
        text->gameObject()->sizeDelta = {width, text->gameObject()->sizeDelta.y};
        text->lineWidth = width;
    }
}

}  // namespace game
