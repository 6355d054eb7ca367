#pragma once
// The card sound effects, synthesised at start-up: no media files ship with
// the game. Every effect is short and soft-edged, and each card type has its
// own voice, so a player can hear what was placed or cleared without looking.
// The splash starts synthesising them on a worker, so building the game screen
// finds them ready; once made, they last as long as the process.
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

    // Starts synthesising every effect on a worker thread; again is harmless.
    static void PrepareInBackground();
    // The effect's shared clip: the worker's once it is done (waiting for it
    // if it is still running), else synthesised here and kept.
    static std::shared_ptr<const engine::AudioClip> Get(CardSound sound);
    // Lets every clip go, so the next ones are made afresh; a reset of the
    // statics keeps them.
    static void Forget();
};

}  // namespace game
