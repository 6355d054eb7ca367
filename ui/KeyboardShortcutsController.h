#pragma once
// Desktop keys: Escape (and a phone's back button) is the way back. Over a
// dialog that has a way out (the card explanation's close, the pause
// dialog's resume) it presses that button; elsewhere it works the pause
// button: it pauses a game in play and opens the menu after a game over.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "ui/DialogId.h"

namespace game {

class KeyboardShortcutsController : public engine::Component {
public:
    // A dialog and the name of its button that Escape presses while it is shown.
    struct CloseButton {
        DialogId dialog;
        std::string button;
    };

    std::function<void()> onBack;
    // The first shown dialog of the list takes the key, so list the one
    // drawn on top first.
    std::vector<CloseButton> closeButtons;

    void Wire(std::function<void()> back, std::vector<CloseButton> closers) {
        onBack = std::move(back);
        closeButtons = std::move(closers);
    }

protected:
    void Update() override;
};

}  // namespace game
