#pragma once
// The cell template: builds one card cell's scene objects under a parent and
// returns the cell's root. The board and the pipeline instantiate it.
#include <functional>

#include "engine/SceneObject.h"

namespace game {

class CardElementController;

using CardTemplate = std::function<engine::SceneObject*(engine::SceneObject* parent)>;

// Root "Card" (the cell) holding "Background" (colour fill) with "EmptyBackground"
// and "CircleMask"/"Circle" inside it, and "LevelText" on top.
engine::SceneObject* CreateCardElement(engine::SceneObject* parent);

}  // namespace game
