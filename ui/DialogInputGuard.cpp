/*
 * Decides whether a button press may run its action, using one frame number shared by all guarded
 * buttons. Bind wraps an action so that each click passes through Accept first.
 */
#include "ui/DialogInputGuard.h"

#include "engine/Statics.h"
#include "engine/Time.h"
#include "ui/DialogController.h"
#include "ui/DialogsManager.h"

namespace game {
namespace {
int g_lastAcceptedFrame = -1;
const bool kReset = engine::Statics::Register([] { g_lastAcceptedFrame = -1; });
}  // namespace

bool DialogInputGuard::Accept(const engine::SceneObject* source) {
    // One press per frame across all buttons: after one is accepted in frame 120, others wait for
    // 121.
    if (g_lastAcceptedFrame == engine::Time::frameCount()) return false;
    if (DialogsManager::IsAnyDialogAnimating()) return false;
    if (source) {
        const DialogController* owner = source->GetComponentInParent<DialogController>();
        if (owner && owner->status != DialogStatus::Visible) return false;
    }
    // Marked only after every check has passed, so a refused press does not use up the frame.
    g_lastAcceptedFrame = engine::Time::frameCount();
    return true;
}

engine::EventToken DialogInputGuard::Bind(engine::Button* button, std::function<void()> action) {
    if (!button) return 0;
    engine::ObjectRef source = button->gameObject();
    return button->onClick.Add([source, action = std::move(action)] {
        // An empty action is tested first, so it never claims the frame.
        if (action && Accept(source.get())) action();
    });
}

}  // namespace game
