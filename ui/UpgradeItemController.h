#pragma once
// One upgrade in the upgrades list, in one of three looks: locked (grey, a
// question mark, not tappable), available (its level's colour) and equipped.
// Every item redraws when any upgrade is equipped, so exactly the items of
// the equipped effect show as equipped.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/UI.h"
#include "progression/UpgradeData.h"

namespace game {

class UpgradeItemController : public engine::Component {
public:
    static constexpr const char* LOCKED_COLOR = "666666FF";

    // --- scene settings ---
    std::string availableSprite = "rounded";
    std::string lockedSprite = "rounded";
    std::string activeSprite = "rounded";
    engine::Ref<engine::Image> backgroundImage;
    // What the player taps; empty: the button on the background's object.
    engine::Ref<engine::Button> button;
    // A theme-coloured inset over the background that turns it into a frame
    // in the locked and available looks; hidden when equipped, so the
    // equipped card reads as a solid card.
    engine::ObjectRef inset;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> nameText;

    std::shared_ptr<UpgradeData> data;
    UpgradeItemStatus status = UpgradeItemStatus::Locked;

    // Shows the upgrade; an equipped one also fills the dialog's panel.
    void SetData(std::shared_ptr<UpgradeData> value);
    // The item's button: equip this upgrade and save.
    void OnButtonHandler();
    void UpdateUI();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken selectedToken_ = 0;
};

}  // namespace game
