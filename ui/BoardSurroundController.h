#pragma once
// What surrounds the board takes its place from the board's own layout: the
// backing under the grid, the best-colour row in the band beneath it, the
// tutorial's progress line over it, and the width of the colour name between
// the pipeline and the pause button.
// The board sizes its cards when it wakes, which for a screen built ahead
// behind the splash is only once that screen is shown, so this waits for
// the first frame after that (Start) rather than reading the board as the
// screen is built.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace game {

class GameBoardController;
class TopColorTextController;

class BoardSurroundController : public engine::Component {
public:
    // --- scene settings ---
    engine::Ref<GameBoardController> board;
    engine::ObjectRef holder;   // the board's area, whose middle the grid shares
    engine::ObjectRef canvas;   // its height bounds the band under the board
    engine::ObjectRef backing;  // sized to the grid and this much more each way
    float backingMargin = 0;
    engine::ObjectRef bestRow;  // midway down the band, never closer to the board than this
    float bestRowDrop = 0;
    // Just over the board's top edge by this much.
    engine::ObjectRef overBoard;
    float overBoardRise = 0;
    // As wide as the room between the pipeline's cards and the pause button,
    // which stand a card and a half each side of the middle, less this each side.
    engine::Ref<TopColorTextController> topColorText;
    float topColorInset = 0;

    // Places both from the board as it is now.
    void Layout();

protected:
    void Start() override { Layout(); }
};

}  // namespace game
