#include "ui/KeyboardShortcutsController.h"

#include "engine/Pointer.h"
#include "engine/UI.h"
#include "ui/DialogController.h"
#include "ui/DialogInputGuard.h"
#include "ui/DialogsManager.h"
#include "ui/GeneralAlertController.h"
#include "ui/NavigationInput.h"

namespace game {
namespace {

engine::Button* NamedButton(engine::SceneObject* o, const std::string& name) {
    if (o->name() == name)
        if (auto* button = o->GetComponent<engine::Button>()) return button;
    for (auto& child : o->children())
        if (auto* found = NamedButton(child.get(), name)) return found;
    return nullptr;
}

// The button's own click, behind its own guard: a key refused or taken exactly
// as a finger on that button would be (not while its panel moves, not twice a
// frame).
void Press(engine::SceneObject* panel, const std::string& name) {
    engine::Button* button = NamedButton(panel, name);
    if (button && button->interactable && button->gameObject()->activeInHierarchy()) button->onClick.Invoke();
}

}  // namespace

void KeyboardShortcutsController::PressPauseButton() {
    engine::SceneObject* object = pauseButton.get();
    if (!object || !object->activeInHierarchy()) return;
    // Covered by a dialog, or not the topmost thing there: a finger would miss it too.
    engine::SceneObject* hit = engine::PointerRouter::Raycast(object->position().xy());
    if (engine::FindHandlerObject<engine::IPointerClickHandler>(hit) != object) return;
    auto* button = object->GetComponent<engine::Button>();
    if (button && button->interactable) button->onClick.Invoke();
    NavigationInput::Take();
}

void KeyboardShortcutsController::Update() {
    if (NavigationInput::Pause()) PressPauseButton();
    if (!NavigationInput::Back()) return;
    NavigationInput::Take();
    for (auto& [ref, name] : alertButtons) {
        engine::SceneObject* object = ref.get();
        auto* alert = object ? object->GetComponent<GeneralAlertController>() : nullptr;
        if (!alert || alert->status != AlertStatus::Visible || !object->activeInHierarchy()) continue;
        Press(object, name);
        return;
    }
    for (auto& [id, name] : closeButtons) {
        DialogController* dialog = DialogsManager::GetDialog(id);
        if (!dialog || dialog->status != DialogStatus::Visible) continue;
        Press(dialog->gameObject(), name);
        return;
    }
    // Like a press on the pause button: not while a dialog moves, not twice a frame.
    if (onBack && DialogInputGuard::Accept(gameObject())) onBack();
}

}  // namespace game
