#pragma once
// Desktop keys and pads: Escape (a phone's back button, a pad's B) is the
// way back. Over a dialog that has a way out (the card explanation's close,
// the pause dialog's resume) it presses that button; elsewhere it works the
// pause button: it pauses a game in play and opens the menu after a game
// over. P (a pad's Start) is the pause button itself, taken only where a
// finger could press it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"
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
    // The pause button P presses; unset, P does nothing.
    engine::ObjectRef pauseButton;

    void Wire(std::function<void()> back, std::vector<CloseButton> closers, engine::ObjectRef pause = {}) {
        onBack = std::move(back);
        closeButtons = std::move(closers);
        pauseButton = pause;
    }

protected:
    void Update() override;

private:
    void PressPauseButton();
};

}  // namespace game
