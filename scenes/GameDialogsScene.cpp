// The dialogs over a game: pause (resume, restart, menu, sound and theme)
// and the card-type explanation.
#include "engine/UI.h"
#include "flow/GameManager.h"
#include "persistence/Preferences.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "ui/CardTypeDialogController.h"
#include "ui/DialogsManager.h"
#include "ui/PauseDialogController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

namespace {

// A near-opaque dim: the board stays faintly there behind a dialog.
constexpr float BACKDROP_ALPHA = 0.97f;

// Puts the controller on the frame's root and fills the fields that both dialogs share. The caller
// sets the controller's own fields on the returned pointer before it activates the root.
template <class Controller>
Controller* Dialog(const DialogFrame& frame, SceneObject* dialogs) {
    auto* dialog = frame.root->AddComponent<Controller>();
    dialog->parentWhenVisible = dialogs;
    dialog->backdrop = frame.backdrop;
    dialog->panel = frame.panel;
    return dialog;
}

// Asked for at each press rather than kept, because the dialogs are built before the game manager
// exists. Callers check for null.
GameManager* Manager() { return GameManager::GetInstance(); }

}  // namespace

// Builds the pause dialog and ties its controls to the flow. The button actions capture the
// controller, so they must not outlive it.
PauseDialogController* BuildPauseDialog(SceneObject* dialogs) {
    DialogFrame frame = MakeDialogFrame("PauseDialog", dialogs, BACKDROP_ALPHA);
    auto* pause = Dialog<PauseDialogController>(frame, dialogs);
    pause->dialogId = DialogId::PauseDialog;
    SceneObject* o = frame.panel;

    Label("Title", o, "Paused", TITLE_SIZE, {0, 560}, {1000, 140}, true);
    MakeButton(buttons::RESUME, o, "Resume", {0, 260}, {600, 170}, ButtonStyle::Primary, [pause] {
        pause->Hide(true);
        if (auto* m = Manager()) m->Resume();
    });
    // Passes true, where the game-over panel's "Play again" passes false.
    MakeButton(buttons::RESTART, o, "Restart", {0, 60}, {600, 140}, ButtonStyle::Soft, [pause] {
        pause->Hide(true);
        if (auto* m = Manager()) m->Restart(true);
    });
    // Goes on to the menu without resuming the game, unlike the button above.
    ButtonParts menu = MakeButton(buttons::MENU, o, "Menu", {0, -120}, {600, 140}, ButtonStyle::Soft, [pause] {
        pause->Hide(true);
        DialogsManager::ShowDialog(DialogId::MenuDialog, true);
    });
    pause->menuButton = menu.button;

    // The toggle starts from the current sound setting. Its listener is added after that, so
    // building the toggle does not run UpdateSound.
    ToggleParts sound = MakeToggle(buttons::SOUND, o, {-240, -340}, {460, 130}, SoundModel::soundEnabled(),
                                   "Sound on", "Sound off", ButtonStyle::Primary);
    pause->soundToggle = sound.toggle;
    // The new value is dropped here; UpdateSound is left to work out the state itself.
    sound.toggle->onValueChanged.Add([pause](bool) { pause->UpdateSound(); });
    ToggleParts theme =
        MakeToggle(buttons::THEME, o, {240, -340}, {460, 130}, true, "Light theme", "Dark theme", ButtonStyle::Primary);
    pause->colorSchemeToggle = theme.toggle;
    theme.toggle->onValueChanged.Add([pause](bool) { pause->SwitchColorTheme(); });

    // Activated last, so whatever runs on waking finds the id, the menu button and both toggles in
    // place.
    frame.root->SetActive(true);
    return pause;
}

// Builds the explanation with its level and type texts empty. They belong to whichever card is
// shown, so SetData has to run before Show, as ShowCardType in the game screen does.
CardTypeDialogController* BuildCardTypeDialog(SceneObject* dialogs) {
    DialogFrame frame = MakeDialogFrame("CardTypeDialog", dialogs, BACKDROP_ALPHA);
    auto* dialog = Dialog<CardTypeDialogController>(frame, dialogs);
    SceneObject* o = frame.panel;

    dialog->dialogDescriptionText = Label("Caption", o, "Upcoming card", BODY_SIZE, {0, 700}, {1000, 80});
    // The card spans 200 to 600 in height, which leaves it clear of the caption from 660 up and
    // the type name from 170 down.
    SceneObject* card = Node("Card", o, {0, 400}, {300, 400});
    dialog->cardBackground = AddImage(card, "rounded", engine::Color::White());
    dialog->levelText = Label("Level", card, "", 130, {0, 0}, {300, 400}, true, false);
    dialog->typeText = Label("Type", o, "", 84, {0, 110}, {1000, 120}, true, false);
    dialog->typeDescriptionText = Label("Description", o, "", BODY_SIZE, {0, -60}, {900, 220}, false, false);

    // Closing must also resume the game; hiding the dialog does not call the manager by itself.
    ButtonParts close = MakeButton(buttons::CLOSE, o, "Got it", {0, -360}, {500, 150}, ButtonStyle::Tinted, [dialog] {
        dialog->Hide(true);
        if (auto* m = Manager()) m->Resume();
    });
    FollowTheme(close.text->gameObject(), false);
    dialog->closeButtonImage = close.image;

    frame.root->SetActive(true);
    return dialog;
}

}  // namespace game
