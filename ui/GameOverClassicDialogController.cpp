#include "ui/GameOverClassicDialogController.h"

#include <string>

#include "cards/CardColor.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"

namespace game {

GameOverClassicDialogController* GameOverClassicDialogController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { GameOverClassicDialogController::instance = nullptr; });
}  // namespace

void GameOverClassicDialogController::Awake() { instance = this; }

void GameOverClassicDialogController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameOverClassicDialogController::UpdateUI() {
    auto session = GameModel::gameSession();
    topData = session ? session->GetHighestLevelCard() : nullptr;
    if (!topData || topData->level == 0) return;
    auto colour = topData->GetCardColor();
    if (auto* t = colorNameText.get()) t->text = colour ? colour->FullName : "";
    if (auto* t = blockLevel.get()) t->text = std::to_string(topData->level);
}

}  // namespace game
