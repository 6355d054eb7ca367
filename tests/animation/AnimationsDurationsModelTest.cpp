/*
 * Checks that equal durations are served by one cached wait object and that such an object can be
 * awaited again, with game time advanced frame by frame from the test.
 */
#include <gtest/gtest.h>

#include "animation/AnimationsDurationsModel.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "tests/support/EngineTest.h"

using game::AnimationsDurationsModel;

namespace {

class Host : public engine::Component {};

class AnimationsDurationsModelTest : public testsupport::EngineTest {};

TEST_F(AnimationsDurationsModelTest, SameLengthSharesOneWait) {
    const engine::WaitForSeconds& first = AnimationsDurationsModel::GetWaitFromValue(0.15f);
    const engine::WaitForSeconds& again = AnimationsDurationsModel::GetWaitFromValue(AnimationsDurationsModel::CARD_ERASE);
    const engine::WaitForSeconds& other = AnimationsDurationsModel::GetWaitFromValue(0.2f);
    EXPECT_EQ(&first, &again);
    EXPECT_NE(&first, &other);
    EXPECT_FLOAT_EQ(first.seconds, 0.15f);
    // Three lookups but two lengths, 0.15 and 0.2, so two entries; the count holds only if the map
    // was empty when the test began.
    EXPECT_EQ(AnimationsDurationsModel::waitsByDuration.size(), 2u);
}

engine::Routine WaitTwiceOnShared(int* resumes) {
    co_await AnimationsDurationsModel::GetWaitFromValue(0.1f);
    ++*resumes;
    co_await AnimationsDurationsModel::GetWaitFromValue(0.1f);
    ++*resumes;
}

// A shared wait counts from each co_await, not from its creation.
TEST_F(AnimationsDurationsModelTest, SharedWaitCanBeAwaitedRepeatedlyOnGameTime) {
    auto* host = engine::SceneObject::Create("host")->AddComponent<Host>();
    int resumes = 0;
    host->StartRoutine(WaitTwiceOnShared(&resumes));
    platform.StepFrames(6);  // 0.1 s
    EXPECT_EQ(resumes, 1);
    // Eleven frames in all put the second wait at 5/60 s, about 0.083, still short of 0.1; the
    // twelfth frame completes it.
    platform.StepFrames(5);
    EXPECT_EQ(resumes, 1);
    platform.StepFrames(1);
    EXPECT_EQ(resumes, 2);
}

}  // namespace
