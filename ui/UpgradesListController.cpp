/*
 * Fills a scroll container with items bound to the upgrades from UpgradesModel. UpdateList fetches
 * the list, has ClearContent remove the old items, creates and binds the new ones, then fits the
 * content to them.
 */
#include "ui/UpgradesListController.h"

#include "engine/Statics.h"
#include "progression/UpgradesModel.h"
#include "ui/UpgradeItemController.h"

namespace game {

UpgradesListController* UpgradesListController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { UpgradesListController::instance = nullptr; });
}

void UpgradesListController::Awake() { instance = this; }

void UpgradesListController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UpgradesListController::UpdateList() {
    upgradesList = UpgradesModel::GetList();
    itemControllersList.clear();
    ClearContent();
    engine::SceneObject* content = target.get();
    // By now the upgrades are stored and the controllers cleared, so this exit leaves upgradesList
    // filled and itemControllersList empty.
    if (!content || !itemRenderer) return;
    for (const auto& upgrade : upgradesList) {
        engine::SceneObject* item = itemRenderer(content);
        if (!item) continue;
        item->localScale = {1, 1, 1};
        item->positionZ = 0;
        auto* controller = item->GetComponent<UpgradeItemController>();
        // Skipped items make itemControllersList shorter than upgradesList, so an index in one
        // need not match the other.
        if (!controller) continue;
        // The first item supplies the width if none is set; later items and rebuilds keep it.
        if (itemSize.x == 0) itemSize.x = item->rectSize().x;
        controller->SetData(upgrade);
        itemControllersList.emplace_back(controller);
    }
    FitContentToLayout();
}

void UpgradesListController::ClearContent() {
    engine::SceneObject* content = target.get();
    if (!content) return;
    // Collected first because detaching an item changes the children being walked.
    std::vector<engine::SceneObject*> items;
    for (auto& child : content->children())
        if (child->GetComponent<UpgradeItemController>()) items.push_back(child.get());
    // Detached at once, so a list rebuilt in the same frame is laid out alone.
    for (engine::SceneObject* item : items) {
        item->SetActive(false);
        item->SetParent(nullptr);
        engine::SceneObject::Destroy(item);
    }
}

}  // namespace game
