#pragma once
// One slide gesture: made by the card cell when a drag turns into a slide and
// consumed by the board.
#include <memory>

#include "core/Enums.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "input/IUserInputData.h"

namespace game {

class CardElementController;

class SlideData {
public:
    SlideDirection direction = SlideDirection::Vertical;
    // Length of the latest pointer movement in reference units; carried along only.
    float distance = 0;
    // Board position of the grabbed card.
    engine::Vector2 boardPos;
    // The pointer record the movement comes from.
    std::shared_ptr<IUserInputData> userData;
    // The grabbed cell, filled in by the board when the slide starts.
    engine::Ref<CardElementController> elementController;
};

}  // namespace game
