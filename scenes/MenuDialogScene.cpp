// The menu: the title, the best colour as a card with its name, play, the
// tutorial, sound and theme switches, and the upgrades and leaderboard
// entries.
#include "engine/UI.h"
#include "flow/GameManager.h"
#include "persistence/Preferences.h"
#include "scenes/LeaderboardDialogScene.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "scenes/UpgradesDialogScene.h"
#include "ui/MenuDialogController.h"
#include "ui/PlayButtonController.h"
#include "ui/VersionTextController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

MenuDialogController* BuildMenuDialog(SceneObject* dialogs) {
    // An opaque backdrop (it catches taps meant for the board) that stands
    // from the first frame of the pop-in, while only the panel scales.
    DialogFrame frame = MakeDialogFrame("MenuDialog", dialogs, 1.0f);
    auto* menu = frame.root->AddComponent<MenuDialogController>();
    menu->dialogId = DialogId::MenuDialog;
    menu->parentWhenVisible = dialogs;
    menu->backdrop = frame.backdrop;
    menu->panel = frame.panel;
    SceneObject* o = frame.panel;

    Label("Title", o, "Dyeworks", TITLE_SIZE, {0, 760}, {1000, 140}, true);
    Label("BestCaption", o, "Best colour", BODY_SIZE, {0, 610}, {800, 70});

    SceneObject* card = Node("BestCard", o, {0, 370}, {300, 400});
    menu->topColorImage = AddImage(card, "rounded", engine::Color::White());
    engine::Text* level = Label("Level", card, "", 130, {0, 0}, {300, 400}, true, false);
    FollowTheme(level->gameObject(), false);
    menu->levelText = level;
    menu->topColorText = Label("BestColor", o, "", HEADING_SIZE, {0, 70}, {1000, 170}, true, false);

    ButtonParts play = MakeButton(buttons::PLAY, o, "Play", {0, -140}, {600, 170}, ButtonStyle::Primary, nullptr);
    play.text->fontSize = 72;
    auto* pulse = play.object->AddComponent<PlayButtonController>();
    pulse->animatingTarget = play.object;
    pulse->action = [menu] {
        menu->Hide(true);
        if (auto* manager = GameManager::GetInstance()) manager->StartFromMenu();
    };

    // The menu colours this caption with the best colour, so only the wash follows the theme.
    ButtonParts tutorial = MakeButton(buttons::TUTORIAL, o, "How to play", {0, -330}, {600, 130},
                                      ButtonStyle::Tinted, [menu] { menu->StartTutorial(); });
    FollowTheme(tutorial.object, true, 0.08f);
    menu->tutorialText = tutorial.text;

    ToggleParts sound = MakeToggle(buttons::SOUND, o, {-240, -500}, {460, 130}, SoundModel::soundEnabled(),
                                   "Sound on", "Sound off", ButtonStyle::Tinted);
    menu->soundToggle = sound.toggle;
    menu->soundToggleImage = sound.image;
    sound.toggle->onValueChanged.Add([menu](bool) { menu->UpdateSound(); });

    ToggleParts theme = MakeToggle(buttons::THEME, o, {240, -500}, {460, 130}, true, "Light", "Dark",
                                   ButtonStyle::Tinted);
    menu->colorSchemeToggle = theme.toggle;
    theme.toggle->onValueChanged.Add([menu](bool) { menu->SwitchColorTheme(); });

    menu->upgradesImage = BuildUpgradesEntry(o, menu, {-240, -660}, {460, 120});
    menu->leaderboardImage = BuildLeaderboardEntry(o, menu, {240, -660}, {460, 120});

    SceneObject* version = Node("Version", o, {0, -880}, {1000, 60});
    auto* versionText = version->AddComponent<engine::Text>();
    versionText->fontSize = SMALL_SIZE;
    FollowTheme(version, true, 0.5f);
    version->AddComponent<VersionTextController>();

    frame.root->SetActive(true);
    return menu;
}

}  // namespace game
