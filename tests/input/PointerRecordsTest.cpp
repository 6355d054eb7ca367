/*
 * Checks the records that hold touch, mouse and gesture input, from single positions up to
 * two-finger gestures. A touch or mouse record collects a trail of screen points; directions come
 * from the end of that trail, and world values from converting its points through the main camera.
 * A gesture is built from touches, gives itself to those it keeps, and works out its targets, zoom
 * and world movement from them. The expected numbers rest on the default camera and the test
 * screen, so a test that changes the camera states its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "input/GestureData.h"
#include "input/MouseData.h"
#include "input/TouchData.h"
#include "input/TouchInput.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::Vector2;

namespace {

// On the 1080 x 1920 test screen with the default camera (half height 5,
// centred on the origin) these screen points land on easy world points.
const Vector2 kCentre{540, 960};      // world (0, 0)
// Half the screen height, 960 pixels, covers 5 world units, so one unit is 192 pixels. This point
// is 540 pixels right of the centre: 540 / 192 = 2.8125.
const Vector2 kRightMid{1080, 960};   // world (2.8125, 0)
const Vector2 kTopRight{1080, 1920};  // world (2.8125, 5)
const Vector2 kBottomLeft{0, 0};      // world (-2.8125, -5)

class PointerRecordsTest : public testsupport::EngineTest {
protected:
    // The trail and the report are set separately: the trail is the list behind the directions,
    // while position and delta arrive as platform fields. Only the GetZoomCamera cases pass the
    // last two.
    static std::shared_ptr<TouchData> TouchAt(std::vector<Vector2> trail, Vector2 position = {},
                                              Vector2 delta = {}) {
        auto touch = std::make_shared<TouchData>();
        touch->SetPositionsList(std::move(trail));
        Touch report;
        report.position = position;
        report.deltaPosition = delta;
        touch->setTouchData(report);
        return touch;
    }
};

// World values pass through float camera arithmetic, so they are compared within a tolerance,
// while screen positions are compared exactly.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

struct TrailCase {
    const char* name;
    std::vector<Vector2> positions;
    Vector2 last, preLast, direction, worldDirection;
};

TEST_F(PointerRecordsTest, TouchAndMouseShareThePositionRules) {
    // A direction is the last position less the pre-last. With two positions the pre-last is the
    // last itself, so the direction is zero until a third arrives: (1080, 1920) - (1080, 960) =
    // (0, 960), or 5 world units. A single position stands as its own direction, and its world
    // direction is that point converted by the camera: x is 2.8125, not 1080 / 192 = 5.625.
    const TrailCase cases[] = {
        {"one position is its own direction", {kRightMid}, kRightMid, kRightMid, kRightMid, {2.8125f, 0}},
        {"two positions: pre-last is still the last", {kCentre, kRightMid}, kRightMid, kRightMid, {0, 0}, {0, 0}},
        {"three positions", {kCentre, kRightMid, kTopRight}, kTopRight, kRightMid, {0, 960}, {0, 5}},
        {"four positions", {kCentre, kRightMid, kTopRight, kBottomLeft}, kBottomLeft, kTopRight, {-1080, -1920},
         {-5.625f, -10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TouchData touch;
        MouseData mouse;
        for (Vector2 p : c.positions) {
            touch.AddNewPosition(p);
            mouse.AddNewPosition(p);
        }
        // Reading both records through the shared interface holds them to the same expectations; a
        // rule changed in one class alone fails here.
        for (const IUserInputData* record : {static_cast<const IUserInputData*>(&touch),
                                             static_cast<const IUserInputData*>(&mouse)}) {
            EXPECT_EQ(record->GetLastPosition(), c.last);
            EXPECT_EQ(record->GetPreLastPosition(), c.preLast);
            EXPECT_EQ(record->GetDirection(), c.direction);
            ExpectNear(record->GetWorldDirection(), c.worldDirection, "world direction");
            ExpectNear(record->GetWorldPosition(), engine::Camera::main().ScreenToWorldPoint(engine::Vector3(c.last)).xy(),
                       "world position");
            ExpectNear(record->GetPreLastWorldPosition(),
                       engine::Camera::main().ScreenToWorldPoint(engine::Vector3(c.preLast)).xy(), "pre-last world");
        }
        EXPECT_EQ(touch.GetInitialPosition(), c.positions.front());
    }
}

TEST_F(PointerRecordsTest, WorldPointsFollowTheMainCamera) {
    TouchData touch;
    touch.AddNewPosition(kTopRight);
    ExpectNear(touch.GetWorldPosition(), {2.8125f, 5}, "default camera");
    engine::Camera::main().position = {10, -1, -10};
    engine::Camera::main().orthographicSize = 10;
    // The same stored point gives a new answer, so the conversion has to happen at each read and
    // not when the point is added. At size 10 a unit is 96 pixels: 10 + 540 / 96 = 15.625 and -1 +
    // 960 / 96 = 9.
    ExpectNear(touch.GetWorldPosition(), {15.625f, 9}, "moved and zoomed camera");
}

TEST_F(PointerRecordsTest, DirectionSigns) {
    // The second trail ends with (1, 9) - (5, 5) = (-4, 4), giving signs -1 and 1. The last one
    // has a single position, which is its own direction, so only y has a sign.
    struct { std::vector<Vector2> trail; int x, y; } cases[] = {
        {{{0, 0}, {0, 0}, {3, -2}}, 1, -1},
        {{{0, 0}, {5, 5}, {1, 9}}, -1, 1},
        {{{4, 4}, {4, 4}}, 0, 0},  // zero direction
        {{{0, -7}}, 0, -1},
    };
    for (const auto& c : cases) {
        TouchData touch;
        touch.SetPositionsList(c.trail);
        EXPECT_EQ(touch.GetDirectionXSign(), c.x);
        EXPECT_EQ(touch.GetDirectionYSign(), c.y);
    }
}

TEST_F(PointerRecordsTest, ARecordWithoutPositionsReadsAsZero) {
    TouchData touch;
    MouseData mouse;
    EXPECT_EQ(touch.GetDirection(), Vector2{});
    EXPECT_EQ(touch.GetPreLastPosition(), Vector2{});
    EXPECT_EQ(touch.GetInitialPosition(), Vector2{});
    // An empty trail has to be caught before the camera conversion: screen point (0, 0) taken as a
    // position would give world (-2.8125, -5) instead of zero.
    EXPECT_EQ(mouse.GetWorldDirection(), Vector2{});
}

TEST_F(PointerRecordsTest, PlatformRefreshTouchesOnlyThePlatformFields) {
    // Moves the clock off zero, so that a creation time left at its default would not pass as the
    // current time.
    platform.StepSeconds(1);
    TouchData touch;
    EXPECT_FLOAT_EQ(touch.time(), engine::Time::time());
    EXPECT_GT(touch.time(), 0.9f);
    auto cell = engine::SceneObject::Create("cell");
    touch.SetType(std::string(TouchInput::MOVE));
    touch.SetTarget2D(cell);
    touch.hasGesture = touch.usedGesture = true;
    touch.AddNewPosition({1, 2});
    const float createdAt = touch.time();

    // The values go in by member order, starting with the altitude and azimuth angles. Position
    // and raw position differ by one pixel on each axis, so a mix-up of the two shows.
    Touch report{0.5f, 1.5f, {3, 4}, 0.016f, 7, 2.f, TouchPhase::Moved, {100, 200}, 0.7f, 12, 1, {101, 201}, 2};
    // Lets time pass between creation and refresh; if setTouchData stamped the time again, the
    // comparison with createdAt would fail.
    platform.StepFrames(3);
    touch.setTouchData(report);

    EXPECT_EQ(touch.fingerId(), 7);
    EXPECT_EQ(touch.phase(), TouchPhase::Moved);
    EXPECT_EQ(touch.position(), Vector2(100, 200));
    EXPECT_EQ(touch.rawPosition(), Vector2(101, 201));
    EXPECT_EQ(touch.deltaPosition(), Vector2(3, 4));
    EXPECT_FLOAT_EQ(touch.deltaTime(), 0.016f);
    EXPECT_FLOAT_EQ(touch.altitudeAngle(), 0.5f);
    EXPECT_FLOAT_EQ(touch.azimuthAngle(), 1.5f);
    EXPECT_FLOAT_EQ(touch.maximumPossiblePressure(), 2.f);
    EXPECT_FLOAT_EQ(touch.pressure(), 0.7f);
    EXPECT_FLOAT_EQ(touch.radius(), 12);
    EXPECT_FLOAT_EQ(touch.radiusVariance(), 1);
    EXPECT_EQ(touch.tapCount(), 2);

    EXPECT_EQ(touch.type(), "TOUCH_MOVE");
    EXPECT_EQ(touch.target2D(), cell);
    EXPECT_FLOAT_EQ(touch.time(), createdAt);
    EXPECT_TRUE(touch.hasGesture);
    EXPECT_TRUE(touch.usedGesture);
    // The reported position (100, 200) is not added to the trail; that takes a call to
    // AddNewPosition.
    EXPECT_EQ(touch.positionsList(), std::vector<Vector2>{Vector2(1, 2)});
}

TEST_F(PointerRecordsTest, MouseRawPositionAlwaysLandsAtDepthZero) {
    MouseData mouse;
    mouse.SetRawPosition({5, 6, 42});
    mouse.AddNewPosition(kTopRight);
    // AddNewPosition replaces the raw position whole, so the earlier depth of 42 is gone.
    // SetRawPosition in turn adds nothing to the list, which is why the size below is 1.
    EXPECT_EQ(mouse.rawPosition(), engine::Vector3(1080, 1920, 0));
    EXPECT_EQ(mouse.positionsList().size(), 1u);
    engine::Vector3 world = mouse.worldPosition();
    EXPECT_NEAR(world.x, 2.8125f, 1e-4f);
    EXPECT_NEAR(world.y, 5, 1e-4f);
    EXPECT_NEAR(world.z, -10, 1e-4f) << "the camera's depth, all three coordinates kept";
    engine::Ray ray = mouse.rayPosition();
    EXPECT_NEAR(ray.origin.x, 2.8125f, 1e-4f);
    EXPECT_EQ(ray.direction, engine::Vector3(0, 0, 1));
}

TEST_F(PointerRecordsTest, ATouchHoldsOneGesturePerType) {
    TouchData touch;
    auto tap = GestureData::Create();
    tap->SetType(std::string(TouchInput::DOUBLE_FINGER_TAP));
    auto zoom = GestureData::Create();
    zoom->SetType(std::string(TouchInput::ZOOM_IN));
    auto secondTap = GestureData::Create();
    secondTap->SetType(std::string(TouchInput::DOUBLE_FINGER_TAP));

    touch.AttachGesture(tap);
    touch.AttachGesture(zoom);
    // A gesture of a type already present takes over that slot instead of going to the end, so the
    // order stays tap, zoom.
    touch.AttachGesture(secondTap);
    EXPECT_EQ(touch.gesturesList(), (std::vector<std::shared_ptr<GestureData>>{secondTap, zoom}))
        << "the second tap takes the first one's place";
    EXPECT_EQ(touch.GetGesture("DOUBLE_FINGER_TAP"), secondTap);

    touch.RemoveGesture("ZOOM_IN");
    EXPECT_EQ(touch.GetGesture("ZOOM_IN"), nullptr);
    touch.RemoveGesture("ZOOM_OUT");  // not attached: nothing happens
    EXPECT_EQ(touch.gesturesList().size(), 1u);

    // These are the last owners of the tap gestures. The touch refers to its gestures without
    // owning them, so whoever creates a gesture has to hold it for as long as it is needed.
    secondTap.reset();
    tap.reset();
    EXPECT_TRUE(touch.gesturesList().empty()) << "a touch does not keep its gestures alive";
}

struct LimitCase {
    const char* type;
    int limit;
};

TEST_F(PointerRecordsTest, TwoFingerGesturesTakeOnlyTheFirstTwoTouches) {
    const LimitCase cases[] = {
        {"DOUBLE_MOVE_PARALLEL", 2}, {"DOUBLE_MOVE", 2}, {"DOUBLE_FINGER_TAP", 2}, {"DOUBLE_FINGER_HOLD", 2},
        {"ZOOM_IN", 99},             {"ZOOM_OUT", 99},   {"TOUCH_TAP", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<std::shared_ptr<TouchData>> touches;
        // Three touches are one more than the two-finger limit, so the same setup shows both the
        // cut to two and a gesture that keeps them all.
        for (int i = 0; i < 3; ++i) touches.push_back(TouchAt({{float(i), 0}}));
        auto first = engine::SceneObject::Create("first");
        auto second = engine::SceneObject::Create("second");
        touches[0]->SetTarget2D(first);
        touches[0]->SetTarget3D(first);
        touches[1]->SetTarget2D(second);
        touches[1]->SetTarget3D(second);

        auto gesture = GestureData::Create(c.type, touches);
        EXPECT_EQ(gesture->fingerLimit(), c.limit);
        const std::size_t kept = c.limit == 2 ? 2 : 3;
        ASSERT_EQ(gesture->touchDataList().size(), kept);
        // The link has to agree from both sides: a kept touch returns this gesture for its type,
        // and a touch beyond the limit must not know of it.
        for (std::size_t i = 0; i < touches.size(); ++i)
            EXPECT_EQ(touches[i]->GetGesture(c.type) == gesture, i < kept) << "touch " << i;
        // The 2D target comes from the first touch and the 3D target from the second. Both touches
        // carry both kinds of target, so taking either from the wrong touch is noticed.
        EXPECT_EQ(gesture->target2D(), first);
        EXPECT_EQ(gesture->target3D(), second);
        EXPECT_GE(gesture->id(), 0);
        EXPECT_LE(gesture->id(), 9999);
    }

    // Once lowered, the limit stays: another type does not raise it again.
    auto gesture = GestureData::Create();
    gesture->SetType("DOUBLE_MOVE");
    gesture->SetType("ZOOM_IN");
    EXPECT_EQ(gesture->fingerLimit(), 2);

    // Fewer touches than expected leave the missing target empty.
    auto lone = GestureData::Create("ZOOM_IN", {TouchAt({{1, 1}})});
    EXPECT_EQ(lone->target3D(), nullptr);
}

TEST_F(PointerRecordsTest, ZoomScaleSignFollowsTheTypeWhicheverTouchMovedMore) {
    // World movements: the big one 5 units, the small one 2.8125.
    auto big = [] { return TouchAt({kCentre, kCentre, {540, 1920}}); };
    // The centre is repeated because a trail of two positions has zero direction; the third point
    // makes the movement count.
    auto small = [] { return TouchAt({kCentre, kCentre, kRightMid}); };
    // The size is the difference of the movements, 5 - 2.8125 = 2.1875. ZOOM_IN makes it positive
    // and ZOOM_OUT negative, while plain ZOOM keeps the sign of first minus second.
    struct { const char* type; bool firstMovedMore; float expected; } cases[] = {
        {"ZOOM_IN", true, 2.1875f},   {"ZOOM_IN", false, 2.1875f},  {"ZOOM_OUT", true, -2.1875f},
        {"ZOOM_OUT", false, -2.1875f}, {"ZOOM", true, 2.1875f},     {"ZOOM", false, -2.1875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.firstMovedMore ? " first moved more" : " second moved more"));
        auto gesture = c.firstMovedMore ? GestureData::Create(c.type, {big(), small()})
                                        : GestureData::Create(c.type, {small(), big()});
        EXPECT_NEAR(gesture->GetZoomScale(), c.expected, 1e-4f);
    }
    // Every further touch counts against the first.
    auto three = GestureData::Create("ZOOM", {big(), small(), small()});
    // 5 - 2.8125 - 2.8125 = -0.625: the sign can turn although the first touch moved the most.
    EXPECT_NEAR(three->GetZoomScale(), 5 - 2 * 2.8125f, 1e-4f);
}

TEST_F(PointerRecordsTest, ZoomCameraIsPositiveWhenTheFingersCloseIn) {
    // Previous positions (0,0) and (100,0); now (10,0) and (90,0): 20 pixels closer.
    auto closing = GestureData::Create("ZOOM_OUT", {TouchAt({{10, 0}}, {10, 0}, {10, 0}),
                                                    TouchAt({{90, 0}}, {90, 0}, {-10, 0})});
    // A previous position is the reported position less its delta, and the result is the previous
    // distance less the present one: 100 - 80 = 20.
    EXPECT_FLOAT_EQ(closing->GetZoomCamera(), 20);
    // Previous (10,0) and (90,0); now (0,0) and (100,0): 20 pixels apart more.
    auto opening = GestureData::Create("ZOOM_IN", {TouchAt({{0, 0}}, {0, 0}, {-10, 0}),
                                                   TouchAt({{100, 0}}, {100, 0}, {10, 0})});
    EXPECT_FLOAT_EQ(opening->GetZoomCamera(), -20);
}

TEST_F(PointerRecordsTest, GestureWorldDirectionAndPosition) {
    auto up = TouchAt({kCentre, kCentre, {540, 1920}});          // world direction (0, 5)
    auto right = TouchAt({kCentre, kCentre, kRightMid});         // world direction (2.8125, 0)
    auto parallel = GestureData::Create("DOUBLE_MOVE_PARALLEL", {up, right});
    // Half the sum of (0, 5) and (2.8125, 0). The tap below has the same two moving touches and
    // still reports no direction, so the type decides whether the moves are averaged.
    ExpectNear(parallel->GetWorldDirection(), {1.40625f, 2.5f}, "average of the moves");
    auto tap = GestureData::Create("DOUBLE_FINGER_TAP", {up, right});
    EXPECT_EQ(tap->GetWorldDirection(), Vector2{});

    // Midpoint of world (0, 5) and (2.8125, 0).
    ExpectNear(parallel->GetWorldPosition(), {1.40625f, 2.5f}, "midpoint");
    // These readings stay zero for a gesture even though its touches have trails; callers need the
    // world direction and position instead.
    EXPECT_EQ(parallel->GetDirection(), Vector2{});
    EXPECT_EQ(parallel->GetLastPosition(), Vector2{});
    EXPECT_EQ(parallel->GetPreLastWorldPosition(), Vector2{});
}

}  // namespace
