#pragma once
// The upgrades dialog, its list items, and the menu's entry that opens it.
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class MenuDialogController;
class UpgradesDialogController;

// Built under `dialogs` (the cover shown dialogs sit under), hidden.
UpgradesDialogController* BuildUpgradesDialog(engine::SceneObject* dialogs);
// One upgrade's row: the card (frame, or solid when equipped) with its
// level, and the colour's name beside it; the whole row is the button.
engine::SceneObject* BuildUpgradeItem(engine::SceneObject* parent);
// The menu's button that swaps the menu for the upgrades dialog; its picture
// is returned so the menu can colour it.
engine::Image* BuildUpgradesEntry(engine::SceneObject* menuPanel, MenuDialogController* menu,
                                  engine::Vector2 position, engine::Vector2 size);

}  // namespace game
