#pragma once
// Keeps a button's action from running twice: presses that arrive while a
// dialog pops in or slides out, while the button's own dialog is not shown,
// or after another guarded action already ran this frame, are dropped. This
// is what stops two fingers, or an impatient double tap on Play, from
// starting two games.
#include <functional>

#include "engine/Event.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class DialogInputGuard {
public:
    // True when a press coming from `source` may run its action now; the
    // frame then counts as used.
    static bool Accept(const engine::SceneObject* source);
    // Adds `action` to the button's clicks, behind the guard.
    static engine::EventToken Bind(engine::Button* button, std::function<void()> action);
};

}  // namespace game
