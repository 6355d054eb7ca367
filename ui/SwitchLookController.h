#pragma once
// The little switch drawn on a toggle: the knob rests right when the toggle
// is on and left when it is off, and the label names the state. It reads
// the toggle every frame, so a toggle set silently is drawn right too.
#include <string>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"

namespace game {

class SwitchLookController : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::ObjectRef knob;
    engine::Ref<engine::Text> label;
    std::string onText;
    std::string offText;
    float travel = 30;  // the knob's offset from the track's middle

    void Refresh();

protected:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }
};

}  // namespace game
