/*
 * Draws one upgrade as locked, available or equipped, working out the status again from the data
 * on each redraw. A tap goes to the dialog, whose selection event makes each listening item call
 * UpdateUI, so the item that loses its equipped state is repainted too.
 */
#include "ui/UpgradeItemController.h"

#include "cards/ColorThemeManager.h"
#include "cards/ColorsUtils.h"
#include "ui/UpgradesDialogController.h"

namespace game {

void UpgradeItemController::Awake() {
    selectedToken_ = UpgradesDialogController::OnUpgradeSelectedEvent.Add([this] { UpdateUI(); });
}

void UpgradeItemController::OnDestroy() { UpgradesDialogController::OnUpgradeSelectedEvent.Remove(selectedToken_); }

void UpgradeItemController::SetData(std::shared_ptr<UpgradeData> value) {
    data = std::move(value);
    UpdateUI();
    // Relies on the status UpdateUI has just set, so the redraw must come first. Null data skips
    // both steps and leaves the earlier look and status in place.
    if (data && status == UpgradeItemStatus::Active)
        if (auto* dialog = UpgradesDialogController::GetInstance()) dialog->OnSelectUpgrade(data, false);
}

void UpgradeItemController::OnButtonHandler() {
    // An equipped item passes this test, so tapping it selects it again.
    if (!data || status == UpgradeItemStatus::Locked) return;
    if (auto* dialog = UpgradesDialogController::GetInstance()) dialog->OnSelectUpgrade(data, true);
    UpdateUI();
}

void UpgradeItemController::UpdateUI() {
    if (!data) return;
    auto* background = backgroundImage.get();
    engine::Button* tap = button.get();
    if (!tap && background) tap = background->GetComponent<engine::Button>();
    const auto colour = data->GetCardColor();
    // A level without a card colour still gets drawn, with the invalid colour and an empty name.
    const engine::Color levelColour = colour ? colour->color() : ColorsUtils::INVALID_COLOR;
    const std::string name = colour ? colour->FullName : std::string();
    auto paint = [&](const std::string& sprite, engine::Color bg, const std::string& level, engine::Color levelInk,
                     const std::string& caption, engine::Color nameInk, bool tappable) {
        if (tap) tap->interactable = tappable;
        // Reads the status through the capture, so each branch below must assign it before calling
        // paint, or the inset would follow the previous look.
        if (auto* frame = inset.get()) frame->SetActive(status != UpgradeItemStatus::Active);
        if (background) {
            background->sprite = sprite;
            background->color = bg;
        }
        if (auto* t = levelText.get()) {
            t->text = level;
            t->color = levelInk;
        }
        if (auto* t = nameText.get()) {
            t->text = caption;
            t->color = nameInk;
        }
    };
    const std::string level = std::to_string(data->level);
    // Tested before the lock, so an active upgrade shows as equipped whatever IsUnlocked returns.
    if (data->isActive()) {
        status = UpgradeItemStatus::Active;
        auto* themes = ColorThemeManager::GetInstance();
        // The background is filled with the level's colour, so the level number on it takes the
        // theme's colour to stand out.
        paint(activeSprite, levelColour, level, themes ? themes->GetActiveColor() : levelColour, name, levelColour,
              true);
    } else if (!data->IsUnlocked()) {
        status = UpgradeItemStatus::Locked;
        const engine::Color grey = ColorsUtils::HexToColor(LOCKED_COLOR);
        paint(lockedSprite, grey, "?", grey, "", grey, false);
    } else {
        status = UpgradeItemStatus::Available;
        paint(availableSprite, levelColour, level, levelColour, name, levelColour, true);
    }
}

}  // namespace game
