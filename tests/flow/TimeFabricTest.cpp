/*
 * Checks through the engine's global time scale that TimeFabric eases between speeds over a given
 * duration, and that a delayed change holds off until its delay is over.
 */
#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "flow/TimeFabric.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

class TimeFabricTest : public testsupport::EngineTest {};

TEST_F(TimeFabricTest, EasesToTheTargetAndBackEvenFromAStop) {
    auto* fabric = engine::SceneObject::Create("TimeFabric")->AddComponent<TimeFabric>();
    platform.StepFrame();
    fabric->ModifyTime(TimeFabric::SLOWMODE, 0.5f);
    // Half of the 0.5 second ease, so the scale must lie strictly between its two ends.
    platform.StepSeconds(0.25);
    EXPECT_GT(engine::Time::timeScale(), 0.1f);
    EXPECT_LT(engine::Time::timeScale(), 1.0f);
    platform.StepSeconds(0.3);
    EXPECT_NEAR(engine::Time::timeScale(), 0.1f, 1e-3);
    EXPECT_NEAR(engine::Time::fixedDeltaTime(), 0.002f, 1e-4);

    fabric->ModifyTime(TimeFabric::STOP);
    platform.StepFrame();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    fabric->ModifyTime(TimeFabric::NORMAL, 0.5f);
    // The scale starts at zero here, so an ease driven by scaled time would never advance.
    platform.StepSeconds(0.6);
    EXPECT_NEAR(engine::Time::timeScale(), 1.0f, 1e-3) << "a stopped game comes back to speed";
}

TEST_F(TimeFabricTest, ModifyTimeAfterWaitsItsDelay) {
    auto* fabric = engine::SceneObject::Create("TimeFabric")->AddComponent<TimeFabric>();
    fabric->ModifyTimeAfter(0.5f, 0.2f);
    platform.StepSeconds(0.1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // This makes 0.3 seconds in total, past the 0.2 second delay.
    platform.StepSeconds(0.2);
    EXPECT_NEAR(engine::Time::timeScale(), 0.5f, 1e-3);
}

}  // namespace
