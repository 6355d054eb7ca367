#pragma once
// The name of the highest colour reached in the game. Every new top colour is
// announced: a squeeze, a swell into the new colour, the new name, and the
// top-colour notification the colour followers, the pause dialog and the
// leaderboard panel listen to.
#include "cards/CardColor.h"
#include "engine/Routine.h"
#include "ui/AbstractTextComponentController.h"

namespace game {

class TopColorTextController : public AbstractTextComponentController {
public:
    static TopColorTextController* instance;
    static TopColorTextController* GetInstance() { return instance; }

    CardColor topCardColor;
    bool waitBeforeAnimation = true;
    bool useSoundEffect = true;
    // With a width, the name's line is sized to fit it, so the text stays on
    // two lines (the level, the name) however long the name is.
    float lineWidth = 0;
    int maxFontSize = 64;
    int minFontSize = 28;

    // Back to level 1's colour with no text, for a new game.
    void Reset();
    // Announces the session's top colour when it differs from the one shown.
    void UpdateUI(bool playSound, bool shouldWait);
    // Announces `c` whatever is shown now.
    void UpdateColor(const CardColor& c);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FitName();
    void StartAnnouncement();
    engine::Routine Announce();
    engine::RoutineHandle announcement_;
};

}  // namespace game
