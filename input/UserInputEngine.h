#pragma once
// Runs the input engine: the touch manager on a phone, the mouse manager
// elsewhere, one update each frame. Nothing in the game adds it; a scene that
// wants named touch and mouse events adds one and registers its listeners.
#include "engine/Component.h"

namespace game {

class UserInputEngine : public engine::Component {
public:
    bool usesTouch() const { return touch_; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool touch_ = false;
};

}  // namespace game
