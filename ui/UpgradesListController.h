#pragma once
// The upgrades list: one item per upgrade of the list, in list order, in a
// scroll container.
#include <memory>
#include <vector>

#include "progression/UpgradeData.h"
#include "ui/ScrollContainer.h"

namespace game {

class UpgradeItemController;

class UpgradesListController : public ScrollContainer {
public:
    static UpgradesListController* instance;
    static UpgradesListController* GetInstance() { return instance; }

    std::vector<std::shared_ptr<UpgradeData>> upgradesList;
    std::vector<engine::Ref<UpgradeItemController>> itemControllersList;

    // Builds the items afresh from the upgrade list.
    void UpdateList();
    // Removes every upgrade item from the content.
    void ClearContent();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
