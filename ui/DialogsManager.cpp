/*
 * Keeps the list that maps dialog ids to live controllers and passes show and hide requests on to
 * them. A dialog has to be registered before its id can be used; the requests then look it up
 * through GetDialog. The same list answers whether a dialog is moving or shown, which the input
 * guard relies on. Parking is separate: RepositionDialog takes the reference size from CanvasSize
 * and turns the id into a grid position.
 */
#include "ui/DialogsManager.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Statics.h"
#include "ui/CanvasUtils.h"
#include "ui/DialogController.h"

namespace game {

engine::Ref<engine::Canvas> DialogsManager::mainCanvas;
engine::Vector2 DialogsManager::offset;
engine::Vector2 DialogsManager::canvasSize;
std::vector<std::pair<DialogId, engine::Ref<DialogController>>> DialogsManager::dialogsDictionary;
DialogId DialogsManager::activeDialog = DialogId::Preloader;

namespace {
const bool kReset = engine::Statics::Register([] {
    DialogsManager::mainCanvas = nullptr;
    DialogsManager::offset = {};
    DialogsManager::canvasSize = {};
    DialogsManager::dialogsDictionary.clear();
    DialogsManager::activeDialog = DialogId::Preloader;
});

// The height the default scaler lays out for, used when the canvas has none.
constexpr float FALLBACK_REFERENCE_HEIGHT = 1920;

// A linear search; the iterator it returns is good only until the list next grows or loses an
// entry.
auto FindEntry(DialogId id) {
    return std::find_if(DialogsManager::dialogsDictionary.begin(), DialogsManager::dialogsDictionary.end(),
                        [id](const auto& entry) { return entry.first == id; });
}

void LogMissing(DialogId id) {
    engine::Log::Error("No Dialog with this key has been found, register a dialog first: " + ToString(id));
}
}  // namespace

void DialogsManager::RegisterDialog(DialogController* controller) {
    if (!controller) return;
    auto it = FindEntry(controller->dialogId);
    if (it == dialogsDictionary.end()) {
        dialogsDictionary.emplace_back(controller->dialogId, controller);
    } else if (!it->second) {
        // The holder of this id was destroyed without unregistering; the id is free.
        it->second = controller;
    }
}

void DialogsManager::UnRegisterDialog(DialogId dialogId) {
    auto it = FindEntry(dialogId);
    if (it != dialogsDictionary.end()) dialogsDictionary.erase(it);
}

// Null covers both an id that was never registered and an entry whose dialog has been destroyed,
// so callers need one check.
DialogController* DialogsManager::GetDialog(DialogId dialogId) {
    auto it = FindEntry(dialogId);
    return it == dialogsDictionary.end() ? nullptr : it->second.get();
}

void DialogsManager::ShowDialog(DialogId dialogId, bool animate) {
    if (DialogController* dialog = GetDialog(dialogId))
        dialog->Show(animate);
    else
        LogMissing(dialogId);
}

void DialogsManager::HideDialog(DialogId dialogId, bool animate) {
    if (DialogController* dialog = GetDialog(dialogId))
        dialog->Hide(animate);
    else
        LogMissing(dialogId);
}

void DialogsManager::HideAllDialogs() {
    // A copy: a dialog's own hide may touch the registry.
    auto entries = dialogsDictionary;
    // The copied references still read as empty once their dialog is destroyed, so each is tested
    // right before its Hide.
    for (auto& entry : entries)
        if (DialogController* dialog = entry.second.get()) dialog->Hide(false);
}

bool DialogsManager::IsAnyDialogAnimating() {
    // Entries of destroyed dialogs stay in the list, hence the test before the call.
    return std::any_of(dialogsDictionary.begin(), dialogsDictionary.end(),
                       [](const auto& entry) { return entry.second && entry.second->IsAnimating(); });
}

bool DialogsManager::IsAnyDialogShown() {
    return std::any_of(dialogsDictionary.begin(), dialogsDictionary.end(), [](const auto& entry) {
        return entry.second && entry.second->status == DialogStatus::Visible;
    });
}

engine::Vector2 DialogsManager::CanvasSize(const DialogController* near) {
    // The canvas is looked up again only while none is held; with no canvas and a null `near`, the
    // fallback height applies.
    if (!mainCanvas && near) mainCanvas = CanvasUtils::GetCanvas(near->gameObject());
    const engine::CanvasScaler* scaler = mainCanvas ? mainCanvas->GetComponent<engine::CanvasScaler>() : nullptr;
    float height = FALLBACK_REFERENCE_HEIGHT;
    if (scaler)
        height = scaler->referenceResolution.y;
    else
        engine::Log::Warning("Dialogs: no canvas scaler found, parking by the default reference height");
    // The width follows the camera, not the scaler's own reference width: height 1920 at aspect
    // 0.5 gives 960 by 1920.
    return {height * engine::Camera::main().aspect(), height};
}

void DialogsManager::RepositionDialog(DialogController* controller) {
    if (!controller || !controller->gameObject()) return;
    canvasSize = CanvasSize(controller);
    const float w = canvasSize.x;
    const float h = canvasSize.y;
    offset = {0, -4.0f * h / 3.0f};
    // Cells are numbered row by row from 0; column and row count from 1.
    const int id = static_cast<int>(controller->dialogId);
    // With four columns the factor below runs -3, -1, 1, 3, so the half widths put neighbouring
    // cells one full width apart, centred on x = 0. Rows work alike, but y is negated, so lower
    // ids park higher. ShopDialog, id 4, has c = 1 and r = 2; at 960 by 1920 that gives x = -1440
    // and y = 2560 + 960 = 3520.
    const int c = id % columns + 1;
    const int r = id / columns + 1;
    const float x = offset.x + static_cast<float>(c - (columns - c + 1)) * w * 0.5f;
    const float y = -(offset.y + static_cast<float>(r - (rows - r + 1)) * h * 0.5f);
    engine::SceneObject* o = controller->gameObject();
    // Equal offsets on both corners move the rectangle without changing its size.
    o->SetOffsetMin({x, y});
    o->SetOffsetMax({x, y});
}

}  // namespace game
