/*
 * Drives property tweens frame by frame and checks the values they write, when they end and what
 * they leave in the per-kind registries. A table runs the same start, halfway and landing checks
 * over every listed kind; the later tests cover replacement, stopping, time scale, hosts,
 * destroyed targets and bad input. Frame counts matter throughout: starting a tween writes its
 * first value at once, a duration of d seconds needs 60 d frames to reach its end, and one more
 * frame is allowed for float rounding. The registries are static, so an entry left by a stopped
 * tween stays visible to the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/AnimatorExecutive.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "tests/support/EngineTest.h"

using game::AnimatorExecutive;
using game::Ease;
using game::TweenRegistry;
using namespace engine;

namespace {

// An empty component, there because routines are started on a component and end with it.
class Host : public Component {};

class AnimatorExecutiveTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // One frame first, so every tween below starts with a 1/60 s delta and
        // n frames later sits at progress n / 60 / duration.
        platform.StepFrame();
        target = SceneObject::Create("target");
    }
    SceneObject* target = nullptr;
};

// The object serves purely as a key and is not dereferenced, so this can also be asked about an
// object that has been destroyed.
bool Registered(const TweenRegistry& registry, const SceneObject* o) { return registry.count(o) == 1; }

// --- every kind, one table ------------------------------------------------------

struct KindCase {
    const char* name;
    // Sets the property before the tween starts; a tween takes its starting value from the object,
    // so this has to agree with `from`.
    std::function<void(SceneObject*)> setUp;
    std::function<RoutineHandle(SceneObject*)> start;  // Linear (or the colour mix), 0.5 s
    // Flattens the property into plain floats so that vectors, colours and quaternions can share
    // one comparison.
    std::function<std::vector<float>(SceneObject*)> read;
    // Expected readings at 0, 15 and 31 frames. `middle` is the plain average of the ends for all
    // kinds but the rotation, for example 1 and 3 giving 2 for the x scale.
    std::vector<float> from, middle, to;
    TweenRegistry* registry;
};

// Each row uses values that differ between components, or reads more than the tween should change,
// so that a mix-up shows. The position row asks for z = 99 and still expects 0 throughout: that
// tween moves x and y and leaves the depth alone. The size row sets `sizeDelta` but reads the
// resulting rectangle. The lambdas capture nothing, so the table can be returned by value, and the
// registry pointers refer to static collections.
std::vector<KindCase> Kinds() {
    return {
        {"scale", [](SceneObject* o) { o->localScale = {1, 2, 3}; },
         [](SceneObject* o) { return AnimatorExecutive::AnimateScale(o, {3, 4, 5}, 0.5f, Ease::Linear); },
         [](SceneObject* o) { return std::vector<float>{o->localScale.x, o->localScale.y, o->localScale.z}; },
         {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, &AnimatorExecutive::scaleTweensCollection},
        {"position", [](SceneObject* o) { o->anchoredPosition = {10, 20}; },
         [](SceneObject* o) { return AnimatorExecutive::AnimatePosition(o, {30, 60, 99}, 0.5f, Ease::Linear); },
         [](SceneObject* o) { return std::vector<float>{o->anchoredPosition.x, o->anchoredPosition.y, o->positionZ}; },
         {10, 20, 0}, {20, 40, 0}, {30, 60, 0}, &AnimatorExecutive::positionTweensCollection},
        {"size", [](SceneObject* o) { o->sizeDelta = {100, 50}; },
         [](SceneObject* o) { return AnimatorExecutive::AnimateSize(o, {200, 150, 0}, 0.5f, Ease::Linear); },
         [](SceneObject* o) { return std::vector<float>{o->rectSize().x, o->rectSize().y}; },
         {100, 50}, {150, 100}, {200, 150}, &AnimatorExecutive::sizeTweensCollection},
        // Half a turn about z; the halfway quaternion is stored normalised.
        {"rotation", [](SceneObject*) {},
         [](SceneObject* o) { return AnimatorExecutive::AnimateRotation(o, {0, 0, 1, 0}, 0.5f, Ease::Linear); },
         [](SceneObject* o) {
             auto q = o->localRotation;
             return std::vector<float>{q.x, q.y, q.z, q.w};
         },
         {0, 0, 0, 1}, {0, 0, 0.7071068f, 0.7071068f}, {0, 0, 1, 0}, &AnimatorExecutive::rotationTweensCollection},
        {"fade", [](SceneObject* o) { o->AddComponent<Image>()->color = {0.2f, 0.4f, 0.6f, 1}; },
         [](SceneObject* o) { return AnimatorExecutive::AnimateFade(o, 0, 0.5f, Ease::Linear); },
         [](SceneObject* o) {
             // All four channels are read although a fade changes one, so a fade that disturbed
             // red, green or blue would fail.
             auto c = o->GetComponent<Image>()->color;
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 0}, &AnimatorExecutive::fadeTweensCollection},
        {"colour of a text", [](SceneObject* o) { o->AddComponent<Text>()->color = {0, 0, 0, 1}; },
         [](SceneObject* o) { return AnimatorExecutive::AnimateColor(o, Color{1, 0.5f, 0, 0}, 0.5f); },
         [](SceneObject* o) {
             // Unlike the fade, a colour tween carries opacity along with the other channels: here
             // alpha goes from 1 through 0.5 to 0.
             auto c = o->GetComponent<Text>()->color;
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0, 0, 0, 1}, {0.5f, 0.25f, 0, 0.5f}, {1, 0.5f, 0, 0}, &AnimatorExecutive::colorTweensCollection},
        {"image fill", [](SceneObject* o) { o->AddComponent<Image>()->fillAmount = 0; },
         [](SceneObject* o) { return AnimatorExecutive::AnimateImageFill(o, 1, 0.5f, Ease::Linear); },
         [](SceneObject* o) { return std::vector<float>{o->GetComponent<Image>()->fillAmount}; },
         {0}, {0.5f}, {1}, &AnimatorExecutive::imageFillTweensCollection},
        {"shadow", [](SceneObject* o) { o->AddComponent<Shadow>()->effectDistance = {2, -2}; },
         [](SceneObject* o) { return AnimatorExecutive::AnimateShadow(o, {6, -10}, 0.5f, Ease::Linear); },
         [](SceneObject* o) {
             auto d = o->GetComponent<Shadow>()->effectDistance;
             return std::vector<float>{d.x, d.y};
         },
         {2, -2}, {4, -6}, {6, -10}, &AnimatorExecutive::shadowTweensCollection},
        {"shadow colour", [](SceneObject* o) { o->AddComponent<Shadow>()->effectColor = {0, 0, 0, 0}; },
         [](SceneObject* o) { return AnimatorExecutive::AnimateShadowColor(o, Color{1, 1, 0, 1}, 0.5f); },
         [](SceneObject* o) {
             auto c = o->GetComponent<Shadow>()->effectColor;
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0, 0, 0, 0}, {0.5f, 0.5f, 0, 0.5f}, {1, 1, 0, 1}, &AnimatorExecutive::shadowColorTweensCollection},
    };
}

// The size assertion comes first because the loop indexes both vectors by the length of `actual`.
// A failed ASSERT leaves this helper but not the calling test, which goes on with its next check.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " [" << i << "]";
}

TEST_F(AnimatorExecutiveTest, EveryKindMovesItsPropertyLandsExactlyAndUnregisters) {
    for (const KindCase& k : Kinds()) {
        // A new object for each kind keeps one row's components and tweens from affecting the
        // next.
        SceneObject* o = SceneObject::Create(k.name);
        k.setUp(o);
        RoutineHandle handle = k.start(o);
        // No frame has passed yet: the first step ran inside the start call and must have left the
        // property at its starting value.
        ExpectNear(k.read(o), k.from, std::string(k.name) + " at start");
        // Asserted rather than expected, since `at` on the next line would throw for a missing
        // entry.
        ASSERT_TRUE(Registered(*k.registry, o)) << k.name;
        EXPECT_EQ(k.registry->at(o), handle) << k.name;

        platform.StepFrames(15);  // 0.25 of 0.5 s
        ExpectNear(k.read(o), k.middle, std::string(k.name) + " halfway");

        // With the 15 frames before, this makes 31: 30 cover the 0.5 s and the last allows for
        // rounding in the summed frame times. The landing is compared exactly because the tween
        // has to write the target value itself, not an interpolation close to it.
        platform.StepFrames(16);
        EXPECT_EQ(k.read(o), k.to) << k.name << " lands exactly";
        EXPECT_FALSE(Registered(*k.registry, o)) << k.name;
        EXPECT_FALSE(handle.IsRunning()) << k.name;
    }
}

// --- registration -----------------------------------------------------------------

TEST_F(AnimatorExecutiveTest, SecondTweenOfAKindContinuesFromWhereTheFirstStopped) {
    // From the default scale of 1 towards 3 over one second, 30 frames give 1 + 2 * 0.5 = 2.
    RoutineHandle first = AnimatorExecutive::AnimateScale(target, {3, 3, 3}, 1, Ease::Linear);
    platform.StepFrames(30);
    ASSERT_NEAR(target->localScale.x, 2, 1e-4f);

    RoutineHandle second = AnimatorExecutive::AnimateScale(target, {0, 0, 0}, 1, Ease::Linear);
    // Starting the second tween ends the first within the same call, before any frame, so two
    // tweens of one kind do not write the same property. The scale must not jump either: the new
    // tween takes the current 2 as its start.
    EXPECT_FALSE(first.IsRunning());
    EXPECT_NEAR(target->localScale.x, 2, 1e-4f);
    EXPECT_EQ(AnimatorExecutive::scaleTweensCollection.at(target), second);

    platform.StepFrames(30);
    EXPECT_NEAR(target->localScale.x, 1, 1e-4f);  // halfway from 2 to 0
    // 30 + 31 = 61 frames, one more than the 60 that a one-second tween spans.
    platform.StepFrames(31);
    EXPECT_EQ(target->localScale, Vector3(0, 0, 0));
    EXPECT_FALSE(Registered(AnimatorExecutive::scaleTweensCollection, target));
}

TEST_F(AnimatorExecutiveTest, DifferentKindsOnOneTargetRunSideBySide) {
    AnimatorExecutive::AnimateScale(target, {2, 2, 2}, 0.5f, Ease::EaseInQuad);
    AnimatorExecutive::AnimatePosition(target, {100, -50, 0}, 0.25f, Ease::EaseOutSine);
    // Sixteen frames are one past the 15 of the 0.25 s position tween, so it has landed, while the
    // 0.5 s scale tween is at 16/30 of its time. The quadratic curve squares that, giving about 1
    // + 0.284.
    platform.StepFrames(16);
    EXPECT_EQ(target->anchoredPosition, Vector2(100, -50));
    EXPECT_NEAR(target->localScale.x, 1 + (16 / 30.0f) * (16 / 30.0f), 1e-4f);
    platform.StepFrames(15);
    EXPECT_EQ(target->localScale, Vector3(2, 2, 2));
    EXPECT_EQ(target->anchoredPosition, Vector2(100, -50));
}

TEST_F(AnimatorExecutiveTest, StopAnimationsLeavesTheSizeTweenRunning) {
    target->AddComponent<Image>();
    target->sizeDelta = {100, 100};
    AnimatorExecutive::AnimateScale(target, {2, 2, 2}, 0.5f, Ease::Linear);
    AnimatorExecutive::AnimateFade(target, 0, 0.5f, Ease::Linear);
    AnimatorExecutive::AnimateSize(target, {300, 300, 0}, 0.5f, Ease::Linear);
    platform.StepFrames(15);

    // At this point all three tweens are halfway: scale 1.5, opacity 0.5 and size 200. The stop
    // must freeze the first two where they are instead of finishing or rewinding them.
    AnimatorExecutive::StopAnimations(target);
    Vector3 heldScale = target->localScale;
    float heldAlpha = target->GetComponent<Image>()->color.a;
    // Together with the earlier 15 this is 35 frames, enough for the size tween to land and
    // unregister and for a scale or fade still running to show a change.
    platform.StepFrames(20);

    EXPECT_EQ(target->localScale, heldScale);
    EXPECT_EQ(target->GetComponent<Image>()->color.a, heldAlpha);
    EXPECT_EQ(target->rectSize(), Vector2(300, 300));
    // The stopped tweens leave their entries for the next tween to replace.
    EXPECT_TRUE(Registered(AnimatorExecutive::scaleTweensCollection, target));
    EXPECT_FALSE(Registered(AnimatorExecutive::sizeTweensCollection, target));

    // A stale entry must not block a new tween. This one runs from 1.5 back to 1 in 6 frames,
    // lands by the 8 stepped here and then removes the entry it replaced.
    AnimatorExecutive::AnimateScale(target, {1, 1, 1}, 0.1f, Ease::Linear);
    platform.StepFrames(8);
    EXPECT_EQ(target->localScale, Vector3(1, 1, 1));
    EXPECT_FALSE(Registered(AnimatorExecutive::scaleTweensCollection, target));
}

// --- timing -------------------------------------------------------------------------

TEST_F(AnimatorExecutiveTest, TimeScaleZeroHoldsATween) {
    AnimatorExecutive::AnimateScale(target, {3, 3, 3}, 0.5f, Ease::Linear);
    platform.StepFrames(15);

    // Each step has already counted its own frame, so the hold shows from the
    // next frame on.
    Time::SetTimeScale(0);
    platform.StepFrame();
    // Taken one frame into the hold, at 16/30 of the way: 1 + 2 * 16/30, about 2.07.
    Vector3 held = target->localScale;
    platform.StepFrames(120);
    EXPECT_EQ(target->localScale, held);
    EXPECT_TRUE(AnimatorExecutive::scaleTweensCollection.at(target).IsRunning());

    // The tween resumes from the time it had gathered; the 120 held frames add nothing, so 16 more
    // are enough to land.
    Time::SetTimeScale(1);
    platform.StepFrames(16);
    EXPECT_EQ(target->localScale, Vector3(3, 3, 3));
}

TEST_F(AnimatorExecutiveTest, ZeroDurationShowsStartThenEndOnTheNextFrame) {
    target->AddComponent<Image>()->fillAmount = 0.25f;
    // A duration of 0 must not lead to a division by zero or skip the starting value: 0.25 is
    // still there after the call and 1 comes with the next frame.
    AnimatorExecutive::AnimateImageFill(target, 1, 0, Ease::EaseInQuad);
    EXPECT_EQ(target->GetComponent<Image>()->fillAmount, 0.25f);
    platform.StepFrame();
    EXPECT_EQ(target->GetComponent<Image>()->fillAmount, 1);
    EXPECT_FALSE(Registered(AnimatorExecutive::imageFillTweensCollection, target));
}

// --- hosts and routines ---------------------------------------------------------------

TEST_F(AnimatorExecutiveTest, HostedTweenEndsWithItsHost) {
    // The host is a separate object from the target, so destroying it ends the routine while the
    // target lives on and can still be read.
    SceneObject* hostObject = SceneObject::Create("host");
    auto* host = hostObject->AddComponent<Host>();
    RoutineHandle h = AnimatorExecutive::AnimateScale(host, target, {3, 3, 3}, 0.5f, Ease::Linear);
    platform.StepFrames(15);
    SceneObject::Destroy(hostObject);
    platform.StepFrame();
    // Read a frame after the destruction, so that a last change during that frame is not mistaken
    // for a running tween.
    Vector3 held = target->localScale;
    platform.StepFrames(30);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(target->localScale, held);
    // Shows that the tween was cut off on its way, not completed: 15 of 30 frames bring the scale
    // to about 2.
    EXPECT_LT(held.x, 3);
}

// Waits for the inner tween to end and then records the shadow offset, so `seen` tells both when
// the outer routine resumed and which value it found. The vector is held by pointer and has to
// outlive the routine.
Routine AwaitTween(Component* host, SceneObject* target, std::vector<float>* seen) {
    co_await host->StartRoutine(AnimatorExecutive::AnimateShadowRoutine(target, {8, 8}, 0.21f, Ease::EaseOutSine));
    seen->push_back(target->GetComponent<Shadow>()->effectDistance.x);
}

TEST_F(AnimatorExecutiveTest, RoutineVariantRunsInsideAnotherRoutineUnregistered) {
    target->AddComponent<Shadow>()->effectDistance = {0, 0};
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    std::vector<float> seen;
    host->StartRoutine(AwaitTween(host, target, &seen));
    EXPECT_FALSE(Registered(AnimatorExecutive::shadowTweensCollection, target));
    // 0.21 s is 12.6 frames: after 12 the tween is at 0.2 s and still running, and the 13th passes
    // the end, lands on 8 and resumes the outer routine in the same frame.
    platform.StepFrames(12);
    EXPECT_TRUE(seen.empty());
    platform.StepFrame();
    EXPECT_EQ(seen, std::vector<float>{8});
}

// --- failures -----------------------------------------------------------------------

TEST_F(AnimatorExecutiveTest, DestroyedTargetEndsTheTweenQuietly) {
    target->AddComponent<Image>();
    // Kept as a key for the registry lookup at the end; after the destruction it must not be
    // dereferenced.
    const SceneObject* gone = target;
    RoutineHandle scale = AnimatorExecutive::AnimateScale(target, {2, 2, 2}, 0.5f, Ease::Linear);
    RoutineHandle fade = AnimatorExecutive::AnimateFade(target, 0, 0.5f, Ease::Linear);
    platform.StepFrames(5);
    SceneObject::Destroy(target);
    platform.StepFrames(40);

    EXPECT_FALSE(scale.IsRunning());
    EXPECT_FALSE(fade.IsRunning());
    // Scale reports each frame it could not apply; the others stay silent.
    EXPECT_GT(CountLogs(LogLevel::Warning, "[ANIMATOR EXECUTIVE] : Error catched here"), 0);
    EXPECT_EQ(CountLogs(LogLevel::Error), 0);
    // A tween that ends because its target is gone does not reach the step that unregisters it, so
    // the entry remains under the old address.
    EXPECT_TRUE(Registered(AnimatorExecutive::scaleTweensCollection, gone));
}

TEST_F(AnimatorExecutiveTest, FadeTouchesOnlyTheOpacityOfImageElseSprite) {
    struct Case {
        const char* name;
        bool image, sprite;
    };
    // The rows cover every combination of the two components. With both present the image takes
    // the fade and the sprite keeps its opacity of 1; with neither, the tween still has to run out
    // and unregister.
    for (const Case& c : {Case{"image", true, false}, Case{"sprite", false, true}, Case{"both", true, true},
                          Case{"neither", false, false}}) {
        SceneObject* o = SceneObject::Create(c.name);
        Image* image = c.image ? o->AddComponent<Image>() : nullptr;
        SpriteRenderer* sprite = c.sprite ? o->AddComponent<SpriteRenderer>() : nullptr;
        // Different colours for image and sprite, so that a colour copied from one to the other
        // would be noticed.
        if (image) image->color = {0.1f, 0.2f, 0.3f, 1};
        if (sprite) sprite->color = {0.4f, 0.5f, 0.6f, 1};
        AnimatorExecutive::AnimateFade(o, 0.25f, 0.1f, Ease::EaseInSine);
        platform.StepFrames(8);
        if (image) {
            EXPECT_EQ(image->color, Color(0.1f, 0.2f, 0.3f, 0.25f)) << c.name;
        }
        if (sprite) {
            EXPECT_EQ(sprite->color, Color(0.4f, 0.5f, 0.6f, image ? 1 : 0.25f)) << c.name;
        }
        EXPECT_FALSE(Registered(AnimatorExecutive::fadeTweensCollection, o)) << c.name;
    }
}

TEST_F(AnimatorExecutiveTest, HexColourTextStartsTheColourTween) {
    auto* image = target->AddComponent<Image>();
    target->AddComponent<Shadow>();
    // Covers both notations: "#" with eight digits, where the last pair 80 is 128 of 255 for
    // opacity, and "0x" with six lower-case digits, where opacity defaults to 1. Zero duration
    // makes one frame enough.
    AnimatorExecutive::AnimateColor(target, "#FF000080", 0);
    AnimatorExecutive::AnimateShadowColor(target, "0x00ff00", 0);
    platform.StepFrame();
    EXPECT_EQ(image->color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(target->GetComponent<Shadow>()->effectColor, Color(0, 1, 0, 1));
}

TEST_F(AnimatorExecutiveTest, CurveOutsideTheEnumerationEndsTheTweenWithAnError) {
    // The cast gives a curve number that has no function. The scale stays at its default of 1, and
    // exactly one error over 40 frames shows that the routine ended at the first failure instead
    // of retrying each frame.
    RoutineHandle h = AnimatorExecutive::AnimateScale(target, {2, 2, 2}, 0.5f, static_cast<Ease>(99));
    platform.StepFrames(40);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(target->localScale, Vector3(1, 1, 1));
    EXPECT_EQ(CountLogs(LogLevel::Error, "Ease value out of range"), 1);
}

// --- the single live executive ----------------------------------------------------

TEST_F(AnimatorExecutiveTest, SecondExecutiveRemovesItsOwnObject) {
    AnimatorExecutive* live = AnimatorExecutive::GetInstance();
    ASSERT_NE(live, nullptr);
    // Held through a reference that turns false once the object is destroyed, which a raw pointer
    // could not tell.
    ObjectRef extra = SceneObject::Create("extra");
    extra->AddComponent<AnimatorExecutive>();
    // Gives the newcomer's removal a frame to take effect; the executive that was there first must
    // remain the instance.
    platform.StepFrame();
    EXPECT_FALSE(extra);
    EXPECT_EQ(AnimatorExecutive::GetInstance(), live);
}

}  // namespace
