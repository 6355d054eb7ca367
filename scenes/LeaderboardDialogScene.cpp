/*
 * Builds the leaderboard's objects in code and hands their parts to the controllers that run them.
 * The list, its rows and the alert are created inactive, given their components and fields, and
 * switched on last, so their controllers are complete by the time they become active. The menu
 * entry reaches the dialog only by its id through DialogsManager, while the posting row shares its
 * field and button with the game-over controller. Positions are offsets from the parent's middle
 * unless TopEdge() places the object.
 */
#include "scenes/LeaderboardDialogScene.h"

#include "engine/Layout.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "ui/DialogsManager.h"
#include "ui/GameOverClassicDialogController.h"
#include "ui/LeaderboardContentController.h"
#include "ui/LeaderboardDialogController.h"
#include "ui/LeaderboardItemController.h"
#include "ui/LeaderboardListController.h"
#include "ui/MenuDialogController.h"
#include "ui/MessageAlertController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

namespace {

constexpr float BACKDROP_ALPHA = 0.97f;
constexpr engine::Vector2 LIST_SIZE{960, 1240};
// With the spacing a row takes 110 + 14 = 124 units, so the list's height of 1240 holds ten of
// them. Change the three numbers together to keep whole rows in view.
constexpr float ROW_HEIGHT = 110;
constexpr float ROW_SPACING = 14;

// Anchored along the parent's top edge, spanning its width.
void TopEdge(SceneObject* o, float height) {
    // Both anchors sit at y = 1, so sizeDelta.y is the plain height. In x they span 0 to 1, so a
    // sizeDelta.x of 0 means exactly the parent's width.
    o->SetAnchors({0, 1}, {1, 1});
    // The pivot on the top edge makes a change of height grow the object downwards and leaves its
    // top in place.
    o->pivot = {0.5f, 1};
    o->sizeDelta = {0, height};
    o->anchoredPosition = {0, 0};
}

// Serves both as the list's factory for rows and as the maker of its measuring template, so a
// change of the row's look or height reaches both.
LeaderboardItemController* BuildRow(SceneObject* parent) {
    SceneObject* row = SceneObject::Create("LeaderboardRow", parent);
    row->SetActive(false);
    TopEdge(row, ROW_HEIGHT);
    AddImage(row, "rounded", engine::Color::White());
    FollowTheme(row, true, 0.06f);
    auto* item = row->AddComponent<LeaderboardItemController>();
    // The name spans -460 to 60 and the level 80 to 460. That leaves 20 units between them and 20
    // at either end of the 960 wide row.
    engine::Text* name = Label("Name", row, "", BODY_SIZE, {-200, 0}, {520, ROW_HEIGHT}, false, false);
    name->alignment = engine::TextAnchor::MiddleLeft;
    engine::Text* level = Label("Level", row, "", SMALL_SIZE, {270, 0}, {380, ROW_HEIGHT}, false, false);
    level->alignment = engine::TextAnchor::MiddleRight;
    item->nameText = name;
    item->levelText = level;
    row->SetActive(true);
    return item;
}

LeaderboardListController* BuildList(SceneObject* panel) {
    // The list takes the height of the area it sits in when it starts.
    SceneObject* area = Node("ListArea", panel, {0, 0}, LIST_SIZE);
    SceneObject* o = SceneObject::Create("LeaderboardList", area);
    // Stays inactive until the layout, content, factory and template are all set, because the list
    // reads its surroundings when it starts.
    o->SetActive(false);
    TopEdge(o, LIST_SIZE.y);
    // Catches drags between the rows, and clips the rows to the area.
    AddImage(o, "", engine::Color::Clear(), true);
    o->AddComponent<engine::Mask>()->showMaskGraphic = false;

    SceneObject* content = SceneObject::Create("Content", o);
    TopEdge(content, 0);
    auto* group = content->AddComponent<engine::VerticalLayoutGroup>();
    group->spacing = ROW_SPACING;
    // Holds the spacing only: the list places its rows itself.
    group->SetEnabled(false);

    auto* list = o->AddComponent<LeaderboardListController>();
    list->layout = ListLayoutType::Vertical;
    list->targetContent = content;
    list->makeItem = BuildRow;
    // The measuring template: kept aside, never shown.
    SceneObject* templates = SceneObject::Create("Templates", o);
    // BuildRow() switches its row on before returning it, so it is this inactive parent that keeps
    // the template off the screen.
    templates->SetActive(false);
    list->itemRenderer = BuildRow(templates);
    o->SetActive(true);
    return list;
}

}  // namespace

LeaderboardDialogController* BuildLeaderboardDialog(SceneObject* dialogs) {
    DialogFrame frame = MakeDialogFrame("LeaderboardDialog", dialogs, BACKDROP_ALPHA);
    auto* dialog = frame.root->AddComponent<LeaderboardDialogController>();
    dialog->dialogId = DialogId::LeaderboardDialog;
    dialog->parentWhenVisible = dialogs;
    dialog->backdrop = frame.backdrop;
    dialog->panel = frame.panel;
    SceneObject* o = frame.panel;

    dialog->titleText = Label("Title", o, "Leaderboard", TITLE_SIZE, {0, 760}, {1000, 140}, true, false);
    // The area reaches from 620 to -620, clear of the title, which ends at 690, and of the close
    // button, which begins at -715.
    BuildList(o);
    ButtonParts close = MakeButton(buttons::LEADERBOARD_CLOSE, o, "Close", {0, -790}, {500, 150},
                                   ButtonStyle::Tinted, [dialog] { dialog->HideFromInput(true); });
    FollowTheme(close.text->gameObject(), false);
    dialog->closeButtonImage = close.image;

    frame.root->SetActive(true);
    return dialog;
}

MessageAlertController* BuildMessageAlert(SceneObject* canvas) {
    SceneObject* o = Cover("MessageAlert", canvas);
    o->SetActive(false);
    // Made before the plate so that it lies beneath it: the dimming takes the taps meant for the
    // screen below, while the OK button on the plate still gets its own.
    SceneObject* dim = Cover("Dim", o);
    AddImage(dim, "", engine::Color{0, 0, 0, 0.45f}, true);
    SceneObject* plate = Node("Plate", o, {0, 0}, {900, 560});
    AddImage(plate, "rounded", engine::Color::White());
    FollowTheme(plate, false);
    auto* alert = o->AddComponent<MessageAlertController>();
    alert->descriptionText = Label("Message", plate, "", BODY_SIZE, {0, 80}, {800, 300});
    MakeButton(buttons::ALERT_OK, plate, "OK", {0, -170}, {360, 130}, ButtonStyle::Primary,
               [alert] { alert->Hide(false); });
    o->SetActive(true);
    // Comes after the activation, so the alert has been active with its fields set before it is
    // put away, and the caller receives it hidden.
    alert->HideInstant();
    return alert;
}

engine::Image* BuildLeaderboardEntry(SceneObject* menuPanel, MenuDialogController* menu, engine::Vector2 position,
                                     engine::Vector2 size) {
    ButtonParts entry = MakeButton(buttons::LEADERBOARD, menuPanel, "Leaderboard", position, size,
                                   ButtonStyle::Tinted, [menu] {
                                       // The menu goes first, then the dialog is looked up by id
                                       // at the moment of the tap, so it need not exist yet when
                                       // this button is built.
                                       menu->Hide(true);
                                       DialogsManager::ShowDialog(DialogId::LeaderboardDialog, true);
                                   });
    // Same caption size and theme colour as the entries MenuDialogScene.cpp makes with Entry();
    // keep the two alike, as they stand in the same columns.
    entry.text->fontSize = BODY_SIZE;
    FollowTheme(entry.text->gameObject(), false);
    return entry.image;
}

LeaderboardContentController* BuildLeaderboardPosting(SceneObject* panel, float y,
                                                      GameOverClassicDialogController* gameOver) {
    SceneObject* row = Node("LeaderboardPosting", panel, {0, y}, {900, 130});
    // The field shakes about its holder's middle.
    SceneObject* holder = Node("NameHolder", row, {-130, 0}, {620, 120});
    SceneObject* field = Node(LEADERBOARD_NAME_INPUT, holder, {0, 0}, {620, 120});
    AddImage(field, "rounded", engine::Color::White(), true);
    FollowTheme(field, true, 0.08f);
    engine::Text* text = Label("Text", field, "", BODY_SIZE, {0, 0}, {580, 120});
    // Shows markup typed into a name as plain characters instead of applying it.
    text->richText = false;
    engine::Text* hint = Label("Placeholder", field, "Your name", BODY_SIZE, {0, 0}, {580, 120});
    FollowTheme(hint->gameObject(), true, 0.4f);
    auto* input = field->AddComponent<engine::InputField>();
    input->textComponent = text;
    input->placeholder = hint->gameObject();
    // Takes the limit from the posting controller, so the field and the sending side cannot drift
    // apart.
    input->characterLimit = LeaderboardContentController::MAXIMUM_SENT_NAME_LENGTH;

    auto* content = row->AddComponent<LeaderboardContentController>();
    // The controller sits on the row that also holds this button, so the captured pointer lasts as
    // long as the button does.
    ButtonParts submit = MakeButton(buttons::SUBMIT_SCORE, row, "Post", {320, 0}, {240, 120}, ButtonStyle::Primary,
                                    [content] { content->AddItemToLeaderboard(); });
    content->leaderboardInput = input;
    content->submitButton = submit.button;
    // The game-over controller is optional. It gets the field's scene object, whereas the posting
    // controller gets the InputField component on it.
    if (gameOver) {
        gameOver->leaderboardInput = field;
        gameOver->submitButton = submit.button;
    }
    return content;
}

}  // namespace game
