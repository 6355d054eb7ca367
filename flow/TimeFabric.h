#pragma once
// Eases the engine's time scale towards a target, with a sound for slowing
// down and one for returning to normal speed. The game flow itself never
// changes the time scale; this is the service for whoever wants to.
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace game {

class TimeFabric : public engine::Component {
public:
    static constexpr float DeltaTime = 0.02f;
    static constexpr float SLOWMODE = 0.1f;
    static constexpr float STOP = 0;
    static constexpr float NORMAL = 1;
    static constexpr float SLOWMODE_DURATION = 0.5f;
    static constexpr float REVERTTIME_DURATION = 0.5f;

    static float currentTimeScale;  // the target
    static float lerpDuration;
    static float speed;

    engine::Ref<engine::AudioSource> SlowTimeAudio;
    engine::Ref<engine::AudioSource> RevertTimeAudio;

    static TimeFabric* GetInstance();
    void ModifyTime(float newTime);
    void ModifyTime(float newTime, float duration);
    void ModifyTimeAfter(float newTime, float delay);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine ModifyAfterRoutine(float newTime, float delay);
    static TimeFabric* instance;
};

}  // namespace game
