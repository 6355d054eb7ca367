#pragma once
// Desktop keys: Escape (and a phone's back button) works the pause button:
// it pauses a game in play and opens the menu after a game over.
#include <functional>

#include "engine/Component.h"

namespace game {

class KeyboardShortcutsController : public engine::Component {
public:
    std::function<void()> onBack;

protected:
    void Update() override;
};

}  // namespace game
