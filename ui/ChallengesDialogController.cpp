/*
 * Fills a fixed set of rows from the challenge list and the kept results on each Show, and starts
 * a challenge from its row's position.
 */
#include "ui/ChallengesDialogController.h"

#include "flow/ChallengesModel.h"
#include "flow/ModeGames.h"
#include "persistence/ModeResultsStore.h"
#include "ui/DialogsManager.h"

namespace game {

void ChallengesDialogController::Show(bool animate) {
    DialogController::Show(animate);
    UpdateUI();
}

void ChallengesDialogController::UpdateUI() {
    const auto& challenges = ChallengesModel::GetChallenges();
    const ModeResultsData& results = ModeResultsStore::Get();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        engine::SceneObject* o = row.object.get();
        if (!o) continue;
        // Spare rows are switched off: with three challenges and five rows, the last two vanish.
        // Challenges beyond the last row are not listed.
        o->SetActive(i < challenges.size());
        if (i >= challenges.size()) continue;
        const ChallengeGameData& c = *challenges[i];
        // Results are looked up by the challenge's own index, not by its row position.
        const ChallengeResultData* kept = results.Find(c.index);
        if (auto* t = row.number.get()) t->text = std::to_string(c.index);
        if (auto* t = row.name.get()) t->text = c.name;
        if (auto* t = row.goal.get()) t->text = c.GetGameGoalString();
        // Unwon challenges show a dash where the fewest moves will go.
        if (auto* t = row.best.get()) t->text = kept && kept->completed ? std::to_string(kept->bestMoves) : "-";
        if (auto* image = row.card.get())
            if (auto colour = c.GetCardColor()) image->color = colour->color();
    }
}

void ChallengesDialogController::PlayRow(std::size_t row) {
    const auto& challenges = ChallengesModel::GetChallenges();
    if (row >= challenges.size()) return;
    // The list starts sliding away before the game is tried, so a failed start has only the menu
    // left to show.
    Hide(true);
    if (!ModeGames::PlayChallenge(challenges[row]->index)) DialogsManager::ShowDialog(DialogId::MenuDialog, true);
}

}  // namespace game
