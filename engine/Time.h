#pragma once
// The frame clock. Game time is scaled by timeScale; waits and tweens count
// game time, so a time scale of 0 holds them. The world advances it once per
// frame, before anything else runs.
namespace engine {

class Time {
public:
    static float time() { return static_cast<float>(time_); }
    static double timeExact() { return time_; }
    static float deltaTime() { return static_cast<float>(deltaTime_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeExact() { return unscaledTime_; }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static int frameCount() { return frameCount_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Called by the world at the start of a frame.
    static void BeginFrame(double unscaledDt);
    static void Reset();

private:
    static inline double time_ = 0;
    static inline double deltaTime_ = 0;
    static inline double unscaledTime_ = 0;
    static inline double unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline int frameCount_ = 0;
    static inline int targetFrameRate_ = 60;
};

}  // namespace engine
