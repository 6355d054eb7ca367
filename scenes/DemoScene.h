#pragma once
// A stand-in screen until the game screen exists: a few cards that react to
// press, tap and drag, so drawing and input can be seen working.
#include "engine/SceneObject.h"

namespace game {

// Builds the demo canvas as a new root and returns it.
engine::SceneObject* BuildDemoScene();

}  // namespace game
