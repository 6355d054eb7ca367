#pragma once
// The pause dialog: sound and colour theme during a game, and the way back
// to the menu. The flow's pause button opens it.
#include "engine/Event.h"
#include "engine/UI.h"
#include "ui/DialogController.h"

namespace game {

class PauseDialogController : public DialogController {
public:
    static PauseDialogController* instance;
    static PauseDialogController* GetInstance() { return instance; }

    // --- scene settings ---
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Toggle> colorSchemeToggle;
    engine::Ref<engine::Button> menuButton;

    using DialogController::Show;
    void Show(bool animate) override;
    // The top colour does not matter here; any announcement refreshes the toggles.
    void UpdateUI(engine::Color) { UpdateUI(); }
    void UpdateUI();
    void OnColorThemeChangedHandler(engine::Color themeColor);
    void SwitchColorTheme();
    void UpdateSound();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken topColorToken_ = 0;
    engine::EventToken themeToken_ = 0;
};

}  // namespace game
