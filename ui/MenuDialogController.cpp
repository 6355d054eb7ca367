/*
 * Paints the menu in the colour of the player's best level and passes its controls' actions on to
 * the sound, theme and game-mode code. Show runs UpdateUI each time, so a best level reached since
 * the last showing appears without any event. The theme toggle is kept in step separately, once in
 * Awake and then through the theme event; SwitchColorTheme therefore only asks for the change and
 * leaves the toggle to the handler.
 */
#include "ui/MenuDialogController.h"

#include <memory>
#include <string>

#include "cards/ColorThemeManager.h"
#include "cards/ColorsModel.h"
#include "engine/Statics.h"
#include "flow/GameManager.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "services/ConnectivityManager.h"
#include "ui/ToggleSync.h"

namespace game {

MenuDialogController* MenuDialogController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { MenuDialogController::instance = nullptr; });

// Tolerates an unset image, so a screen layout may leave out any of the tinted controls.
void Tint(const engine::Ref<engine::Image>& image, engine::Color c) {
    if (auto* i = image.get()) i->color = c;
}
}  // namespace

// There are two fallbacks: no player or no session counts as level 1, and a level that has no
// colour gives a default CardColor. Callers always get a usable value.
CardColor MenuDialogController::GetBestColor() {
    std::shared_ptr<PlayerData> player = GameModel::GetPlayerData();
    // A default session stands in for a player who never played; it is not stored.
    std::shared_ptr<GameSessionData> session = player ? player->gameSession : nullptr;
    int level = session ? session->allTimeHighestLevel : 1;
    return ColorsModel::GetCardColorByLevel(level).value_or(CardColor{});
}

void MenuDialogController::Awake() {
    DialogController::Awake();
    instance = this;
    themeToken_ =
        ColorThemeManager::OnColorThemeChangedEvent.Add([this](engine::Color c) { OnColorThemeChangedHandler(c); });
    // The theme was picked before this menu existed; start in step with it.
    SyncColorSchemeToggle(colorSchemeToggle.get());
}

// The handler captures `this`, so it is removed before the base class tears down.
void MenuDialogController::OnDestroy() {
    ColorThemeManager::OnColorThemeChangedEvent.Remove(themeToken_);
    if (instance == this) instance = nullptr;
    DialogController::OnDestroy();
}

void MenuDialogController::Show(bool animate) {
    DialogController::Show(animate);
    // The online controls follow the answer.
    if (auto* connectivity = ConnectivityManager::GetInstance()) connectivity->CheckConnection();
    UpdateUI();
}

void MenuDialogController::UpdateUI() {
    CardColor c = GetBestColor();
    engine::Color colour = c.color();
    // Here the model sets the toggle; UpdateSound copies the other way, from the toggle to the
    // model, after the player has used it.
    ShowToggleState(soundToggle.get(), SoundModel::soundEnabled());
    if (auto* t = topColorText.get()) {
        t->text = std::to_string(c.Level) + "\n" + c.FullName;
        t->color = colour;
    }
    if (auto* t = levelText.get()) t->text = std::to_string(c.Level);
    Tint(topColorImage, colour);
    if (auto* t = tutorialText.get()) t->color = colour;
    Tint(soundToggleImage, colour);
    Tint(upgradesImage, colour);
    Tint(leaderboardImage, colour);
    Tint(timeTrialImage, colour);
    Tint(challengesImage, colour);
    Tint(rateImage, colour);
    // This toggle's image has no scene setting of its own and is looked up on the toggle's object;
    // either may be missing.
    if (auto* toggle = colorSchemeToggle.get())
        if (auto* image = toggle->GetComponent<engine::Image>()) image->color = colour;
}

void MenuDialogController::OnColorThemeChangedHandler(engine::Color) { SyncColorSchemeToggle(colorSchemeToggle.get()); }

void MenuDialogController::SwitchColorTheme() {
    if (auto* themes = ColorThemeManager::GetInstance()) themes->SwitchTheme();
}

void MenuDialogController::UpdateSound() {
    if (auto* toggle = soundToggle.get()) SoundModel::SetSoundEnabled(toggle->isOn());
}

void MenuDialogController::StartTutorial() {
    // The mode is stored before PreGame runs, so whatever PreGame reads from GameModel is already
    // the tutorial's.
    GameModel::SetGameModeData(std::make_shared<TutorialGameMode>());
    Hide(true);
    if (auto* manager = GameManager::GetInstance()) manager->PreGame();
}

}  // namespace game
