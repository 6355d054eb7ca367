// The menu: the title, the best colour as a card with its name, play, the
// time trial and the challenges, the tutorial, the rating, sound and theme
// switches, and the upgrades and leaderboard entries.
#include "engine/UI.h"
#include "flow/GameManager.h"
#include "flow/ModeGames.h"
#include "persistence/Preferences.h"
#include "scenes/LeaderboardDialogScene.h"
#include "scenes/ModeParts.h"
#include "scenes/ScreenParts.h"
#include "scenes/UiKit.h"
#include "scenes/UpgradesDialogScene.h"
#include "services/ConnectivityObjectController.h"
#include "ui/DialogsManager.h"
#include "ui/MenuDialogController.h"
#include "ui/DialogId.h"
#include "ui/PlayButtonController.h"
#include "ui/RatingButtonController.h"
#include "ui/VersionTextController.h"

namespace game {

using engine::SceneObject;
using namespace uikit;

namespace {
// The store page a rating opens.
constexpr const char* APP_ID = "com.dyeworks.game";
// The two columns of the smaller entries, and their size.
constexpr float LEFT_X = -240, RIGHT_X = 240;
constexpr engine::Vector2 ENTRY_SIZE{460, 120};

// A smaller entry in the best colour, its caption in the theme's colour.
ButtonParts Entry(const char* name, SceneObject* panel, const char* caption, engine::Vector2 position,
                  std::function<void()> action) {
    ButtonParts entry = MakeButton(name, panel, caption, position, ENTRY_SIZE, ButtonStyle::Tinted, std::move(action));
    entry.text->fontSize = BODY_SIZE;
    FollowTheme(entry.text->gameObject(), false);
    return entry;
}
}  // namespace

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

    ButtonParts play = MakeButton(buttons::PLAY, o, "Play", {0, -130}, {600, 150}, ButtonStyle::Primary, nullptr);
    play.text->fontSize = 72;
    auto* pulse = play.object->AddComponent<PlayButtonController>();
    pulse->animatingTarget = play.object;
    pulse->action = [menu] {
        menu->Hide(true);
        if (auto* manager = GameManager::GetInstance()) manager->StartFromMenu();
    };

    menu->timeTrialImage = Entry(modebuttons::TIME_TRIAL, o, "Time trial", {LEFT_X, -290}, [menu] {
                               menu->Hide(true);
                               if (!ModeGames::PlayTimeTrial()) menu->Show(true);
                           }).image;
    menu->challengesImage = Entry(modebuttons::CHALLENGES, o, "Challenges", {RIGHT_X, -290}, [menu] {
                                menu->Hide(true);
                                DialogsManager::ShowDialog(DialogId::ChallengesDialog, true);
                            }).image;

    // The menu colours this caption with the best colour, so only the wash follows the theme.
    ButtonParts tutorial = MakeButton(buttons::TUTORIAL, o, "How to play", {LEFT_X, -430}, ENTRY_SIZE,
                                      ButtonStyle::Tinted, [menu] { menu->StartTutorial(); });
    tutorial.text->fontSize = BODY_SIZE;
    FollowTheme(tutorial.object, true, 0.08f);
    menu->tutorialText = tutorial.text;

    // A plain button the rating controller answers; offline it greys out.
    ButtonParts rate = Entry(modebuttons::RATE, o, "Rate", {RIGHT_X, -430}, nullptr);
    rate.object->SetActive(false);
    rate.object->AddComponent<RatingButtonController>()->AppID = APP_ID;
    rate.object->AddComponent<ConnectivityObjectController>();
    rate.object->SetActive(true);
    menu->rateImage = rate.image;

    ToggleParts sound = MakeToggle(buttons::SOUND, o, {LEFT_X, -570}, ENTRY_SIZE, SoundModel::soundEnabled(),
                                   "Sound on", "Sound off", ButtonStyle::Tinted);
    menu->soundToggle = sound.toggle;
    menu->soundToggleImage = sound.image;
    sound.toggle->onValueChanged.Add([menu](bool) { menu->UpdateSound(); });

    ToggleParts theme = MakeToggle(buttons::THEME, o, {RIGHT_X, -570}, ENTRY_SIZE, true, "Light theme", "Dark theme",
                                   ButtonStyle::Tinted);
    menu->colorSchemeToggle = theme.toggle;
    theme.toggle->onValueChanged.Add([menu](bool) { menu->SwitchColorTheme(); });

    menu->upgradesImage = BuildUpgradesEntry(o, menu, {LEFT_X, -710}, ENTRY_SIZE);
    menu->leaderboardImage = BuildLeaderboardEntry(o, menu, {RIGHT_X, -710}, ENTRY_SIZE);

    SceneObject* version = Node("Version", o, {0, -880}, {1000, 60});
    auto* versionText = version->AddComponent<engine::Text>();
    versionText->fontSize = SMALL_SIZE;
    FollowTheme(version, true, 0.5f);
    version->AddComponent<VersionTextController>();

    frame.root->SetActive(true);
    return menu;
}

}  // namespace game
