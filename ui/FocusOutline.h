#pragma once
// The frame the keyboard's marks are drawn with (the board cursor, the
// dialogs' focus): four bars in the theme's ink along the edges of a node,
// leaving what it frames in view, never in a finger's way.
#include "engine/SceneObject.h"

namespace game {

// A node under `parent` with the four bars (hidden) along its edges, `width`
// thick in the parent's units; size and place the node to frame something.
engine::SceneObject* MakeFocusOutline(const char* name, engine::SceneObject* parent, float width);
void ShowFocusOutline(engine::SceneObject* outline, bool shown);
bool IsFocusOutlineDrawn(const engine::SceneObject* outline);

}  // namespace game
