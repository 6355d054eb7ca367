#pragma once
// The card sound effects, synthesised at start-up: no media files ship with
// the game. Every effect is short and soft-edged, and each card type has its
// own voice, so a player can hear what was placed or cleared without looking.
#include <memory>

#include "engine/Audio.h"

namespace game {

enum class CardSound {
    STANDARD_FILL,
    OBSTACLE_FILL,
    STRIPE_FILL,
    HEAVY_FILL,
    BOMB_FILL,
    STANDARD_ERASE,
    OBSTACLE_ERASE,
    STRIPE_ERASE,
    HEAVY_ERASE,
    HEAVY_DENY,
};

class CardSounds {
public:
    static constexpr int SAMPLE_RATE = 44100;
    // A new clip of the effect; the same effect always gives the same samples.
    static std::shared_ptr<engine::AudioClip> Synthesize(CardSound sound);
};

}  // namespace game
