#pragma once
// A layer over the board for what a move throws off: the burst of dots in
// the merged card's colour and the "+N" that floats up from it. It sits
// above every card, so nothing a neighbour draws cuts it off, and takes no
// presses. Each effect lives for a fraction of a second and then goes; none
// holds input or touches the game state.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

class FeedbackLayerController : public engine::Component {
public:
    static constexpr int BURST_DOTS = 8;
    static constexpr float BURST_TIME = 0.35f;
    static constexpr float GAIN_TIME = 0.7f;
    // Of the card's width: how far the dots fly, and their size.
    static constexpr float BURST_REACH = 0.8f;
    static constexpr float DOT_SHARE = 0.16f;
    // Of the card's height: how far the "+N" rises.
    static constexpr float GAIN_RISE = 0.6f;

    static FeedbackLayerController* instance;
    static FeedbackLayerController* GetInstance() { return instance; }

    // A merge at `centre` (world units) of a card `cardSize` big (world
    // units) now in `colour`, which added `gain` levels; `ink` is what the
    // card's number is drawn in. The "+N" is drawn in the card's colour on a
    // tab of the ink, and half the dots are ink. No "+N" for a gain below 1.
    void PlayMerge(engine::Vector2 centre, engine::Vector2 cardSize, engine::Color colour, engine::Color ink, int gain);
    // Effects still on screen.
    int running() const { return running_; }

    static std::string GainText(int gain) { return "+" + std::to_string(gain); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Burst(engine::ObjectRef root, engine::Vector2 reach);
    engine::Routine FloatUp(engine::ObjectRef badge, float rise);
    // A node under the layer whose pivot sits at `centre` (world units).
    engine::SceneObject* NodeAt(const char* name, engine::Vector2 centre);
    int running_ = 0;
};

}  // namespace game
