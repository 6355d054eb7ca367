#include "ui/KeyboardShortcutsController.h"

#include "engine/Keyboard.h"
#include "ui/DialogInputGuard.h"

namespace game {

void KeyboardShortcutsController::Update() {
    if (!engine::Keyboard::GetKeyDown(engine::Key::Escape) || !onBack) return;
    // Like a press on the button: not while a dialog moves, not twice a frame.
    if (DialogInputGuard::Accept(gameObject())) onBack();
}

}  // namespace game
