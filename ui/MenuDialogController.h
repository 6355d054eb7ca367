#pragma once
// The menu: the player's best colour with its level, play, the time trial
// and the challenges, the tutorial, the rating, sound, the colour theme, and
// the upgrades and leaderboard entries. The
// screen layout decides which control calls which operation.
#include "cards/CardColor.h"
#include "engine/Event.h"
#include "engine/UI.h"
#include "ui/DialogController.h"

namespace game {

class MenuDialogController : public DialogController {
public:
    static MenuDialogController* instance;
    static MenuDialogController* GetInstance() { return instance; }

    // --- scene settings ---
    engine::Ref<engine::Text> topColorText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Image> topColorImage;
    engine::Ref<engine::Text> tutorialText;
    engine::Ref<engine::Image> soundToggleImage;
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Toggle> colorSchemeToggle;
    engine::Ref<engine::Image> upgradesImage;
    engine::Ref<engine::Image> leaderboardImage;
    engine::Ref<engine::Image> timeTrialImage;
    engine::Ref<engine::Image> challengesImage;
    engine::Ref<engine::Image> rateImage;

    // The colour of the stored session's all-time highest level; level 1's
    // when the player has no session yet.
    static CardColor GetBestColor();

    using DialogController::Show;
    void Show(bool animate) override;
    void UpdateUI();
    // On for the light theme, off for the dark one, set without notifying.
    void OnColorThemeChangedHandler(engine::Color themeColor);
    void SwitchColorTheme();
    void UpdateSound();
    void StartTutorial();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken themeToken_ = 0;
};

}  // namespace game
