#pragma once
// Points at what the tutorial's current instruction asks for: a soft pulsing
// outline on the cell to tap, the card to slide, the active card to merge or
// the upcoming card to look at, and the way to level 8 while step 6 runs.
// It only looks: the outline takes no presses and nothing here changes the
// game or waits on it.
#include <string>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "cards/CardElementController.h"

namespace game {

class TutorialHintController : public engine::Component {
public:
    static constexpr float OUTLINE_WIDTH = 9;
    // A breath, in game seconds, and how far the outline grows in it.
    static constexpr float PULSE_PERIOD = 1.1f;
    static constexpr float PULSE_GROWTH = 10;
    static constexpr float MIN_ALPHA = 0.35f;
    static constexpr int GOAL_LEVEL = 8;

    // --- scene settings ---
    engine::ObjectRef outline;  // four bars round the target, over the board
    engine::Ref<engine::Text> progressText;  // "level N of 8" during step 6

    // Builds the outline (hidden) under `parent`, drawn over the board.
    static TutorialHintController* Create(engine::SceneObject* parent);

    // The card or cell the current step points at; null when it points at nothing.
    CardElementController* Target() const { return target_.get(); }
    static std::string ProgressText(int level) {
        return "level " + std::to_string(level) + " of " + std::to_string(GOAL_LEVEL);
    }

protected:
    void Update() override;

private:
    CardElementController* PickTarget(int step) const;
    void Place(CardElementController* cell);
    void ShowOutline(bool shown);

    engine::Ref<CardElementController> target_;
    bool outlineShown_ = false;
};

}  // namespace game
