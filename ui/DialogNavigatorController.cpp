/*
 * Forwards a control's request to close all dialogs to DialogsManager, and keeps a pointer to the
 * last started navigator.
 */
#include "ui/DialogNavigatorController.h"

#include "engine/Statics.h"
#include "ui/DialogsManager.h"

namespace game {

DialogNavigatorController* DialogNavigatorController::Instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { DialogNavigatorController::Instance = nullptr; });
}  // namespace

void DialogNavigatorController::HideAll() { DialogsManager::HideAllDialogs(); }

void DialogNavigatorController::OnDestroy() {
    // A newer navigator may already hold the slot and must keep it.
    if (Instance == this) Instance = nullptr;
}

}  // namespace game
