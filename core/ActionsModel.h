#pragma once
// Game-wide notifications that have no better home: the top colour changed,
// the sound settings changed.
#include "engine/Event.h"
#include "engine/Math.h"

namespace game {

class ActionsModel {
public:
    static engine::Event<engine::Color> OnTopColorChanged;
    static engine::Event<> OnSoundSettingsChange;

private:
    static const bool resetRegistered_;
};

}  // namespace game
