// The camera shake on the headless clock: its length and reach by intensity,
// the offsets around the origin, and the camera back at rest afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/CameraShakeController.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "tests/support/EngineTest.h"

using game::CameraShakeController;
using engine::Camera;
using engine::Vector3;

namespace {

class CameraShakeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform.StepFrame();
        shaker = engine::SceneObject::Create("shaker")->AddComponent<CameraShakeController>();
        Camera::main().position = rest;
    }
    // Frames until the camera is back at rest, at most `limit`.
    int FramesUntilRest(int limit = 600) {
        for (int frames = 1; frames <= limit; ++frames) {
            platform.StepFrame();
            if (AtRest()) return frames;
        }
        return -1;
    }
    bool AtRest() const {
        Vector3 p = Camera::main().position;
        return p.x == rest.x && p.y == rest.y && p.z == rest.z;
    }
    const Vector3 rest{2.5f, -1.5f, -10};
    CameraShakeController* shaker = nullptr;
};

TEST_F(CameraShakeTest, IntensitySetsLengthAndReach) {
    struct Case {
        float intensity, duration, magnitude;
    };
    for (Case c : {Case{3, 0.01f, 0.2f}, Case{10, 0.36f, 0.55f}, Case{5, 0.11f, 0.3f}}) {
        SCOPED_TRACE(c.intensity);
        EXPECT_NEAR(CameraShakeController::DurationFor(c.intensity), c.duration, 1e-6);
        EXPECT_NEAR(CameraShakeController::MagnitudeFor(c.intensity), c.magnitude, 1e-6);
    }
    EXPECT_LE(CameraShakeController::DurationFor(2.79f), 0.0f);
}

TEST_F(CameraShakeTest, DamperHoldsThreeQuartersThenFallsToZero) {
    EXPECT_EQ(CameraShakeController::Damper(0.0f), 1.0f);
    EXPECT_EQ(CameraShakeController::Damper(0.75f), 1.0f);
    EXPECT_NEAR(CameraShakeController::Damper(0.875f), 0.5f, 1e-6);
    EXPECT_EQ(CameraShakeController::Damper(1.0f), 0.0f);
    EXPECT_EQ(CameraShakeController::Damper(1.3f), 0.0f);  // a last frame past the end
}

TEST_F(CameraShakeTest, ShakesAroundTheOriginWithinItsReachThenRests) {
    shaker->Shake(10);  // 0.36 s, reach 0.55
    // The first step ran inside Shake: the camera already left its rest.
    EXPECT_FALSE(AtRest());
    int frames = 0;
    bool movedAway = false;
    while (!AtRest() && frames < 100) {
        Vector3 p = Camera::main().position;
        EXPECT_LE(std::fabs(p.x), 0.55f + 1e-6f);
        EXPECT_LE(std::fabs(p.y), 0.55f + 1e-6f);
        EXPECT_EQ(p.z, rest.z);
        if (std::fabs(p.x) > 0.05f || std::fabs(p.y) > 0.05f) movedAway = true;
        platform.StepFrame();
        ++frames;
    }
    EXPECT_TRUE(movedAway);
    // 0.36 s at 60 frames a second: the 22nd step passes it, and the frame
    // after puts the camera back.
    EXPECT_EQ(frames, 22);
}

TEST_F(CameraShakeTest, BelowTheMinimumOnlyPutsTheCameraBack) {
    shaker->Shake(2);
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(FramesUntilRest(), 1);
}

TEST_F(CameraShakeTest, SideBySideShakesRestWhereTheCameraStoodBeforeTheFirst) {
    shaker->Shake(10);
    platform.StepFrames(15);
    shaker->Shake(10);  // starts on a shaken camera and ends 15 frames after the first
    platform.StepFrames(10);  // the first has ended
    EXPECT_FALSE(AtRest());
    const int frames = FramesUntilRest();
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 15);
    platform.StepFrames(5);
    EXPECT_TRUE(AtRest());
}

TEST_F(CameraShakeTest, AShakeCutOffWithItsHostStillPutsTheCameraBack) {
    shaker->Shake(10);
    platform.StepFrames(3);
    ASSERT_FALSE(AtRest());
    engine::SceneObject::Destroy(shaker->gameObject());
    platform.StepFrames(2);
    EXPECT_TRUE(AtRest());
}

}  // namespace
