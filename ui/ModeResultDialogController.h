#pragma once
// The end of a time-trial or challenge game: how it ended, what it reached
// and the best kept so far; play the same again, or go to the menu. It
// shows itself when such a game ends.
#include "engine/Event.h"
#include "engine/UI.h"
#include "flow/ModeGames.h"
#include "ui/DialogController.h"
#include "ui/DialogId.h"

namespace game {

class ModeResultDialogController : public DialogController {
public:
    // --- scene settings ---
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Image> cardImage;
    engine::Ref<engine::Text> cardLevelText;
    engine::Ref<engine::Text> resultCaption;
    engine::Ref<engine::Text> resultValue;
    engine::Ref<engine::Text> bestValue;
    engine::Ref<engine::Text> newBestText;

    ModeResultDialogController() { dialogId = DialogId::ModeResultDialog; }

    void SetResult(const ModeGameResult& result);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken token_ = 0;
};

}  // namespace game
