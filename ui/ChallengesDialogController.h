#pragma once
// The list of challenges: one row a challenge with its colour, name, goal
// and best result. A row's tap plays that challenge.
#include <vector>

#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "ui/DialogController.h"
#include "ui/DialogId.h"

namespace game {

class ChallengesDialogController : public DialogController {
public:
    struct Row {
        engine::ObjectRef object;
        engine::Ref<engine::Image> card;
        engine::Ref<engine::Text> number;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> goal;
        engine::Ref<engine::Text> best;
    };

    // --- scene settings: one row for each challenge of the list, in its order ---
    std::vector<Row> rows;

    ChallengesDialogController() { dialogId = DialogId::ChallengesDialog; }

    using DialogController::Show;
    void Show(bool animate) override;
    // The rows from the list and the kept results.
    void UpdateUI();
    // Hides the list and plays the row's challenge; back to the menu when it cannot start.
    void PlayRow(std::size_t row);
};

}  // namespace game
