#pragma once
// Explains one card: its type, its level and what the type does, drawn in
// the card's colour. The pipeline and the card cells show it.
#include <memory>
#include <string>

#include "cards/CardGraphicsSettings.h"
#include "core/CardData.h"
#include "core/Enums.h"
#include "engine/UI.h"
#include "ui/DialogController.h"

namespace game {

class CardTypeDialogController : public DialogController {
public:
    static CardTypeDialogController* instance;
    static CardTypeDialogController* GetInstance() { return instance; }

    // --- scene settings ---
    engine::Ref<engine::Image> closeButtonImage;
    engine::Ref<engine::Text> typeText;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> typeDescriptionText;
    engine::Ref<engine::Text> dialogDescriptionText;
    engine::Ref<engine::Image> cardBackground;
    // The pictures the cards are drawn with; the game's own set when unset,
    // so the explained card looks as it does on the board.
    std::shared_ptr<CardGraphicsSettings> cardGraphics;

    std::shared_ptr<CardData> cardData;

    CardTypeDialogController();
    void SetData(std::shared_ptr<CardData> card);
    void UpdateUI();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
