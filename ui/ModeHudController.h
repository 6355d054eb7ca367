#pragma once
// The line under the board in the time-trial and challenge games: the time
// trial's countdown, or the challenge's name and goal. Empty in the other
// games.
#include <string>

#include "engine/Component.h"
#include "engine/UI.h"

namespace game {

class ModeHudController : public engine::Component {
public:
    // Below this many seconds the countdown turns to the warning colour.
    static constexpr float HURRY_SECONDS = 10.0f;

    // --- scene settings ---
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Text> goalText;
    // The theme's ink otherwise.
    engine::Color hurryColor{0.85f, 0.2f, 0.2f, 1};

    // "2:00", "0:09": whole seconds rounded up, so 0:00 shows only once the time is out.
    static std::string FormatClock(float seconds);

protected:
    void Update() override;
};

}  // namespace game
