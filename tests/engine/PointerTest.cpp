/*
 * Checks which canvas object a screen point hits and which pointer callbacks follow from presses,
 * moves, releases and taps. Tests place objects under the canvas made in SetUp and feed input
 * through platform; handlers append to the fixture's log, whose entries are joined into one
 * string, so the receivers and their order are checked together. Other tests read the result of
 * Raycast directly or record the callbacks of buttons and toggles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Pointer.h"
#include "engine/Screen.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Takes every pointer event used here and writes it down as "name.event", such as "a.down". The
// log is borrowed from the fixture, so it has to live as long as the component.
struct Handler : Component, IPointerDownHandler, IPointerMoveHandler, IPointerUpHandler, IPointerClickHandler,
                 IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string>* log;
    explicit Handler(std::vector<std::string>* l) : log(l) {}
    void Note(const char* what) { log->push_back(gameObject()->name() + "." + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerMove(PointerEventData&) override { Note("move"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
};

class PointerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    // A 200 x 200 image centred at (x, y) reference units from the canvas centre.
    SceneObject* Card(const char* name, float x, float y, SceneObject* parent = nullptr, bool handler = true) {
        // Without a parent the card goes straight under the canvas, so cards made later are later
        // siblings and lie above earlier ones. With handler false the image can still be hit but
        // records nothing itself.
        SceneObject* o = SceneObject::Create(name, parent ? parent : canvas);
        o->sizeDelta = {200, 200};
        o->anchoredPosition = {x, y};
        o->AddComponent<Image>();
        if (handler) o->AddComponent<Handler>(&log);
        return o;
    }
    // (540, 960) is the middle of a 1080 x 1920 screen, so Centre(300, 0) is (840, 960). This
    // holds only while one reference unit is one pixel.
    Vector2 Centre(float x, float y) { return {540 + x, 960 + y}; }
    std::string Log() const {
        std::string s;
        for (auto& e : log) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    SceneObject* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(PointerTest, TheTopmostHitTakesThePress) {
    Card("under", 0, 0);
    Card("over", 50, 0);  // a later sibling draws on top
    // "over" spans x from -50 to 150 and "under" from -100 to 100, so 60 lies on both, while -60
    // below lies on "under" alone.
    platform.Press(Centre(60, 0));
    platform.StepFrame();
    platform.Press(Centre(-60, 0), 1);
    platform.StepFrame();
    EXPECT_EQ(Log(), "over.down under.down");
}

TEST_F(PointerTest, HitsSkipInactiveAndMaskedObjectsAndBubbleToTheHandler) {
    SceneObject* panel = Card("panel", 0, 0);
    panel->AddComponent<Mask>();
    Card("outside", 300, 0, panel, false);  // under the mask's edge: clipped
    SceneObject* icon = Card("icon", 0, 0, panel, false);
    // Made last at the same spot, so it would win the hit if inactive objects were not skipped.
    SceneObject* hidden = Card("hidden", 0, 0);
    hidden->SetActive(false);

    EXPECT_EQ(PointerRouter::Raycast(Centre(0, 0)), icon);
    // The panel ends at x = 100 and "outside" spans 200 to 400, so the point is on the child but
    // beyond the mask.
    EXPECT_EQ(PointerRouter::Raycast(Centre(300, 0)), nullptr);
    platform.Press(Centre(0, 0));
    platform.StepFrame();
    EXPECT_EQ(Log(), "panel.down") << "the icon has no handler, so its parent takes the press";
}

// Hit tests skip objects whose components can neither take nor clip hits;
// what they know of that must follow components as they are added and destroyed.
TEST_F(PointerTest, HitsFollowTargetsAndMasksAddedAndDestroyed) {
    SceneObject* panel = SceneObject::Create("panel", canvas);
    panel->sizeDelta = {200, 200};
    SceneObject* outside = SceneObject::Create("outside", panel);  // beyond the panel's edge
    outside->sizeDelta = {200, 200};
    outside->anchoredPosition = {300, 0};
    const Vector2 there = Centre(300, 0);
    EXPECT_EQ(PointerRouter::Raycast(there), nullptr) << "nothing there takes hits";
    auto* image = outside->AddComponent<Image>();
    EXPECT_EQ(PointerRouter::Raycast(there), outside) << "an image added later takes them";
    auto* mask = panel->AddComponent<Mask>();
    EXPECT_EQ(PointerRouter::Raycast(there), nullptr) << "a mask added above clips it";
    Component::Destroy(mask);
    // Destroy is deferred, so the mask is gone only after a frame has been stepped.
    platform.StepFrame();
    EXPECT_EQ(PointerRouter::Raycast(there), outside) << "and clips no more once destroyed";
    Component::Destroy(image);
    platform.StepFrame();
    EXPECT_EQ(PointerRouter::Raycast(there), nullptr) << "a destroyed image takes no hits";
}

TEST_F(PointerTest, MovesAndReleaseFollowThePressedObject) {
    Card("a", 0, 0);
    Card("b", 300, 0);
    platform.Press(Centre(0, 0));
    platform.Move(Centre(5, 0));      // below the drag threshold
    platform.Move(Centre(300, 0));    // over b now
    platform.Release(Centre(300, 0));
    platform.StepFrame();
    // The 5 unit move gives only a.move; the long one gives a.move and then starts the drag. Card
    // b has a handler too, yet logs nothing, because the press belongs to a until its release, and
    // up comes before enddrag.
    EXPECT_EQ(Log(), "a.down a.move a.move a.begindrag a.drag a.up a.enddrag")
        << "no click: released over another object after a drag";
}

TEST_F(PointerTest, AReleaseOverThePressedObjectClicks) {
    Card("a", 0, 0);
    platform.Tap(Centre(10, 10));
    EXPECT_EQ(Log(), "a.down a.up a.click");
}

TEST_F(PointerTest, AReleaseWithoutAPressDoesNothing) {
    Card("a", 0, 0);
    platform.Release(Centre(0, 0));
    platform.Move(Centre(0, 0));
    platform.StepFrame();
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerTest, ButtonsAndTogglesReactToClicks) {
    SceneObject* b = Card("button", 0, 0, nullptr, false);
    int clicks = 0;
    b->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    SceneObject* t = Card("toggle", 0, 400, nullptr, false);
    auto* toggle = t->AddComponent<Toggle>();
    std::vector<bool> changes;
    toggle->onValueChanged.Add([&](bool on) { changes.push_back(on); });

    platform.Tap(Centre(0, 0));
    platform.Tap(Centre(0, 400));
    // Turns the toggle off silently, so the next tap turns it on again. A notification here would
    // put a false between the two trues.
    toggle->SetIsOnWithoutNotify(false);
    platform.Tap(Centre(0, 400));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

TEST_F(PointerTest, CanvasScalerMapsReferenceUnitsToTheScreen) {
    platform.SetScreenSize(540, 960);
    Card("a", 270, 0);  // reference units: 270 right of the centre
    platform.StepFrame();
    EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->scaleFactor(), 0.5f);
    // At scale 0.5 the 270 units become 135 pixels right of the screen's centre at x = 270, which
    // is 405.
    EXPECT_EQ(PointerRouter::Raycast({270 + 135, 480})->name(), "a");
    EXPECT_EQ(Screen::ToReferenceUnits({270, 480}, {1080, 1920}), (Vector2{540, 960}));
}

}  // namespace
