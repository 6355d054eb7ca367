/*
 * Moves the engine's time scale towards a shared target, one step per frame. ModifyTime only
 * records the target and duration and starts the matching sound; Update makes the change and keeps
 * the fixed time step in proportion.
 */
#include "flow/TimeFabric.h"

#include <algorithm>
#include <cmath>

#include "engine/Statics.h"
#include "engine/Time.h"

namespace game {

float TimeFabric::currentTimeScale = 1;
float TimeFabric::lerpDuration = 0;
float TimeFabric::speed = 0;
TimeFabric* TimeFabric::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] {
    TimeFabric::currentTimeScale = 1;
    TimeFabric::lerpDuration = 0;
    TimeFabric::speed = 0;
});

void Restart(const engine::Ref<engine::AudioSource>& play, const engine::Ref<engine::AudioSource>& other) {
    if (auto* o = other.get()) o->Stop();
    if (auto* p = play.get()) {
        p->Stop();
        p->Play();
    }
}
}  // namespace

TimeFabric* TimeFabric::GetInstance() { return instance; }
void TimeFabric::Awake() { instance = this; }
void TimeFabric::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TimeFabric::ModifyTime(float newTime) { ModifyTime(newTime, 0); }

void TimeFabric::ModifyTime(float newTime, float duration) {
    // Asking for the current target does nothing, even with another duration, so neither the
    // easing nor the sound starts over.
    if (currentTimeScale == newTime) return;
    speed = 0;
    currentTimeScale = newTime;
    lerpDuration = duration;
    if (newTime == SLOWMODE) Restart(SlowTimeAudio, RevertTimeAudio);
    if (newTime == NORMAL) Restart(RevertTimeAudio, SlowTimeAudio);
}

void TimeFabric::ModifyTimeAfter(float newTime, float delay) { StartRoutine(ModifyAfterRoutine(newTime, delay)); }

engine::Routine TimeFabric::ModifyAfterRoutine(float newTime, float delay) {
    co_await engine::WaitForSeconds(delay);
    ModifyTime(newTime);
}

void TimeFabric::Update() {
    float scale = engine::Time::timeScale();
    if (std::fabs(scale - currentTimeScale) < 1e-4f) return;
    // Real frame time: at time scale 0 the scaled delta would never move us.
    speed = lerpDuration > 0 ? speed + engine::Time::unscaledDeltaTime() / lerpDuration : 1;
    // The growing speed is applied to the distance still left. From 1 to 0.1 over 0.5 s in frames
    // of 0.1 s, speed 0.2 gives 0.82, then 0.4 gives 0.532; at speed 1 the target is reached.
    float next = std::clamp(scale + (currentTimeScale - scale) * std::min(speed, 1.0f), 0.0f, 1.0f);
    engine::Time::SetTimeScale(next);
    // Scale 0.1 gives a fixed step of 0.002, which keeps the number of steps per real second
    // unchanged.
    engine::Time::SetFixedDeltaTime(next * DeltaTime);
}

}  // namespace game
