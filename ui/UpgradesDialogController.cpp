/*
 * Shows the equipped upgrade and lets another one be equipped, keeping the player data, the panel
 * and the listeners in step. Show refreshes the list items, tints the dialog for the player's best
 * level, then looks up the player's selected effect and hands the result to OnSelectUpgrade, or
 * falls back to ShowNoSelection. OnSelectUpgrade writes the choice to the player data, fills the
 * panel and raises OnUpgradeSelectedEvent. The static instance is set in Awake and cleared in
 * OnDestroy.
 */
#include "ui/UpgradesDialogController.h"

#include "animation/AnimatorExecutive.h"
#include "cards/ColorThemeManager.h"
#include "cards/ColorsModel.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "persistence/StorageManager.h"
#include "progression/UpgradesModel.h"
#include "ui/UpgradesListController.h"

namespace game {

UpgradesDialogController* UpgradesDialogController::instance = nullptr;
engine::Event<> UpgradesDialogController::OnUpgradeSelectedEvent;

namespace {
// The listeners go together with the pointer, so no handler added before a reset is called after
// it.
const bool kReset = engine::Statics::Register([] {
    UpgradesDialogController::instance = nullptr;
    UpgradesDialogController::OnUpgradeSelectedEvent.Clear();
});

constexpr float COLOR_DURATION = 0.2f;

void SetShown(const engine::ObjectRef& o, bool shown) {
    if (auto* object = o.get()) object->SetActive(shown);
}
}  // namespace

void UpgradesDialogController::Awake() {
    DialogController::Awake();
    instance = this;
}

void UpgradesDialogController::Start() {
    // Leaves the flag false, so a first Show that comes after this builds the list again.
    if (!upgradesLoaded)
        if (auto* list = UpgradesListController::GetInstance()) list->UpdateList();
}

void UpgradesDialogController::OnDestroy() {
    // Another dialog may have taken over the pointer in its own Awake; the check leaves that one
    // registered.
    if (instance == this) instance = nullptr;
    DialogController::OnDestroy();
}

void UpgradesDialogController::Show(bool animate) {
    DialogController::Show(animate);
    // Upgrades unlocked since the last visit redraw. The first show draws the
    // items before it restores the equipped one, so the restore has the last word.
    if (upgradesLoaded)
        OnUpgradeSelectedEvent.Invoke();
    else if (auto* list = UpgradesListController::GetInstance())
        list->UpdateList();
    upgradesLoaded = true;
    auto player = GameModel::GetPlayerData();
    // Level 1 stands in when there is no player data or no game session.
    const int best = player && player->gameSession ? player->gameSession->allTimeHighestLevel : 1;
    // This tint remains when nothing is equipped; otherwise OnSelectUpgrade tints again with the
    // colour of the upgrade's own level.
    UpdateGraphicsColor(ColorsModel::GetColorByLevel(best));
    const UpgradeEffect selected = player ? player->selectedUpgrade : UpgradeEffect::NoEffect;
    std::shared_ptr<UpgradeData> equipped =
        selected == UpgradeEffect::NoEffect ? nullptr : UpgradesModel::GetUpgradeByEffect(selected);
    // An effect no upgrade of the list carries shows as nothing equipped.
    if (equipped)
        OnSelectUpgrade(equipped, false);
    else
        ShowNoSelection();
}

void UpgradesDialogController::ShowNoSelection() {
    // Resets the view only: the player's selectedUpgrade keeps its value.
    selectedData = nullptr;
    SetShown(noUpgradeSelectedObject, true);
    SetShown(selectedUpgradeContent, false);
}

void UpgradesDialogController::OnSelectUpgrade(const std::shared_ptr<UpgradeData>& data, bool saveGame) {
    if (!data) return ShowNoSelection();
    SetShown(noUpgradeSelectedObject, false);
    SetShown(selectedUpgradeContent, true);
    selectedData = data;
    // Raises the level in the shared object itself, so every holder of it sees 1, as do the colour
    // and the level text below.
    if (data->level == 0) data->level = 1;
    // Set before the event is raised, so handlers that read the player data find the new choice.
    if (auto player = GameModel::GetPlayerData()) player->selectedUpgrade = data->GetEffectEnum();

    const engine::Color colour = ColorsModel::GetColorByLevel(data->level);
    const auto named = data->GetCardColor();
    auto* themes = ColorThemeManager::GetInstance();
    if (auto* image = selectedUpgradeImage.get()) {
        image->sprite = selectedUpgradeGraphic;
        image->color = colour;
    }
    if (auto* t = selectedUgradeLevelText.get()) {
        t->text = std::to_string(data->level);
        t->color = themes ? themes->GetActiveColor() : colour;
    }
    if (auto* t = selectedUpgradeNameText.get()) {
        t->text = named ? named->FullName : std::string();
        t->color = colour;
    }
    if (auto* t = selectedUpgradeDescriptionText.get()) {
        t->text = data->description;
        t->color = colour;
    }
    if (auto* t = equippedText.get()) t->color = colour;
    OnUpgradeSelectedEvent.Invoke();
    UpdateGraphicsColor(colour);
    // Show passes false, because restoring the equipped upgrade changes nothing worth writing.
    if (saveGame) StorageManager::SaveGame();
}

void UpgradesDialogController::UpdateGraphicsColor(engine::Color c) {
    // Without the animator the colours stay as they are; they are not set directly.
    if (!AnimatorExecutive::GetInstance()) return;
    if (auto* t = titleText.get()) AnimatorExecutive::AnimateColor(t->gameObject(), c, COLOR_DURATION);
    if (auto* i = closeImage.get()) AnimatorExecutive::AnimateColor(i->gameObject(), c, COLOR_DURATION);
    if (auto* o = noUpgradeSelectedObject.get()) AnimatorExecutive::AnimateColor(o, c, COLOR_DURATION);
}

}  // namespace game
