#include <gtest/gtest.h>

#include "audio/CardSounds.h"
#include "engine/Statics.h"

using namespace game;

namespace {

const CardSound kAll[] = {CardSound::STANDARD_FILL,  CardSound::OBSTACLE_FILL,  CardSound::STRIPE_FILL,
                          CardSound::HEAVY_FILL,     CardSound::BOMB_FILL,      CardSound::STANDARD_ERASE,
                          CardSound::OBSTACLE_ERASE, CardSound::STRIPE_ERASE,   CardSound::HEAVY_ERASE,
                          CardSound::HEAVY_DENY};

// The worker's clips are the very samples the effect synthesises in place,
// and asking before, during or without the worker gives one shared clip.
TEST(CardSoundsTest, PreparedClipsAreTheSynthesisedOnesAndShared) {
    for (bool prepare : {true, false}) {
        CardSounds::Forget();
        if (prepare) CardSounds::PrepareInBackground();
        for (CardSound sound : kAll) {
            auto clip = CardSounds::Get(sound);
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->data(), CardSounds::Synthesize(sound)->data()) << clip->name();
            EXPECT_GT(clip->samples(), 0) << clip->name();
            EXPECT_EQ(CardSounds::Get(sound), clip) << "asked twice, " << clip->name();
        }
        CardSounds::PrepareInBackground();  // after the fact: changes nothing
        EXPECT_EQ(CardSounds::Get(CardSound::HEAVY_DENY)->name(), "HeavyOnDeny");
    }
    // A fresh start of the statics (a simulated game's) keeps the clips made.
    const auto kept = CardSounds::Get(CardSound::BOMB_FILL);
    engine::Statics::ResetAll();
    CardSounds::PrepareInBackground();
    EXPECT_EQ(CardSounds::Get(CardSound::BOMB_FILL), kept);
    CardSounds::Forget();
}

}  // namespace
