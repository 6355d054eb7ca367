#pragma once
// The frame-rate overlay: a smoothed frame time, the frame rate from it and a
// running average, written out ten times a second.
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace game {

class FpsTextController : public engine::Component {
public:
    static FpsTextController* instance;

    float deltaTime = 0;
    float framesPerSecond = 0;
    float milliseconds = 0;
    int fpsContor = 0;
    float averageFPS = 0;
    // Smoothing factor: 1 follows every frame, smaller values settle slower.
    float frequency = 0.1f;
    engine::Ref<engine::Text> fpsText;

    float GetCurrentFPS() const { return framesPerSecond; }
    float GetAverageFPS() const { return averageFPS; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine TextRoutine();
};

}  // namespace game
