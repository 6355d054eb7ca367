// The input engine over injected touches and mouse input on the headless
// platform: listeners by name and target, tap and hold, the gesture pass,
// and the mouse's clicks and drags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PlatformInfo.h"
#include "engine/PointerPolling.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "input/MouseInput.h"
#include "input/MouseInputManager.h"
#include "input/TouchInput.h"
#include "input/TouchInputManager.h"
#include "input/UserInputEngine.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::SceneObject;
using engine::Vector2;

namespace {

// Keeps every record it is handed, with the type it had then.
struct Recorder {
    // The type is stored as a string beside the record because a record can be given another type
    // after it is dispatched: the touch-up record becomes the tap. Asking the record later would
    // give its last type for both entries.
    struct Seen {
        std::string type;
        std::shared_ptr<IUserInputData> record;
    };
    std::vector<Seen> seen;
    void On(const std::shared_ptr<IUserInputData>& d) { seen.push_back({d->type(), d}); }
    // Builds a new InputMethod at each call. Adding and removing still match, because methods made
    // from the same recorder and member count as the same callback.
    InputMethod Method() { return InputMethod::Of(this, &Recorder::On); }
    std::vector<std::string> Types() const {
        std::vector<std::string> out;
        for (auto& s : seen) out.push_back(s.type);
        return out;
    }
    int Count(std::string_view type) const {
        int n = 0;
        // Each comparison adds one or zero to the count.
        for (auto& s : seen) n += s.type == type;
        return n;
    }
};

class InputEngineTest : public testsupport::EngineTest {
protected:
    void Start(bool phone) {
        // Comes before the engine component is created, as this choice settles whether it works
        // from touches or from the mouse.
        engine::PlatformInfo::SetIsPhone(phone);
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        // The boxes are 400 wide and centred at -300 and 300, so they cover -500 to -100 and 100
        // to 500. A press at 0 falls in the gap and hits neither.
        left = Box("left", -300);
        right = Box("right", 300);
        engine = SceneObject::Create("Input")->AddComponent<UserInputEngine>();
        // One frame is run so that the objects are set up before any input arrives.
        platform.StepFrame();
    }
    // A 400 x 400 hit target centred `x` reference units right of the middle.
    SceneObject* Box(const char* name, float x) {
        // Created under the canvas, which therefore has to exist first.
        SceneObject* o = SceneObject::Create(name, canvas);
        o->sizeDelta = {400, 400};
        o->anchoredPosition = {x, 0};
        o->AddComponent<engine::Image>();
        return o;
    }
    // Turns an offset from the middle into a screen position: At(-300) is (240, 960), the centre
    // of the left box.
    static Vector2 At(float x, float y = 0) { return {540 + x, 960 + y}; }
    void Listen(std::initializer_list<std::string_view> names, Recorder& r, engine::ObjectRef target = {}) {
        // With no target given the listener hears the event whatever object it lands on.
        for (auto n : names) ASSERT_TRUE(UserInputManager::AddListener(n, r.Method(), target));
    }

    SceneObject* canvas = nullptr;
    SceneObject* left = nullptr;
    SceneObject* right = nullptr;
    // Shares its name with the engine namespace. Uses such as engine::Canvas still compile, since
    // a name before the double colon is looked up among namespaces and types and skips variables.
    UserInputEngine* engine = nullptr;
};

using Types = std::vector<std::string>;

TEST_F(InputEngineTest, AQuickLiftOverTheSameObjectIsATapAndASlowOneIsNot) {
    struct Case {
        int heldFrames;
        Types expected;
    };
    // The two cases lie on either side of the time limit for a tap, which is somewhere between 0.2
    // and 0.3 seconds.
    const Case cases[] = {
        {12, {"TOUCH_DOWN", "TOUCH_UP", "TOUCH_TAP"}},  // 0.2 s
        {18, {"TOUCH_DOWN", "TOUCH_UP"}},               // 0.3 s
    };
    Start(true);
    ASSERT_TRUE(engine->usesTouch());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldFrames);
        Recorder r;
        Listen({TouchInput::DOWN, TouchInput::UP, TouchInput::TAP}, r);
        platform.Press(At(-300), 0);
        platform.StepFrames(c.heldFrames);
        platform.Release(At(-300), 0);
        platform.StepFrame();
        EXPECT_EQ(r.Types(), c.expected);
        EXPECT_EQ(TouchInputManager::GetTouchesCount(), 0);  // the finger left the table
        // The up record is the one that turned into the tap.
        if (r.seen.size() == 3) {
            // Both entries point at one object, which is why the recorder has to copy the type on
            // arrival.
            EXPECT_EQ(r.seen[1].record, r.seen[2].record);
        }
        // The recorder ends with this pass of the loop, so its listeners have to go first or the
        // next press would call into a dead object.
        for (auto n : {TouchInput::DOWN, TouchInput::UP, TouchInput::TAP}) UserInputManager::RemoveListener(n, r.Method());
    }
}

TEST_F(InputEngineTest, LiftingOverAnotherObjectIsNoTap) {
    Start(true);
    Recorder r;
    Listen({TouchInput::DOWN, TouchInput::MOVE, TouchInput::UP, TouchInput::TAP}, r);
    platform.Press(At(-300), 0);
    platform.StepFrame();
    // Crosses from the left box to the right one in a single frame, well within the time of a tap,
    // so the change of object is what prevents it.
    platform.Move(At(300), 0);
    platform.StepFrame();
    platform.Release(At(300), 0);
    platform.StepFrame();
    EXPECT_EQ(r.Types(), (Types{"TOUCH_DOWN", "TOUCH_MOVE", "TOUCH_UP"}));
    // The moving finger keeps the object it went down on; the lift finds the other.
    EXPECT_EQ(r.seen[1].record->target2D(), left);
    EXPECT_EQ(r.seen[2].record->target2D(), right);
}

TEST_F(InputEngineTest, ARestingFingerHoldsEveryFrameCollectingItsPosition) {
    Start(true);
    Recorder r;
    Listen({TouchInput::HOLD}, r);
    // Five hundred units above the middle lies outside both boxes, which reach only 200 up and
    // down.
    platform.Press(At(0, 500), 0);
    platform.StepFrames(6);
    // The first of the six frames reports the touch going down and the other five report holds,
    // while the positions list gains an entry in all six.
    EXPECT_EQ(r.Count(TouchInput::HOLD), 5);
    auto touch = TouchInputManager::GetTouch(0);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->positionsList().size(), 6u);
    EXPECT_FALSE(touch->target2D());  // down over nothing
}

TEST_F(InputEngineTest, ATargetedListenerHearsOnlyItsObject) {
    Start(true);
    Recorder any, onLeft;
    Listen({TouchInput::DOWN}, any);
    Listen({TouchInput::DOWN}, onLeft, left);
    platform.Press(At(-300), 0);
    // The second finger presses the right box in the same frame, so the two listeners can be
    // compared on one dispatch round.
    platform.Press(At(300), 1);
    platform.StepFrame();
    EXPECT_EQ(any.Count(TouchInput::DOWN), 2);
    ASSERT_EQ(onLeft.seen.size(), 1u);
    EXPECT_EQ(onLeft.seen[0].record->target2D(), left);
    // A target that has gone away matches nothing from then on.
    SceneObject::DestroyImmediate(left);
    platform.Release(At(-300), 0);
    platform.Release(At(300), 1);
    platform.StepFrame();
    // Presses the same spot again. The listener bound to the destroyed box must stay silent and
    // must not turn into one that hears everything.
    platform.Press(At(-300), 0);
    platform.StepFrame();
    EXPECT_EQ(onLeft.seen.size(), 1u);
}

TEST_F(InputEngineTest, ListenersAreKeptOncePausedInPlaceAndRemovedByCallback) {
    Start(true);
    Recorder a, b;
    Listen({TouchInput::DOWN}, a);
    // AddListener still returns true for a callback already in the list, or this line would fail,
    // but the list doesn't grow and the new target makes no second entry.
    Listen({TouchInput::DOWN}, a, right);  // the same callback: not added again
    Listen({TouchInput::DOWN}, b);
    // A reference into the collection, so the later checks see the live list and not a copy.
    auto& list = UserInputManager::collection.find(TouchInput::DOWN)->second;
    ASSERT_EQ(list.size(), 2u);
    // Kept to show after the resume that the entry is the same one in the same place, and wasn't
    // removed and added again.
    const int id = list[0].id;
    EXPECT_EQ(UserInputManager::GetListenerIndex(TouchInput::DOWN, b.Method()), 1);

    UserInputManager::Pause(TouchInput::DOWN, a.Method());
    // The press lands between the boxes, which is enough for listeners without a target.
    platform.Press(At(0), 0);
    platform.StepFrame();
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen.size(), 1u);

    UserInputManager::Resume(TouchInput::DOWN, a.Method());
    EXPECT_EQ(UserInputManager::GetListenerIndex(TouchInput::DOWN, a.Method()), 0);
    EXPECT_EQ(list[0].id, id);
    // Uses finger 1 because finger 0 is still down from the earlier press and would give no new
    // down event.
    platform.Press(At(0), 1);
    platform.StepFrame();
    EXPECT_EQ(a.seen.size(), 1u);

    UserInputManager::RemoveListener(TouchInput::DOWN, a.Method());
    EXPECT_EQ(UserInputManager::GetListenerIndex(TouchInput::DOWN, a.Method()), -1);
    // The entry left is the second recorder's; removing one callback doesn't disturb the other.
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(InputEngineTest, NamesWithoutAListAreLoggedAndIgnored) {
    Start(true);
    Recorder r;
    EXPECT_FALSE(UserInputManager::AddListener("NO_SUCH_EVENT", r.Method()));
    // An unknown name gives a false return and one warning, and doesn't create a list for that
    // name.
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Could not find dispatch list for: NO_SUCH_EVENT"), 1);
    UserInputManager::RemoveListener("NO_SUCH_EVENT", r.Method());
    EXPECT_EQ(CountLogs(engine::LogLevel::Warning, "Can't remove :NO_SUCH_EVENT, it was not added to collection: "), 1);
    EXPECT_EQ(UserInputManager::GetListenerIndex("NO_SUCH_EVENT", r.Method()), -1);
    // The mouse names were never added on a phone: dispatching one does nothing.
    auto record = std::make_shared<MouseData>();
    record->SetType(std::string(MouseInput::BUTTON_DOWN_LEFT));
    // No check follows: the test passes here if a record whose name has no list goes through
    // without a crash.
    UserInputManager::Dispatch(record);
}

TEST_F(InputEngineTest, AListenerAddedDuringADispatchIsCalledInIt) {
    Start(true);
    Recorder late;
    bool added = false;
    InputMethod adder(this, "adder", [&](const std::shared_ptr<IUserInputData>&) {
        // The flag keeps the callback from adding the second listener again should it be called
        // more than once.
        if (!added) added = UserInputManager::AddListener(TouchInput::DOWN, late.Method());
    });
    ASSERT_TRUE(UserInputManager::AddListener(TouchInput::DOWN, adder));
    platform.Press(At(0), 0);
    platform.StepFrame();
    // One press reaches both listeners, so the dispatch has to cope with its list growing while it
    // is being walked, which rules out holding iterators or references across a callback.
    EXPECT_EQ(late.seen.size(), 1u);
}

// --- the gesture pass -----------------------------------------------------------

TEST_F(InputEngineTest, TwoFingersLiftedTogetherMakeOneTwoFingerTap) {
    Start(true);
    Recorder gestures;
    Listen({TouchInput::DOUBLE_FINGER_TAP}, gestures);
    // The pass runs when a tap comes in, while both lifted fingers are still in the table.
    InputMethod pass(this, "pass", [](const std::shared_ptr<IUserInputData>&) { TouchInputManager::CheckForGestures(); });
    ASSERT_TRUE(UserInputManager::AddListener(TouchInput::TAP, pass));
    platform.Press(At(-300), 0);
    platform.Press(At(300), 1);
    // Three frames is far below the tap limit, so both lifts count as taps.
    platform.StepFrames(3);
    // Both fingers are released before the one step that follows, so the engine sees them lift in
    // the same frame.
    platform.Release(At(-300), 0);
    platform.Release(At(300), 1);
    platform.StepFrame();
    // Two taps come in and each runs the pass, yet the pair must be reported once.
    ASSERT_EQ(gestures.seen.size(), 1u);
    // The recorder keeps the base type, so the cast also checks that a gesture record and not a
    // single touch was sent.
    auto tap = std::dynamic_pointer_cast<GestureData>(gestures.seen[0].record);
    ASSERT_TRUE(tap);
    ASSERT_EQ(tap->touchDataList().size(), 2u);
    EXPECT_EQ(tap->touchDataList()[0]->fingerId(), 0);
    EXPECT_EQ(tap->touchDataList()[1]->fingerId(), 1);
    // The gesture takes the object of its first touch, finger 0 on the left box.
    EXPECT_EQ(tap->target2D(), left);
    EXPECT_EQ(TouchInputManager::GetTouchesCount(), 0);
}

// Two fingers, each moved by its own step every frame for `frames` frames.
void MoveTwo(platform::HeadlessPlatform& p, Vector2 a, Vector2 stepA, Vector2 b, Vector2 stepB, int frames) {
    p.Press(a, 0);
    p.Press(b, 1);
    p.StepFrame();
    for (int i = 1; i <= frames; ++i) {
        // Positions are worked out from the start and not from the last frame. With a step of (0,
        // 20) over three frames, a finger starting at (340, 960) ends at (340, 1020).
        p.Move(a + stepA * static_cast<float>(i), 0);
        p.Move(b + stepB * static_cast<float>(i), 1);
        p.StepFrame();
    }
}

TEST_F(InputEngineTest, TheGesturePassTellsParallelMovesFromPinches) {
    struct Case {
        const char* name;
        // Movement of each finger per frame, the first belonging to the finger that starts on the
        // left.
        Vector2 stepA, stepB;
        Types expected;
    };
    const Case cases[] = {
        {"both up", {0, 20}, {0, 20}, {"DOUBLE_MOVE_PARALLEL"}},
        // Apart on both axes: both orders of the pair make a pinch.
        {"apart", {-20, -20}, {20, 20}, {"ZOOM_IN", "ZOOM_IN"}},
        {"together", {20, 20}, {-20, -20}, {"ZOOM_OUT", "ZOOM_OUT"}},
        // Apart along x alone: the y signs (both 0) agree, so the pass takes
        // it for a parallel move first and the pinch check skips the pair.
        {"apart along one axis", {-20, 0}, {20, 0}, {"DOUBLE_MOVE_PARALLEL"}},
    };
    Start(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        Listen({TouchInput::DOUBLE_MOVE_PARALLEL, TouchInput::ZOOM_IN, TouchInput::ZOOM_OUT, TouchInput::DOUBLE_FINGER_TAP}, r);
        MoveTwo(platform, At(-200), c.stepA, At(200), c.stepB, 3);
        // Called directly while both fingers are still down, after one press position and three
        // moves have been collected for each.
        TouchInputManager::CheckForGestures();
        EXPECT_EQ(r.Types(), c.expected);
        for (auto& s : r.seen) {
            auto g = std::dynamic_pointer_cast<GestureData>(s.record);
            ASSERT_TRUE(g);
            // The pass marks the touches it has used, which keeps a later check from claiming the
            // same pair.
            for (auto& t : g->touchDataList()) EXPECT_TRUE(t->hasGesture);
            if (s.type == TouchInput::ZOOM_IN) {
                // Zooming in gives a scale of zero or more and zooming out one of zero or less, so
                // the sign agrees with the event's name.
                EXPECT_GE(g->GetZoomScale(), 0);
            }
            if (s.type == TouchInput::ZOOM_OUT) {
                EXPECT_LE(g->GetZoomScale(), 0);
            }
        }
        // Both fingers lift, and a frame is run, so that the next case starts with no touches from
        // this one.
        platform.Release(At(0), 0);
        platform.Release(At(0), 1);
        platform.StepFrame();
        // The recorder is local to this pass, so it has to be removed from all four lists before
        // it is destroyed.
        for (auto n : {TouchInput::DOUBLE_MOVE_PARALLEL, TouchInput::ZOOM_IN, TouchInput::ZOOM_OUT, TouchInput::DOUBLE_FINGER_TAP})
            UserInputManager::RemoveListener(n, r.Method());
    }
}

TEST_F(InputEngineTest, DirectionsOfAPairOfTouches) {
    // Builds a touch from positions alone, so the direction rules are tested without the platform
    // or the engine component.
    auto touch = [](std::vector<Vector2> positions) {
        TouchData t;
        t.SetPositionsList(std::move(positions));
        return t;
    };
    using D = TouchDirection;
    // Moving apart along x while both rise: diverging and parallel at once.
    TouchData a = touch({{0, 0}, {0, 0}, {-10, 10}}), b = touch({{100, 0}, {100, 0}, {110, 10}});
    // Along x the gap grows from 100 to 120, which makes the pair diverge, while both rise by 10,
    // which makes it parallel. The comparison also fixes the order in which the two are listed.
    EXPECT_EQ(TouchInputManager::GetTouchesDirections(a, b), (std::vector<D>{D::DIVERGE, D::PARALLEL}));
    // A resting touch (zero direction) is never parallel.
    TouchData still = touch({{0, 0}, {0, 0}, {0, 0}});
    // The other touch is moving here, so one resting finger is enough to rule out a parallel move.
    EXPECT_FALSE(TouchInputManager::HasDirection(D::PARALLEL, still, b));
    // Two positions only: the direction is zero for both, nothing is found.
    EXPECT_TRUE(TouchInputManager::GetTouchesDirections(touch({{0, 0}, {5, 0}}), touch({{50, 0}, {40, 0}})).empty());
}

// --- the mouse ------------------------------------------------------------------

TEST_F(InputEngineTest, AQuickLeftPressAndReleaseIsAClickAndADragCollectsItsPath) {
    Start(false);
    ASSERT_FALSE(engine->usesTouch());
    Recorder r;
    Listen({MouseInput::BUTTON_DOWN_LEFT, MouseInput::BUTTON_UP_LEFT, MouseInput::BUTTON_CLICK_LEFT,
            MouseInput::BUTTON_MOVE_LEFT}, r);
    // A press without a finger number stands for the left mouse button in this mode.
    platform.Press(At(-300));
    platform.StepFrame();
    platform.Release(At(-300));
    platform.StepFrame();
    EXPECT_EQ(r.Types(), (Types{"MOUSE_DOWN_LEFT", "MOUSE_UP_LEFT", "MOUSE_CLICK_LEFT"}));

    // Clears the click's events so that the indexes below count from the drag's own press.
    r.seen.clear();
    platform.Press(At(-300));
    platform.StepFrame();
    // Four positions but three move events, because the second -200 is no change.
    for (float x : {-250.f, -200.f, -200.f, 300.f}) {
        platform.Move(At(x));
        platform.StepFrame();
    }
    // Twenty resting frames make the release too slow for a click and add neither move events nor
    // positions.
    platform.StepFrames(20);
    platform.Release(At(300));
    platform.StepFrame();
    // The repeated position moves nothing; the slow release over another object clicks nothing.
    EXPECT_EQ(r.Types(), (Types{"MOUSE_DOWN_LEFT", "MOUSE_LEFT_BUTTON_MOVE", "MOUSE_LEFT_BUTTON_MOVE",
                                "MOUSE_LEFT_BUTTON_MOVE", "MOUSE_UP_LEFT"}));
    auto press = std::dynamic_pointer_cast<MouseData>(r.seen[0].record);
    ASSERT_TRUE(press);
    // The manager still holds the very record that was sent with the press, which is how the path
    // gathered during the drag can be read from the first event.
    EXPECT_EQ(press, MouseInputManager::mouseDownLeftData);
    // The press position followed by the three distinct moves; the repeated position isn't stored
    // twice.
    EXPECT_EQ(press->positionsList(), (std::vector<Vector2>{At(-300), At(-250), At(-200), At(300)}));
    // The drag ended over the right box, but the record keeps the object the button went down on.
    EXPECT_EQ(press->target2D(), left);
}

TEST_F(InputEngineTest, ARightPressStartsWithItsPositionTwiceAndIsMissedBehindALeftClick) {
    Start(false);
    Recorder r;
    Listen({MouseInput::BUTTON_DOWN_RIGHT, MouseInput::BUTTON_UP_RIGHT, MouseInput::BUTTON_CLICK_LEFT}, r);
    platform.PressRight(At(300));
    platform.StepFrame();
    ASSERT_EQ(r.Types(), (Types{"MOUSE_DOWN_RIGHT"}));
    auto press = std::dynamic_pointer_cast<MouseData>(r.seen[0].record);
    // A left press starts its list with one position, as the drag test shows, so code reading
    // these lists can't assume the same length for both buttons.
    EXPECT_EQ(press->positionsList(), (std::vector<Vector2>{At(300), At(300)}));
    platform.ReleaseRight(At(300));
    platform.StepFrame();

    r.seen.clear();
    platform.Press(At(-300));
    platform.StepFrame();
    platform.Release(At(-300));
    platform.PressRight(At(-300));  // the same frame as the left click
    platform.StepFrame();
    // A second frame shows that the right press isn't picked up late once the click is over.
    platform.StepFrame();
    EXPECT_EQ(r.Types(), (Types{"MOUSE_CLICK_LEFT"}));
    // The polled button state does report the right button as held, so the press reached the
    // platform and it is the manager that didn't take it up.
    EXPECT_TRUE(engine::PointerPolling::GetMouseButton(engine::MouseButton::Right));
    EXPECT_FALSE(MouseInputManager::_mouse_right_down);
}

TEST_F(InputEngineTest, HoveringMovesThePolledMouseButDispatchesNothing) {
    Start(false);
    Recorder r;
    Listen({MouseInput::BUTTON_MOVE_LEFT, MouseInput::BUTTON_MOVE_RIGHT}, r);
    platform.Hover(At(120, 40));
    platform.StepFrame();
    // The polled position follows the pointer to (660, 1000) with no button down.
    EXPECT_EQ(engine::PointerPolling::mousePosition(), At(120, 40));
    // Move events belong to a held button, so hovering reaches neither the left nor the right
    // list.
    EXPECT_TRUE(r.seen.empty());
}

}  // namespace
