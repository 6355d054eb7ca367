#pragma once
// The registry of dialogs by id. Any part of the game shows or hides a dialog
// through it; hidden dialogs are parked off-screen, each in its own
// screen-sized cell of a grid above the visible area.
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/UI.h"
#include "ui/DialogId.h"

namespace game {

class DialogController;

class DialogsManager {
public:
    // The parking grid.
    static constexpr int columns = 4;
    static constexpr int rows = 4;

    // The canvas whose scaler gives the reference height; found on first use.
    static engine::Ref<engine::Canvas> mainCanvas;
    // Recomputed on every parking.
    static engine::Vector2 offset;
    static engine::Vector2 canvasSize;
    // In registration order; a destroyed dialog's entry reads as empty.
    static std::vector<std::pair<DialogId, engine::Ref<DialogController>>> dialogsDictionary;
    // The dialog shown most recently; hiding does not change it.
    static DialogId activeDialog;

    // The first registration of an id wins; later ones are ignored.
    static void RegisterDialog(DialogController* controller);
    static void UnRegisterDialog(DialogId dialogId);
    // An id nobody registered logs an error and changes nothing.
    static void ShowDialog(DialogId dialogId, bool animate);
    static void HideDialog(DialogId dialogId, bool animate);
    // Hides every registered dialog at once, shown or not.
    static void HideAllDialogs();
    void HideDialogsAll() { HideAllDialogs(); }
    // Puts the dialog's rectangle at its parking cell.
    static void RepositionDialog(DialogController* controller);

    // The registered dialog of an id, or null.
    static DialogController* GetDialog(DialogId dialogId);
    // True while any registered dialog pops in or slides out.
    static bool IsAnyDialogAnimating();
    // True while any registered dialog is shown (popping in or standing).
    static bool IsAnyDialogShown();
    // (W, H): H is the reference height of the main canvas's scaler, W is H
    // times the camera's aspect. `near` finds the canvas when none is known yet.
    static engine::Vector2 CanvasSize(const DialogController* near);
};

}  // namespace game
