/*
 * Fills in the result dialog and opens it when a mode game ends. The texts are set before
 * ShowDialog, so the dialog does not open with the previous game's values.
 */
#include "ui/ModeResultDialogController.h"

#include "cards/ColorsModel.h"
#include "ui/DialogsManager.h"

namespace game {

void ModeResultDialogController::Awake() {
    DialogController::Awake();
    token_ = ModeGames::OnModeGameOver.Add([this](const ModeGameResult& result) {
        SetResult(result);
        DialogsManager::ShowDialog(dialogId, true);
    });
}

void ModeResultDialogController::OnDestroy() {
    ModeGames::OnModeGameOver.Remove(token_);
    DialogController::OnDestroy();
}

void ModeResultDialogController::SetResult(const ModeGameResult& r) {
    const bool timed = r.mode == GameMode::TIME_TRIAL;
    const CardColor colour = ColorsModel::GetCardColorByLevel(r.level).value_or(CardColor{});
    // A time trial looks only at `timeUp` and a challenge only at `won`: a time trial that ends
    // with time left reads "Board full", whatever `won` holds.
    const char* title = timed ? (r.timeUp ? "Time's up" : "Board full") : (r.won ? "Challenge complete" : "Out of moves");
    if (auto* t = titleText.get()) t->text = title;
    // A challenge result that carries no challenge data falls back to the colour's name.
    if (auto* t = nameText.get()) t->text = timed || !r.challenge ? colour.FullName : r.challenge->name;
    if (auto* image = cardImage.get()) image->color = colour.color();
    if (auto* t = cardLevelText.get()) t->text = std::to_string(r.level);
    if (auto* t = resultCaption.get()) t->text = timed ? "Level" : "Moves";
    if (auto* t = resultValue.get()) t->text = std::to_string(timed ? r.level : r.moves);
    // A best of 0 or less means there is none to show.
    if (auto* t = bestValue.get()) t->text = r.best > 0 ? std::to_string(r.best) : "-";
    if (auto* t = newBestText.get()) t->text = r.newBest ? "New best!" : "";
}

}  // namespace game
