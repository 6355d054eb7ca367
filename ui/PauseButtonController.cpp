/*
 * Passes clicks on the pause button through the dialog input guard to whatever handler is set at
 * that moment.
 */
#include "ui/PauseButtonController.h"

#include "engine/Statics.h"
#include "engine/UI.h"
#include "ui/DialogInputGuard.h"

namespace game {

PauseButtonController* PauseButtonController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { PauseButtonController::instance = nullptr; });
}  // namespace

void PauseButtonController::Awake() {
    instance = this;
    engine::Ref<PauseButtonController> self(this);
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add([self] {
            // The reference is tested because the click callback can outlive this component.
            if (self) self->Press();
        });
}

void PauseButtonController::OnDestroy() {
    // A newer button that has taken over `instance` keeps it.
    if (instance == this) instance = nullptr;
}

void PauseButtonController::Press() {
    if (action && DialogInputGuard::Accept(gameObject())) action();
}

}  // namespace game
