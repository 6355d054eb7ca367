/*
 * Checks when coroutine routines start, resume and end, and how they depend on their host
 * component, on game time and on each other. The small routines at the top count their steps in a
 * Probe and note the frame they resumed in; the tests start them on a Host, step frames and read
 * the probes. A started routine runs up to its first wait inside StartRoutine, and later steps
 * come from the stepped frames. Frame numbers in the expectations assume 60 frames a second,
 * counted from 0 at the start of the test.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class Host : public Component {};

struct Probe {
    int steps = 0;
    // Stays -1 when the routine never gets past its wait, which cannot be mistaken for a resume in
    // frame 0.
    int resumedFrame = -1;
    bool localsDestroyed = false;
};

// Lives inside the coroutine, so its destructor runs both when the routine finishes and when a
// suspended one is destroyed. Tests that look for an early end therefore check steps as well.
struct Guard {
    Probe* probe;
    ~Guard() { probe->localsDestroyed = true; }
};

// Calling this only builds the routine. The body, and with it the first step, begins inside
// StartRoutine, which is why a refused start leaves steps at 0.
Routine WaitSecondsThenMark(float seconds, Probe* p) {
    Guard guard{p};
    ++p->steps;
    co_await WaitForSeconds(seconds);
    ++p->steps;
    p->resumedFrame = Time::frameCount();
}

Routine WaitFrameThenMark(Probe* p) {
    ++p->steps;
    co_await WaitForFrame();
    ++p->steps;
    p->resumedFrame = Time::frameCount();
}

Routine WaitForOther(RoutineHandle other, Probe* p) {
    ++p->steps;
    co_await other;
    ++p->steps;
    p->resumedFrame = Time::frameCount();
}

Routine Instant(Probe* p) {
    ++p->steps;
    co_return;
}

Routine StartsAndAwaitsChild(Component* host, Probe* parent, Probe* child) {
    ++parent->steps;
    // The child takes its own first step inside this StartRoutine call, before the parent suspends
    // on the returned handle.
    co_await host->StartRoutine(WaitSecondsThenMark(0.1f, child));
    ++parent->steps;
    parent->resumedFrame = Time::frameCount();
}

class RoutineTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = SceneObject::Create("host");
        host = object->AddComponent<Host>();
    }
    // Probes outlive the test body: routines still waiting are torn down after it.
    Probe& NewProbe() { return probes.emplace_back(); }
    SceneObject* object = nullptr;
    Host* host = nullptr;
    // A deque, because adding at the end leaves existing elements where they are. Routines keep
    // pointers to earlier probes, and a vector could move those when it grows.
    std::deque<Probe> probes;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    Probe& p = NewProbe();
    RoutineHandle h = host->StartRoutine(WaitSecondsThenMark(1, &p));
    EXPECT_EQ(p.steps, 1);
    EXPECT_TRUE(h.IsRunning());

    Probe& q = NewProbe();
    RoutineHandle done = host->StartRoutine(Instant(&q));
    EXPECT_EQ(q.steps, 1);
    EXPECT_FALSE(done.IsRunning()) << "a routine with no wait ends inside the start call";
    // A finished routine still has a handle that refers to it. An empty handle is what a refused
    // start returns.
    EXPECT_FALSE(done.empty());
}

struct SecondsCase {
    float seconds;
    float timeScale;
    int expectedFrame;  // -1: never within the run
};

class WaitSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitSecondsTest, ResumesOnTheFirstFrameAtOrPastTheTarget) {
    const SecondsCase c = GetParam();
    Time::SetTimeScale(c.timeScale);
    Probe& p = NewProbe();
    host->StartRoutine(WaitSecondsThenMark(c.seconds, &p));
    // 120 frames are two seconds, far past the latest expected resume in frame 15, so a probe
    // still at -1 was really held.
    platform.StepFrames(120);
    EXPECT_EQ(p.resumedFrame, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Table, WaitSecondsTest,
                         ::testing::Values(SecondsCase{0.1f, 1.0f, 6},   // 6 frames of 1/60 s
                                           SecondsCase{0.1f, 0.5f, 12},  // twice as late at half speed
                                           SecondsCase{0.1f, 0.0f, -1},  // held by time scale 0
                                           SecondsCase{0.25f, 1.0f, 15},
                                           SecondsCase{0.11f, 1.0f, 7},  // not before the target
                                           SecondsCase{0.0f, 1.0f, 1}),  // never in the issuing frame
                         [](const auto& info) {
                             const SecondsCase& c = info.param;
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores, hence whole milliseconds and percent: the second row
                             // becomes wait100ms_scale50.
                             return "wait" + std::to_string(int(c.seconds * 1000)) + "ms_scale" +
                                    std::to_string(int(c.timeScale * 100));
                         });

TEST_F(RoutineTest, FrameWaitResumesOnTheNextFrameEvenAtTimeScaleZero) {
    Time::SetTimeScale(0);
    Probe& p = NewProbe();
    host->StartRoutine(WaitFrameThenMark(&p));
    EXPECT_EQ(p.steps, 1);
    platform.StepFrame();
    EXPECT_EQ(p.resumedFrame, 1);
}

Routine WaitRealtime(float seconds) { co_await WaitForSecondsRealtime(seconds); }
Routine WaitForOther(RoutineHandle other) { co_await other; }

// How long an idle window may sleep: the soonest clock wait, in wall seconds.
TEST_F(RoutineTest, TheNextWakeIsTheSoonestClockWaitAndZeroForAFrameWait) {
    Scheduler& scheduler = Scheduler::Get();
    EXPECT_EQ(scheduler.SecondsUntilNextWake(), std::numeric_limits<double>::infinity()) << "nothing waits";
    Probe& slow = NewProbe();
    RoutineHandle twoSeconds = host->StartRoutine(WaitSecondsThenMark(2, &slow));
    host->StartRoutine(WaitForOther(twoSeconds));  // wakes when that one ends: adds no wake of its own
    EXPECT_NEAR(scheduler.SecondsUntilNextWake(), 2, 1e-6);
    host->StartRoutine(WaitRealtime(1.5f));
    EXPECT_NEAR(scheduler.SecondsUntilNextWake(), 1.5, 1e-6);
    platform.StepSeconds(0.5);
    // After half a second the realtime wait has 1 s left and the game-time wait 1.5 s, so the
    // realtime one decides.
    EXPECT_NEAR(scheduler.SecondsUntilNextWake(), 1, 1e-3);

    // Game time at half speed takes twice the wall time; stopped, never.
    Time::SetTimeScale(0.5f);
    platform.StepSeconds(1.5);  // the realtime wait is over; 0.75 s of game time passed
    // 0.75 s of game time remain, which take 1.5 s of wall time at half speed.
    EXPECT_NEAR(scheduler.SecondsUntilNextWake(), (2 - 0.5 - 0.75) / 0.5, 1e-3);
    Time::SetTimeScale(0);
    EXPECT_EQ(scheduler.SecondsUntilNextWake(), std::numeric_limits<double>::infinity());
    Time::SetTimeScale(1);

    Probe& next = NewProbe();
    host->StartRoutine(WaitFrameThenMark(&next));
    // The two-second wait is still pending with 0.75 s to go, so the zero comes from the frame
    // wait taking precedence.
    EXPECT_EQ(scheduler.SecondsUntilNextWake(), 0) << "a frame wait needs the next frame";
}

TEST_F(RoutineTest, WaitingForAnotherRoutineResumesInTheFrameItEnds) {
    Probe& child = NewProbe();
    Probe& waiter = NewProbe();
    RoutineHandle childHandle = host->StartRoutine(WaitSecondsThenMark(0.1f, &child));
    host->StartRoutine(WaitForOther(childHandle, &waiter));
    platform.StepFrames(5);
    EXPECT_EQ(waiter.steps, 1);
    platform.StepFrame();
    EXPECT_EQ(child.resumedFrame, 6);
    EXPECT_EQ(waiter.resumedFrame, 6);

    // The waiter was started first here, so it is visited before the child ends.
    Probe& child2 = NewProbe();
    // This pair starts in frame 6, so its 0.1 s, or six frames, end in frame 12.
    RoutineHandle h2 = host->StartRoutine(WaitSecondsThenMark(0.1f, &child2));
    Probe& early = NewProbe();
    host->StartRoutine(WaitForOther(h2, &early));
    platform.StepFrames(6);
    EXPECT_EQ(child2.resumedFrame, 12);
    EXPECT_EQ(early.resumedFrame, 12);
}

TEST_F(RoutineTest, AwaitingAStartedChildWaitsForIt) {
    Probe& parent = NewProbe();
    Probe& child = NewProbe();
    host->StartRoutine(StartsAndAwaitsChild(host, &parent, &child));
    EXPECT_EQ(parent.steps, 1);
    EXPECT_EQ(child.steps, 1);
    platform.StepFrames(6);
    EXPECT_EQ(child.resumedFrame, 6);
    EXPECT_EQ(parent.resumedFrame, 6);
}

TEST_F(RoutineTest, WaitingForAFinishedRoutineDoesNotSuspend) {
    Probe& done = NewProbe();
    Probe& waiter = NewProbe();
    RoutineHandle h = host->StartRoutine(Instant(&done));
    host->StartRoutine(WaitForOther(h, &waiter));
    // Both steps ran inside the start call. No frame has been stepped yet, so the resume is
    // recorded in frame 0.
    EXPECT_EQ(waiter.steps, 2);
    EXPECT_EQ(waiter.resumedFrame, 0);
}

TEST_F(RoutineTest, StopByHandleEndsItAndDestroysItsLocals) {
    Probe& p = NewProbe();
    RoutineHandle h = host->StartRoutine(WaitSecondsThenMark(0.1f, &p));
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    // Checked before any frame is stepped: stopping a suspended routine destroys it at once. The
    // 20 frames afterwards, well past the six it was waiting for, show that its second step does
    // not run.
    EXPECT_TRUE(p.localsDestroyed);
    platform.StepFrames(20);
    EXPECT_EQ(p.steps, 1);
}

enum class HostEnd { Destroyed, Deactivated, ParentDeactivated };

class HostEndTest : public RoutineTest, public ::testing::WithParamInterface<HostEnd> {};

// Takes the routine's host away in three ways while it waits. With ParentDeactivated the child's
// own flag is not touched, so the end must come through the hierarchy.
TEST_P(HostEndTest, RoutinesEndWithTheirHost) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child", parent);
    Host* childHost = child->AddComponent<Host>();
    Probe& p = NewProbe();
    RoutineHandle h = childHost->StartRoutine(WaitSecondsThenMark(0.1f, &p));
    switch (GetParam()) {
        case HostEnd::Destroyed: SceneObject::Destroy(child); break;
        case HostEnd::Deactivated: child->SetActive(false); break;
        case HostEnd::ParentDeactivated: parent->SetActive(false); break;
    }
    // Checks come after stepping because a destroyed object goes at the end of the frame, not in
    // the Destroy call.
    platform.StepFrames(20);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(p.steps, 1);
    EXPECT_TRUE(p.localsDestroyed);
}

INSTANTIATE_TEST_SUITE_P(Table, HostEndTest,
                         ::testing::Values(HostEnd::Destroyed, HostEnd::Deactivated, HostEnd::ParentDeactivated),
                         [](const auto& info) {
                             switch (info.param) {
                                 case HostEnd::Destroyed: return std::string("destroyed");
                                 case HostEnd::Deactivated: return std::string("deactivated");
                                 case HostEnd::ParentDeactivated: return std::string("parent_deactivated");
                             }
                             // Reached only by a value outside the enum; the function still has to
                             // return something after the switch.
                             return std::string("?");
                         });

TEST_F(RoutineTest, StartOnAnInactiveHostIsRefusedWithAWarning) {
    object->SetActive(false);
    Probe& p = NewProbe();
    RoutineHandle h = host->StartRoutine(WaitSecondsThenMark(0.1f, &p));
    EXPECT_TRUE(h.empty());
    EXPECT_EQ(p.steps, 0);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "inactive"), 1);
}

// Disabling a component is weaker than deactivating its object: the waiting routine carries on and
// resumes in frame 6 as usual.
TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
    Probe& p = NewProbe();
    host->StartRoutine(WaitSecondsThenMark(0.1f, &p));
    host->SetEnabled(false);
    platform.StepFrames(6);
    EXPECT_EQ(p.resumedFrame, 6);
}

// Takes the address of the handle, not a copy, because the handle does not exist yet when the
// routine is created.
Routine StopsItself(Component* host, RoutineHandle* self, Probe* p) {
    ++p->steps;
    // This wait lets StartRoutine return and the caller store the handle. Without it, *self would
    // still be empty when StopRoutine reads it.
    co_await WaitForFrame();
    host->StopRoutine(*self);
    ++p->steps;  // the current step still finishes
    co_await WaitForFrame();
    ++p->steps;
}

TEST_F(RoutineTest, ARoutineStoppedDuringItsStepEndsAtItsNextWait) {
    Probe& p = NewProbe();
    RoutineHandle self;
    self = host->StartRoutine(StopsItself(host, &self, &p));
    platform.StepFrames(5);
    // The stop comes in the middle of step two, which still completes; the wait after it does not
    // return, so the third step is missing.
    EXPECT_EQ(p.steps, 2);
    EXPECT_FALSE(self.IsRunning());
}

}  // namespace
