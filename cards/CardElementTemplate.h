#pragma once
// The cell template: builds one card cell's scene objects under a parent and
// returns the cell's root. The board and the pipeline instantiate it.
#include <functional>

#include "engine/SceneObject.h"

namespace game {

class CardElementController;

using CardTemplate = std::function<engine::SceneObject*(engine::SceneObject* parent)>;

// Root "Card" (the cell, with its sound source) holding "BackgroundContent",
// the part that lifts: "Background" (the colour fill with its drop shadow),
// "EmptyBackground" (the empty fill), "EraseEdge" (the erase's feather),
// "CircleMask"/"Circle" (the disc that grows from the finger), "LevelText" and
// "BlockedSides" with one bar a side. The root also carries the cell's
// CardFeedbackController (the settle and the feather).
engine::SceneObject* CreateCardElement(engine::SceneObject* parent);

}  // namespace game
