#pragma once
// Desktop keys and pads: Escape (a phone's back button, a pad's B) is the
// way back. Over an alert it presses the alert's button; over a dialog that
// has a way out (the card explanation's close, the pause dialog's resume) it
// presses that button; elsewhere it works the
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

    // An alert drawn over the dialogs, and the name of the button that dismisses it.
    struct AlertButton {
        engine::ObjectRef alert;
        std::string button;
    };

    std::function<void()> onBack;
    // The first shown dialog of the list takes the key, so list the one
    // drawn on top first.
    std::vector<CloseButton> closeButtons;
    // The pause button P presses; unset, P does nothing.
    engine::ObjectRef pauseButton;
    // Alerts take the key before any dialog: they are drawn over all of them.
    std::vector<AlertButton> alertButtons;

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
