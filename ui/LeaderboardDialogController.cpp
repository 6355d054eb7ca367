#include "ui/LeaderboardDialogController.h"

#include "cards/ColorsModel.h"
#include "engine/Statics.h"
#include "flow/GameModel.h"
#include "services/ConnectivityManager.h"
#include "services/LeaderboardCollection.h"
#include "services/LeaderboardServices.h"
#include "ui/DialogsManager.h"

namespace game {

LeaderboardDialogController* LeaderboardDialogController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { LeaderboardDialogController::instance = nullptr; });
}  // namespace

void LeaderboardDialogController::Awake() {
    dialogId = DialogId::LeaderboardDialog;
    DialogController::Awake();
    instance = this;
}

void LeaderboardDialogController::OnDestroy() {
    if (instance == this) instance = nullptr;
    DialogController::OnDestroy();
}

void LeaderboardDialogController::Show(bool animate) {
    // Only a dialog still standing is one to go back to: the last one shown
    // may have closed long ago (a card explanation, the pause over a game
    // that has since ended), and bringing that back would make no sense.
    previousDialog = DialogId::Preloader;
    DialogId last = DialogsManager::activeDialog;
    if (last != DialogId::LeaderboardDialog)
        if (DialogController* d = DialogsManager::GetDialog(last); d && d->status == DialogStatus::Visible)
            previousDialog = last;
    DialogController::Show(animate);
    if (auto* connectivity = ConnectivityManager::GetInstance()) connectivity->CheckConnection();
    UpdateUI();
    GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
}

void LeaderboardDialogController::HideFromInput(bool animate) {
    Hide(animate);
    if (previousDialog != DialogId::Preloader) DialogsManager::ShowDialog(previousDialog, false);
}

void LeaderboardDialogController::UpdateUI() {
    int level = 1;
    if (auto player = GameModel::GetPlayerData(); player && player->gameSession) {
        if (player->gameSession->allTimeHighestLevel == 0) player->gameSession->allTimeHighestLevel = 1;
        level = player->gameSession->allTimeHighestLevel;
    }
    engine::Color colour = ColorsModel::GetCardColorByLevel(level).value_or(CardColor{}).color();
    if (auto* t = titleText.get()) t->color = colour;
    if (auto* i = closeButtonImage.get()) i->color = colour;
}

}  // namespace game
