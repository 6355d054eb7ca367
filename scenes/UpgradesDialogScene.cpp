/*
 * Lays out the upgrades dialog, the rows of its list and the menu button leading to it, and hands
 * the parts to their controllers through public fields. Texts that depend on the player's upgrades
 * start empty. The rows are not made with the dialog: the list controller receives the row builder
 * as a function. The menu entry and the Back button mirror each other, each hiding its own dialog
 * before asking DialogsManager for the other.
 */
#include "scenes/UpgradesDialogScene.h"

#include "engine/Layout.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "ui/DialogInputGuard.h"
#include "ui/DialogsManager.h"
#include "ui/MenuDialogController.h"
#include "ui/UpgradeItemController.h"
#include "ui/UpgradesDialogController.h"
#include "ui/UpgradesListController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

namespace {

// Opaque: the list reads best with nothing of the board behind it.
constexpr float BACKDROP_ALPHA = 1.0f;
// Rows are 40 narrower than this, matching the column's padding of 20 on each side.
constexpr float LIST_WIDTH = 940;
// With the column at its top, five rows fit whole: 20 of padding, then 180 per row with its
// spacing. The sixth starts at 920 and is cut off at 1040, which hints that the list scrolls.
constexpr float LIST_HEIGHT = 1040;
constexpr float ITEM_HEIGHT = 170;
constexpr float CARD_SIZE = 150;
constexpr float FRAME_WIDTH = 10;

void LeftAligned(engine::Text* t) { t->alignment = engine::TextAnchor::MiddleLeft; }

}  // namespace

SceneObject* BuildUpgradeItem(SceneObject* parent) {
    // The position is left at zero because the column's layout group places the row.
    SceneObject* row = Node("UpgradeItem", parent, {0, 0}, {LIST_WIDTH - 40, ITEM_HEIGHT});
    // Invisible, but it takes the taps anywhere on the row.
    AddImage(row, "", engine::Color{1, 1, 1, 0}, true);
    auto* button = row->AddComponent<engine::Button>();
    auto* item = row->AddComponent<UpgradeItemController>();
    item->button = button;

    // Positions count from the row's middle. Here -450 + 75 + 10 gives -365, so the card starts 10
    // inside the row's left edge.
    const float cardX = -(LIST_WIDTH - 40) / 2 + CARD_SIZE / 2 + 10;
    SceneObject* card = Node("Card", row, {cardX, 0}, {CARD_SIZE, CARD_SIZE});
    item->backgroundImage = AddImage(card, "rounded", engine::Color::White());
    // The inset covers all but a rim of 10, so the card's own colour shows as a frame. Hiding the
    // inset turns the card solid, which is why the item keeps a pointer to it.
    SceneObject* inset = Node("Inset", card, {0, 0}, {CARD_SIZE - 2 * FRAME_WIDTH, CARD_SIZE - 2 * FRAME_WIDTH});
    AddImage(inset, "rounded", engine::Color::White());
    FollowTheme(inset, false);
    item->inset = inset;
    // Added after the inset so that the number is drawn over it.
    item->levelText = Label("Level", card, "", 64, {0, 0}, {CARD_SIZE, CARD_SIZE}, true, false);

    // The name starts at -250, which is 40 past the card, and takes the remaining 700 up to the
    // row's right edge at 450. A label is placed by its middle, hence the half width added below.
    const float nameX = cardX + CARD_SIZE / 2 + 40;
    const float nameWidth = (LIST_WIDTH - 40) / 2 - nameX;
    engine::Text* name = Label("Name", row, "", HEADING_SIZE, {nameX + nameWidth / 2, 0}, {nameWidth, ITEM_HEIGHT},
                               true, false);
    LeftAligned(name);
    item->nameText = name;

    DialogInputGuard::Bind(button, [item] { item->OnButtonHandler(); });
    return row;
}

UpgradesDialogController* BuildUpgradesDialog(SceneObject* dialogs) {
    DialogFrame frame = MakeDialogFrame("UpgradesDialog", dialogs, BACKDROP_ALPHA);
    auto* dialog = frame.root->AddComponent<UpgradesDialogController>();
    dialog->parentWhenVisible = dialogs;
    dialog->backdrop = frame.backdrop;
    dialog->panel = frame.panel;
    SceneObject* o = frame.panel;

    dialog->titleText = Label("Title", o, "Upgrades", TITLE_SIZE, {0, 800}, {1000, 140}, true, false);

    // What is equipped, or a hint when nothing is.
    dialog->noUpgradeSelectedObject =
        Label("NoUpgrade", o, "Reach new colours to unlock upgrades,\nthen tap one to equip it", BODY_SIZE,
              {0, 500}, {960, 300}, false, false)
            ->gameObject();
    // This has the same centre as the hint, so the two would overlap if both showed. The dialog
    // gets both pointers to switch between them.
    SceneObject* selected = Node("Selected", o, {0, 500}, {960, 340});
    dialog->selectedUpgradeContent = selected;
    // The card ends at -250 and the texts beside it start at -180, since they are 640 wide and
    // centred at 140.
    SceneObject* card = Node("Card", selected, {-360, 0}, {220, 290});
    dialog->selectedUpgradeImage = AddImage(card, "rounded", engine::Color::White());
    dialog->selectedUgradeLevelText = Label("Level", card, "", 100, {0, 0}, {220, 290}, true, false);
    engine::Text* equipped = Label("Equipped", selected, "Equipped", SMALL_SIZE, {140, 130}, {640, 60}, true, false);
    LeftAligned(equipped);
    dialog->equippedText = equipped;
    engine::Text* name = Label("Name", selected, "", HEADING_SIZE, {140, 65}, {640, 80}, true, false);
    LeftAligned(name);
    dialog->selectedUpgradeNameText = name;
    engine::Text* description = Label("Description", selected, "", BODY_SIZE, {140, -75}, {640, 190}, false, false);
    // A short description then begins right under the name instead of floating in the middle of
    // its tall box.
    description->alignment = engine::TextAnchor::UpperLeft;
    dialog->selectedUpgradeDescriptionText = description;

    // The list: a masked window over a column of items taller than it.
    SceneObject* window = Node("UpgradesList", o, {0, -250}, {LIST_WIDTH, LIST_HEIGHT});
    // The window takes the pointer itself, so the gaps between rows and the space below them
    // respond too.
    AddImage(window, "", engine::Color::White(), true);
    FollowTheme(window, true, 0.05f);
    window->AddComponent<engine::Mask>();
    SceneObject* content = SceneObject::Create("Content", window);
    // Anchored to the middle of the window's top edge, so the content's offset is measured from
    // there.
    content->anchorMin = content->anchorMax = {0.5f, 1};
    // Centred: the layout group places its children from its middle.
    content->pivot = {0.5f, 0.5f};
    // The height starts at zero because there are no rows yet.
    content->sizeDelta = {LIST_WIDTH, 0};
    auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 10;
    column->padding = {20, 20, 20, 20};
    auto* list = window->AddComponent<UpgradesListController>();
    list->horizontalDrag = false;
    list->verticalDrag = true;
    list->target = content;
    list->itemRenderer = BuildUpgradeItem;
    list->wheelStep = ITEM_HEIGHT;

    // The handler captures the controller pointer by value, because the local frame is gone by the
    // time it runs.
    ButtonParts close = MakeButton(buttons::CLOSE, o, "Back", {0, -880}, {500, 130}, ButtonStyle::Tinted, [dialog] {
        dialog->Hide(true);
        DialogsManager::ShowDialog(DialogId::MenuDialog, true);
    });
    // The Tinted style leaves both colours open: the caption gets its colour here, and the picture
    // goes to the dialog.
    FollowTheme(close.text->gameObject(), false);
    dialog->closeImage = close.image;

    // Switched on only now that the controller has all its parts, so it cannot start with a null
    // one.
    frame.root->SetActive(true);
    return dialog;
}

engine::Image* BuildUpgradesEntry(SceneObject* menuPanel, MenuDialogController* menu, engine::Vector2 position,
                                  engine::Vector2 size) {
    ButtonParts entry =
        MakeButton(buttons::UPGRADES, menuPanel, "Upgrades", position, size, ButtonStyle::Tinted, [menu] {
            menu->Hide(true);
            DialogsManager::ShowDialog(DialogId::UpgradesDialog, true);
        });
    // MakeButton always uses BUTTON_SIZE, so the smaller size has to be set afterwards.
    entry.text->fontSize = BODY_SIZE;
    FollowTheme(entry.text->gameObject(), false);
    // The picture is still white at this point and stays so until the caller colours it.
    return entry.image;
}

}  // namespace game
