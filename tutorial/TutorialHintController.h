#pragma once
// Points at what the tutorial's current instruction asks for: a soft halo
// breathing out from under the cell to tap (in the colour it will take), the
// card to slide, the active card to merge or the upcoming card to look at,
// and the way to level 8 while step 6 runs. It only looks: the halo lies
// under the cards, takes no presses, and nothing here changes the game or
// waits on it.
#include <string>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "cards/CardElementController.h"

namespace game {

class TutorialHintController : public engine::Component {
public:
    // How far the halo reaches past the card at rest; a breath, in game
    // seconds, how much further it reaches in one, and its strength.
    static constexpr float HALO_REACH = 8;
    static constexpr float PULSE_PERIOD = 1.1f;
    static constexpr float PULSE_GROWTH = 14;
    static constexpr float MIN_ALPHA = 0.3f;
    static constexpr float MAX_ALPHA = 0.85f;
    static constexpr int GOAL_LEVEL = 8;

    // --- scene settings ---
    engine::Ref<engine::Image> halo;  // drawn under the board's and the pipeline's cards
    // "level N of 8" during step 6, N the highest card on the board.
    engine::Ref<engine::Text> progressText;

    // Builds the halo (hidden) under `parent`; place it under the cards.
    static TutorialHintController* Create(engine::SceneObject* parent);
    bool IsShown() const { return shown_; }

    // The card or cell the current step points at; null when it points at nothing.
    CardElementController* Target() const { return target_.get(); }
    static std::string ProgressText(int level) {
        return "level " + std::to_string(level) + " of " + std::to_string(GOAL_LEVEL);
    }

protected:
    void Update() override;

private:
    CardElementController* PickTarget(int step) const;
    void Place(CardElementController* cell, int step);
    void Show(bool shown);

    engine::Ref<CardElementController> target_;
    bool shown_ = false;
};

}  // namespace game
