/*
 * Advances a wall clock and a scaled game clock from one frame step, and restores their defaults
 * on reset.
 */
#include "engine/Time.h"

#include "engine/Statics.h"

namespace engine {
namespace {
const bool kReset = Statics::Register([] { Time::Reset(); });
}

void Time::BeginFrame(double unscaledDt) {
    // A negative step counts as 0, so neither clock runs backwards.
    if (unscaledDt < 0) unscaledDt = 0;
    unscaledDeltaTime_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    // At scale 0.5 a 0.02 s frame adds 0.01 s of game time.
    deltaTime_ = unscaledDt * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    time_ = deltaTime_ = unscaledTime_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    fixedDeltaTime_ = 0.02f;
    frameCount_ = 0;
    targetFrameRate_ = 60;
}

}  // namespace engine
