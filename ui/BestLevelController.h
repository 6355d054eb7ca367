#pragma once
// The player's best colour under the board while a game runs: its level on
// a small card of its colour and its name, so a player sees the mark to beat
// without going back to the menu. It steps aside for the game-over panel,
// which says whether the mark was beaten.
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class BestLevelController : public engine::Component {
public:
    // --- scene settings ---
    engine::ObjectRef row;  // shown while a game runs
    engine::Ref<engine::Image> swatch;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> nameText;
    // The name is sized to stay on one line this wide.
    float nameWidth = 0;
    int maxFontSize = 44;
    int minFontSize = 26;

    int shownLevel() const { return shownLevel_; }
    // Reads the best colour again.
    void Refresh();

protected:
    void Update() override;

private:
    int shownLevel_ = 0;
};

}  // namespace game
