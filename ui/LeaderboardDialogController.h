#pragma once
// The leaderboard dialog: the list of scores, fetched anew every time it is
// shown, under a title in the colour of the player's best level. Closing it
// goes back to the dialog it was opened over.
#include "engine/UI.h"
#include "ui/DialogController.h"

namespace game {

class LeaderboardDialogController : public DialogController {
public:
    static LeaderboardDialogController* instance;
    static LeaderboardDialogController* GetInstance() { return instance; }

    // --- scene settings ---
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Image> closeButtonImage;

    // The dialog to return to; Preloader for none.
    DialogId previousDialog = DialogId::Preloader;

    using DialogController::Show;
    void Show(bool animate) override;
    void HideFromInput(bool animate);
    void UpdateUI();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
