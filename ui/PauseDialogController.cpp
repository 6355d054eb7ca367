/*
 * Keeps the pause dialog's toggles in step with the sound and theme models. Changes run both ways:
 * UpdateSound and SwitchColorTheme carry the player's choice to the models, while UpdateUI and the
 * theme handler bring model state back to the toggles. The event subscriptions last from Awake to
 * OnDestroy.
 */
#include "ui/PauseDialogController.h"

#include "cards/ColorThemeManager.h"
#include "core/ActionsModel.h"
#include "engine/Statics.h"
#include "persistence/Preferences.h"
#include "services/ConnectivityManager.h"
#include "ui/ToggleSync.h"

namespace game {

PauseDialogController* PauseDialogController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { PauseDialogController::instance = nullptr; });
}  // namespace

void PauseDialogController::Awake() {
    DialogController::Awake();
    instance = this;
    // Both lambdas hold a bare `this`, so the tokens are kept for OnDestroy to remove them; a
    // later event would otherwise call into a destroyed dialog.
    topColorToken_ = ActionsModel::OnTopColorChanged.Add([this](engine::Color c) { UpdateUI(c); });
    themeToken_ =
        ColorThemeManager::OnColorThemeChangedEvent.Add([this](engine::Color c) { OnColorThemeChangedHandler(c); });
    // The events report changes only, so the toggles take their first state here.
    SyncColorSchemeToggle(colorSchemeToggle.get());
    UpdateUI();
}

void PauseDialogController::OnDestroy() {
    ActionsModel::OnTopColorChanged.Remove(topColorToken_);
    ColorThemeManager::OnColorThemeChangedEvent.Remove(themeToken_);
    if (instance == this) instance = nullptr;
    DialogController::OnDestroy();
}

void PauseDialogController::Show(bool animate) {
    DialogController::Show(animate);
    // The online controls follow the answer.
    if (auto* connectivity = ConnectivityManager::GetInstance()) connectivity->CheckConnection();
}

void PauseDialogController::UpdateUI() {
    ShowToggleState(soundToggle.get(), SoundModel::soundEnabled());
}

void PauseDialogController::OnColorThemeChangedHandler(engine::Color) {
    SyncColorSchemeToggle(colorSchemeToggle.get());
}

void PauseDialogController::SwitchColorTheme() {
    if (auto* themes = ColorThemeManager::GetInstance()) themes->SwitchTheme();
}

void PauseDialogController::UpdateSound() {
    if (auto* toggle = soundToggle.get()) SoundModel::SetSoundEnabled(toggle->isOn());
}

}  // namespace game
