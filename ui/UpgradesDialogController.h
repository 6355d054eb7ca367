#pragma once
// The upgrades dialog: the list of upgrades, locked until the player's best
// level ever reaches theirs, and a panel describing the equipped one. Tapping
// an unlocked upgrade equips it for the coming games and saves the choice.
#include <memory>

#include "engine/Event.h"
#include "engine/UI.h"
#include "progression/UpgradeData.h"
#include "ui/DialogController.h"

namespace game {

class UpgradesDialogController : public DialogController {
public:
    static UpgradesDialogController* instance;
    static UpgradesDialogController* GetInstance() { return instance; }
    // Raised after every equip: the items redraw.
    static engine::Event<> OnUpgradeSelectedEvent;

    // --- scene settings ---
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Image> closeImage;
    engine::ObjectRef noUpgradeSelectedObject;
    engine::ObjectRef selectedUpgradeContent;
    std::string selectedUpgradeGraphic = "rounded";
    engine::Ref<engine::Image> selectedUpgradeImage;
    engine::Ref<engine::Text> equippedText;
    engine::Ref<engine::Text> selectedUgradeLevelText;
    engine::Ref<engine::Text> selectedUpgradeNameText;
    engine::Ref<engine::Text> selectedUpgradeDescriptionText;

    bool upgradesLoaded = false;
    std::shared_ptr<UpgradeData> selectedData;

    UpgradesDialogController() { dialogId = DialogId::UpgradesDialog; }

    using DialogController::Show;
    void Show(bool animate) override;
    // Equips `data` (in memory) and shows it; `saveGame` writes the choice to
    // the saved game at once.
    void OnSelectUpgrade(const std::shared_ptr<UpgradeData>& data, bool saveGame);
    // The title, the close button and the no-selection hint glide to `c`.
    void UpdateGraphicsColor(engine::Color c);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowNoSelection();
};

}  // namespace game
