#pragma once
// A marker on one side of a card that slides between a hidden and a visible
// offset. The game hides it when it is made; it is shown only by code that
// asks for it (Show), e.g. a preview of a layout.
#include "core/Enums.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace game {

class BlockLinkController : public engine::Component {
public:
    static constexpr float MOVE_DURATION = 0.1f;
    // Drawing orders: behind the card while hidden, level with it when shown.
    static constexpr int HIDDEN_ORDER = -2;
    static constexpr int VISIBLE_ORDER = 0;

    bool showInEditor = false;
    BlockedSidePosition position = BlockedSidePosition::TOP;
    float hiddenPosValue = 0;
    float visiblePosValue = 0;
    int drawingOrder = VISIBLE_ORDER;

    void HideInstant(bool disableSprite);
    void ShowInstant();
    void Show();
    void Hide();
    // The offset along the marker's axis: y for top and bottom, x for the sides.
    float Offset() const;

protected:
    void Awake() override;

private:
    void SetOffset(float value);
    void SetDrawingOrder(int order);
    void SetPictureEnabled(bool enabled);
    bool Vertical() const { return position == BlockedSidePosition::TOP || position == BlockedSidePosition::BOTTOM; }
    engine::Routine Move(bool show);

    engine::RoutineHandle moving_;
};

}  // namespace game
