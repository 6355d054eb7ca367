/*
 * Slides a picture between a hidden and a visible offset, along y when Vertical() holds and along
 * x otherwise. Show and Hide stop the routine kept in moving_ and start Move, which eases the
 * offset frame by frame and adjusts picture and drawing order around it. On an inactive object
 * they set the end state at once instead. Awake starts it hidden.
 */
#include "cards/BlockLinkController.h"

#include <algorithm>

#include "animation/Easing.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace game {

void BlockLinkController::Awake() { HideInstant(true); }

float BlockLinkController::Offset() const {
    engine::Vector3 p = gameObject()->localPosition();
    return Vertical() ? p.y : p.x;
}

void BlockLinkController::SetOffset(float value) {
    engine::Vector3 p = gameObject()->localPosition();
    (Vertical() ? p.y : p.x) = value;
    gameObject()->SetLocalPosition(p);
}

void BlockLinkController::SetDrawingOrder(int order) {
    drawingOrder = order;
    // In the interface hierarchy order is sibling order: behind means first.
    if (order < VISIBLE_ORDER)
        gameObject()->SetAsFirstSibling();
    else
        gameObject()->SetAsLastSibling();
}

void BlockLinkController::SetPictureEnabled(bool enabled) {
    if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(enabled);
}

void BlockLinkController::HideInstant(bool disableSprite) {
    SetOffset(hiddenPosValue);
    SetDrawingOrder(HIDDEN_ORDER);
    if (disableSprite) SetPictureEnabled(false);
}

void BlockLinkController::ShowInstant() {
    SetPictureEnabled(true);
    SetOffset(visiblePosValue);
}

void BlockLinkController::Show() {
    // Two running moves would both write the offset every frame and pull against each other.
    StopRoutine(moving_);
    if (!isActiveAndEnabled()) {
        ShowInstant();
        SetDrawingOrder(VISIBLE_ORDER);
        return;
    }
    moving_ = StartRoutine(Move(true));
}

void BlockLinkController::Hide() {
    StopRoutine(moving_);
    if (!isActiveAndEnabled()) {
        HideInstant(true);
        return;
    }
    moving_ = StartRoutine(Move(false));
}

engine::Routine BlockLinkController::Move(bool show) {
    if (show) {
        SetPictureEnabled(true);
        // A BOTTOM link comes to the front before it moves; other vertical links do so only on
        // arrival.
        if (position == BlockedSidePosition::BOTTOM) SetDrawingOrder(VISIBLE_ORDER);
    } else if (!Vertical()) {
        SetDrawingOrder(HIDDEN_ORDER);
    }
    // Starting from the current offset lets an interrupted move turn round without a jump.
    const float from = Offset(), to = show ? visiblePosValue : hiddenPosValue;
    const Easing::Function ease = show ? Easing::EaseOutSine : Easing::EaseInSine;
    for (float t = 0; t < 1; t += engine::Time::deltaTime() / MOVE_DURATION) {
        SetOffset(ease(from, to, std::clamp(t, 0.0f, 1.0f)));
        co_await engine::WaitForFrame();
    }
    // The loop ends once t reaches 1 without drawing that step, so the exact end offset is set
    // here.
    SetOffset(to);
    if (show) {
        if (Vertical()) SetDrawingOrder(VISIBLE_ORDER);
    } else {
        SetPictureEnabled(false);
    }
}

}  // namespace game
