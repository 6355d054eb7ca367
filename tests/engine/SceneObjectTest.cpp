/*
 * Checks scene objects and their components: rectangle layout, world transforms, destruction,
 * lookups, lifecycle hooks and the order of updates. Tests build small trees, change them, and
 * compare either computed positions or a log that recording components write to. Hooks such as
 * Awake can run within the call that causes them, while Start, Update and the end of a Destroy
 * need platform.StepFrame, so where a test steps a frame is part of what it checks. Several tests
 * read a value, change the tree and read again, so that remembered results which went stale would
 * show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Pointer.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Shared base of the plain tests and of the two table-driven fixtures below, which add only their
// parameter type.
class SceneObjectTest : public testsupport::EngineTest {
protected:
    std::vector<std::string> log;  // outlives the objects torn down after the test
};

// One row of the layout table: the inputs set on a child of a 1000 x 500 parent, then the size and
// position expected. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector2 expectedSize;
    Vector2 expectedLocal;  // the pivot relative to the parent's pivot
};

// The base is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RectLayoutTest : public SceneObjectTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayoutTest, SizeAndPositionFollowAnchorsAndPivot) {
    const RectCase& c = GetParam();
    SceneObject* parent = SceneObject::Create("parent");
    parent->sizeDelta = {1000, 500};
    SceneObject* child = SceneObject::Create("child", parent);
    child->anchorMin = c.anchorMin;
    child->anchorMax = c.anchorMax;
    child->pivot = c.pivot;
    child->sizeDelta = c.sizeDelta;
    child->anchoredPosition = c.anchoredPosition;
    // Size is the parent's size times the anchor span, plus sizeDelta. For "stretched" that is
    // 1000 * 1 - 20 = 980 by 500 * 1 - 10 = 490.
    EXPECT_EQ(child->rectSize(), c.expectedSize);
    // The position starts from the point between the anchors picked by the pivot, measured from
    // the parent's pivot, plus anchoredPosition. For "top_left_corner" that is (-500, 250) + (5,
    // -5) = (-495, 245).
    EXPECT_EQ(child->localPosition().xy(), c.expectedLocal);

    // Writing the local position back gives the same anchored position.
    child->SetLocalPosition(child->localPosition());
    EXPECT_EQ(child->anchoredPosition, c.anchoredPosition);
}

// The rows cover point anchors, full and partial stretching, and pivots off the centre. In
// "right_half_pivot_left" the anchors span x from 0.5 to 1, giving a width of 500, and pivot x = 0
// picks the left anchor, which is the parent's centre, so the local position is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayoutTest,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {100, 50}, {10, 20}},
        RectCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {980, 490}, {0, 0}},
        RectCase{"top_left_corner", {0, 1}, {0, 1}, {0, 1}, {100, 100}, {5, -5}, {100, 100}, {-495, 245}},
        RectCase{"bottom_strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0}, {1000, 80}, {0, -250}},
        RectCase{"right_half_pivot_left", {0.5f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {500, 500}, {0, 0}},
        RectCase{"pivot_corner_in_centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {200, 100}, {0, 0}, {200, 100}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneObjectTest, OffsetsMoveTheEdgesOfAStretchedRect) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->sizeDelta = {1000, 500};
    SceneObject* child = SceneObject::Create("child", parent);
    child->StretchToParent();
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    // The edges run from -500 + 10 = -490 to 500 - 30 = 470 across, and from -250 + 20 = -230 to
    // 250 - 40 = 210 up. That makes 960 x 440 with its middle at (-10, -10).
    EXPECT_EQ(child->rectSize(), (Vector2{960, 440}));
    EXPECT_EQ(child->localPosition().xy(), (Vector2{-10, -10}));
    EXPECT_EQ(child->offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(child->offsetMax(), (Vector2{-30, -40}));
}

TEST_F(SceneObjectTest, WorldPositionComposesScaleAndRotation) {
    SceneObject* root = SceneObject::Create("root");
    root->sizeDelta = {100, 100};
    root->anchoredPosition = {500, 500};
    root->localScale = {2, 2, 1};
    SceneObject* child = SceneObject::Create("child", root);
    child->anchoredPosition = {10, 0};
    // The child's offset of 10 is doubled by the root's scale: 500 + 20 = 520.
    EXPECT_EQ(child->position().xy(), (Vector2{520, 500}));
    root->localRotation = Quaternion::Euler(0, 0, 90);
    // A quarter turn carries the scaled offset (20, 0) to (0, 20). Rotation goes through floating
    // point, so the results are compared with a tolerance from here on.
    Vector2 p = child->position().xy();
    EXPECT_NEAR(p.x, 500, 1e-3);
    EXPECT_NEAR(p.y, 520, 1e-3);
    // Setting a world position has to undo the root's turn and scale to find the local one;
    // reading it back checks both directions against each other.
    child->SetPosition({400, 450, 0});
    EXPECT_NEAR(child->position().x, 400, 1e-3);
    EXPECT_NEAR(child->position().y, 450, 1e-3);
}

TEST_F(SceneObjectTest, HandlesEmptyAtTheEndOfTheFrameOfTheirDestroy) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child", parent);
    struct Marker : Component {};
    // Three handles, to a component, a parent and a child, watch a single Destroy of the parent,
    // which has to take the whole subtree with it.
    Ref<Marker> marker = child->AddComponent<Marker>();
    ObjectRef parentRef = parent, childRef = child;

    SceneObject::Destroy(parent);
    EXPECT_TRUE(parentRef) << "destroy is deferred to the end of the frame";
    platform.StepFrame();
    EXPECT_TRUE(parentRef == nullptr);
    EXPECT_TRUE(childRef == nullptr);
    EXPECT_TRUE(marker == nullptr);
    EXPECT_TRUE(World::Get().roots().empty());
}

TEST_F(SceneObjectTest, GetComponentKeepsUpWithComponentsComingAndGoing) {
    // The same few kinds asked for again and again, and more kinds than are
    // remembered, as components come and go: each answer is the first
    // component of that kind at the time.
    SceneObject* o = SceneObject::Create("o");
    // A type local to the test, so the lookup has to work for kinds the engine has never heard of.
    struct Watcher : Component {};
    Image* image = nullptr;
    Text* text = nullptr;
    Watcher* watcher = nullptr;
    // Captures the three pointers by reference, so each call compares against what the test
    // currently expects. They must be updated before check is called, and a null pointer means the
    // kind must not be found.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        auto few = [&] {
            EXPECT_EQ(o->GetComponent<Image>(), image);
            EXPECT_EQ(o->GetComponent<Text>(), text);
            EXPECT_EQ(o->GetComponent<Watcher>(), watcher);
        };
        few();
        few();  // now remembered
        // Text and Image are both Graphics. The text was added first, so it is the answer while it
        // exists; after that the image is, and with neither the expected value is null.
        EXPECT_EQ(o->GetComponent<Graphic>(), text ? static_cast<Graphic*>(text) : image);  // the first one
        EXPECT_EQ(o->GetComponent<Shadow>(), nullptr);
        EXPECT_EQ(o->GetComponent<Mask>(), nullptr);
        EXPECT_EQ(o->GetComponent<Canvas>(), nullptr);
        few();  // after more kinds than are remembered
        few();
    };
    check("none yet");
    text = o->AddComponent<Text>();
    check("a text");
    image = o->AddComponent<Image>();
    watcher = o->AddComponent<Watcher>();
    check("a text, then an image and a watcher");
    Component::Destroy(text);
    Component::Destroy(watcher);
    // The components stay until the frame ends, so the expected pointers are cleared only after
    // this step.
    platform.StepFrame();
    text = nullptr;
    watcher = nullptr;
    check("the text and the watcher gone");
    Component::Destroy(image);
    platform.StepFrame();
    image = nullptr;
    check("all gone");
}

TEST_F(SceneObjectTest, ChildrenKeepTheirOrderAndSiblingMoves) {
    SceneObject* parent = SceneObject::Create("parent");
    for (const char* n : {"a", "b", "c"}) SceneObject::Create(n, parent);
    // Moving a to the end turns abc into bca; moving c to index 0 then gives cba.
    parent->Find("a")->SetAsLastSibling();
    std::string order;
    for (auto& c : parent->children()) order += c->name();
    EXPECT_EQ(order, "bca");
    parent->Find("c")->SetSiblingIndex(0);
    EXPECT_EQ(parent->GetChild(0)->name(), "c");
    SceneObject::Create("deep", parent->Find("b"));
    EXPECT_NE(parent->Find("b/deep"), nullptr);
    // A search from the world starts its path with the root's name, while a search from an object
    // starts below that object.
    EXPECT_EQ(World::Get().Find("parent/b/deep"), parent->Find("b/deep"));
}

// Logs every lifecycle hook by name. OnDisable and OnDestroy can also run while the world is torn
// down, so the log it points to has to outlive the component.
struct Recorder : Component {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void Awake() override { log->push_back("Awake"); }
    void OnEnable() override { log->push_back("OnEnable"); }
    void Start() override { log->push_back("Start"); }
    void Update() override { log->push_back("Update"); }
    void OnDisable() override { log->push_back("OnDisable"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
};

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

TEST_F(SceneObjectTest, LifecycleHooksRunInOrder) {
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<Recorder>(&log);
    // No frame has been stepped yet: adding a component to an active object runs both hooks at
    // once, while Start waits for the first frame.
    EXPECT_EQ(Join(log), "Awake OnEnable");
    platform.StepFrames(2);
    EXPECT_EQ(Join(log), "Awake OnEnable Start Update Update");
    log.clear();
    o->SetActive(false);
    platform.StepFrame();
    o->SetActive(true);
    platform.StepFrame();
    SceneObject::Destroy(o);
    platform.StepFrame();
    // Switching off gives OnDisable and a silent frame. Switching on gives OnEnable and one
    // Update, and the frame of the destroy gives the last Update before OnDisable and OnDestroy.
    EXPECT_EQ(Join(log), "OnDisable OnEnable Update Update OnDisable OnDestroy")
        << "no Update while inactive, no second Start; Update still runs in the frame of the destroy";
}

TEST_F(SceneObjectTest, AwakeWaitsForTheFirstActivation) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    // The child itself is never switched off; its parent alone keeps it from being active in the
    // hierarchy.
    SceneObject* child = SceneObject::Create("child", parent);
    child->AddComponent<Recorder>(&log);
    platform.StepFrame();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // Read without stepping a frame, so activating the parent has to run the child's hooks within
    // the call.
    EXPECT_EQ(Join(log), "Awake OnEnable");
}


// The world values are cached; every kind of change above a node must reach
// it. After each change the node must sit exactly where the same tree built
// afresh puts it.
struct TransformChange {
    // A named change to the tree. It is a plain function pointer, so its lambdas can't capture,
    // and it is applied to two separate trees, so it must depend on its arguments alone.
    const char* name;
    void (*apply)(SceneObject* root, SceneObject* middle, SceneObject* other);
};

class TransformCacheTest : public SceneObjectTest, public ::testing::WithParamInterface<TransformChange> {
protected:
    // root > middle > leaf, and a second root `other` to move things under.
    struct Tree {
        SceneObject *root, *middle, *leaf, *other;
    };
    // Middle stretches with the root, to 900 x 750, and leaf hangs on middle's bottom right
    // corner. Leaf's pivot therefore lies at (30 + 450, 40 - 375) = (480, -335) from the root's,
    // and a change of size, pivot or anchors further up moves it.
    static Tree Build() {
        Tree t;
        t.root = SceneObject::Create("root");
        t.root->sizeDelta = {1000, 800};
        t.middle = SceneObject::Create("middle", t.root);
        t.middle->SetAnchors({0, 0}, {1, 1});
        t.middle->sizeDelta = {-100, -50};
        t.middle->anchoredPosition = {30, 40};
        t.leaf = SceneObject::Create("leaf", t.middle);
        t.leaf->SetAnchors({1, 0}, {1, 0});
        t.leaf->pivot = {1, 0};
        t.leaf->sizeDelta = {120, 60};
        t.other = SceneObject::Create("other");
        t.other->sizeDelta = {400, 400};
        t.other->anchoredPosition = {500, 700};
        return t;
    }
};

TEST_P(TransformCacheTest, AChangeAboveANodeMovesItAsARebuiltTreeWould) {
    Tree cached = Build();
    Vector2 corners[4];
    cached.leaf->GetWorldCorners(corners);  // fills the caches
    GetParam().apply(cached.root, cached.middle, cached.other);
    // Built only now, and its leaf is not measured until the change has been applied, so no older
    // corners can be left over in it. Both trees stand in the same world, but neither is a parent
    // of the other.
    Tree fresh = Build();
    GetParam().apply(fresh.root, fresh.middle, fresh.other);
    Vector2 got[4], want[4];
    cached.leaf->GetWorldCorners(got);
    fresh.leaf->GetWorldCorners(want);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[i]) << "corner " << i;
    EXPECT_EQ(cached.leaf->rectSize(), fresh.leaf->rectSize());
    // Corners 0 and 2 are opposite each other, so their mean is the middle of the rectangle, also
    // when it is turned or scaled.
    const Vector2 inside = (want[0] + want[2]) * 0.5f;
    EXPECT_TRUE(cached.leaf->ContainsWorldPoint(inside));
    EXPECT_FALSE(cached.leaf->ContainsWorldPoint(want[2] + Vector2{1, 1}));
}

// The rows change the root's position, size, scale and rotation, then middle's pivot, anchors and
// parent. With "middle_anchors", middle's width becomes 1000 * 0.5 - 100 = 400, which moves the
// corner that leaf hangs on.
INSTANTIATE_TEST_SUITE_P(
    Table, TransformCacheTest,
    ::testing::Values(
        TransformChange{"root_moved", [](SceneObject* r, SceneObject*, SceneObject*) { r->anchoredPosition = {70, -20}; }},
        TransformChange{"root_resized", [](SceneObject* r, SceneObject*, SceneObject*) { r->sizeDelta = {600, 900}; }},
        TransformChange{"root_scaled", [](SceneObject* r, SceneObject*, SceneObject*) { r->localScale = {2, 0.5f, 1}; }},
        TransformChange{"root_turned",
                        [](SceneObject* r, SceneObject*, SceneObject*) { r->localRotation = Quaternion::Euler(0, 0, 30); }},
        TransformChange{"middle_pivot", [](SceneObject*, SceneObject* m, SceneObject*) { m->pivot = {0, 1}; }},
        TransformChange{"middle_anchors",
                        [](SceneObject*, SceneObject* m, SceneObject*) { m->SetAnchors({0.25f, 0}, {0.75f, 1}); }},
        TransformChange{"middle_moved_to_other_root",
                        [](SceneObject*, SceneObject* m, SceneObject* o) { m->SetParent(o); }},
        TransformChange{"written_back_unchanged", [](SceneObject* r, SceneObject* m, SceneObject*) {
                            // Writes of values that are already there must leave the layout as it
                            // was, however the caches treat them.
                            r->sizeDelta = r->sizeDelta;
                            m->SetLocalPosition(m->localPosition());
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneObjectTest, AQueryTrustsWhatItCheckedOnlyWhileItLasts) {
    SceneObject* root = SceneObject::Create("root");
    root->sizeDelta = {800, 600};
    // The root is two levels above leaf, so its move has to reach leaf through a node that is not
    // itself touched.
    SceneObject* leaf = SceneObject::Create("leaf", SceneObject::Create("middle", root));
    const Vector2 before = leaf->position().xy();
    const Vector2 moved = before + Vector2{100, 50};
    {
        // The query lasts until the closing brace. Nothing in the tree is changed inside either
        // block; the root is moved between them, when no query is alive.
        SceneObject::TransformQuery query;
        EXPECT_EQ(leaf->position().xy(), before);
        EXPECT_TRUE(leaf->ContainsWorldPoint(before));
    }
    root->anchoredPosition = {100, 50};
    EXPECT_EQ(leaf->position().xy(), moved) << "a change after the query is seen";
    {
        // A new query must not take over what the first one had checked: the leaf is now found at
        // the moved point and no longer at the old one.
        SceneObject::TransformQuery query;
        EXPECT_TRUE(leaf->ContainsWorldPoint(moved));
        EXPECT_FALSE(leaf->ContainsWorldPoint(before));
    }
}

// Logs its own name on each Update, so a frame's log shows who was updated and in which order.
struct Named : Component {
    std::vector<std::string>* log;
    std::string name;
    Named(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void Update() override { log->push_back(name); }
};

// The list of components to update is kept between frames; each change that
// decides who updates, or in which order, must show in the next frame.
TEST_F(SceneObjectTest, UpdatesFollowTheHierarchyAsItChanges) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* a = SceneObject::Create("a", parent);
    SceneObject* b = SceneObject::Create("b", parent);
    auto* na = a->AddComponent<Named>(&log, "a");
    b->AddComponent<Named>(&log, "b");
    SceneObject* idle = SceneObject::Create("idle", parent);
    idle->AddComponent<Component>();  // nothing to do per frame
    // Clears the log first, so each result holds the updates of that one frame only.
    auto frame = [&] {
        log.clear();
        platform.StepFrame();
        return Join(log);
    };
    EXPECT_EQ(frame(), "a b");
    b->SetAsFirstSibling();
    EXPECT_EQ(frame(), "b a");
    na->SetEnabled(false);
    EXPECT_EQ(frame(), "b");
    na->SetEnabled(true);
    SceneObject* hidden = SceneObject::Create("hidden");
    hidden->SetActive(false);
    b->SetParent(hidden);
    // Moving b under an inactive root must stop its updates, though b's own active flag was not
    // touched.
    EXPECT_EQ(frame(), "a");
    EXPECT_FALSE(b->activeInHierarchy());
    hidden->SetActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
    // The order is a before b again, because b now sits under "hidden", a root made after
    // "parent".
    EXPECT_EQ(frame(), "a b");
    SceneObject::Create("late", a)->AddComponent<Named>(&log, "late");
    // "late" is a child of a, so it comes right after a and ahead of b, which is under a later
    // root.
    EXPECT_EQ(frame(), "a late b") << "a new component updates from its first frame, in hierarchy order";
    Component::Destroy(na);
    EXPECT_EQ(frame(), "a late b") << "a component destroyed this frame still updates in it";
    EXPECT_EQ(frame(), "late b");
}

// Starting a component that keeps the base's empty Update costs no new
// gathering of the update lists; that is read from its type. Overrides the
// engine cannot name from outside must still count as updates.
struct ProtectedUpdate : Component {
    std::vector<std::string>* log;
    explicit ProtectedUpdate(std::vector<std::string>* l) : log(l) {}

protected:
    void Update() override { log->push_back("protected"); }
};
// Declares no Update of its own; looking only at what the class itself declares would take it for
// one with nothing to do.
struct InheritedUpdate : ProtectedUpdate {
    using ProtectedUpdate::ProtectedUpdate;
};
// Has a private LateUpdate and keeps the empty Update, so having no Update must not be read as
// having no work per frame.
struct PrivateLateUpdate : Component {
    std::vector<std::string>* log;
    explicit PrivateLateUpdate(std::vector<std::string>* l) : log(l) {}

private:
    void LateUpdate() override { log->push_back("late"); }
};

TEST_F(SceneObjectTest, EveryKindOfOverrideUpdatesFromItsFirstFrame) {
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<Named>(&log, "named");
    platform.StepFrames(2);  // the lists are gathered and up to date
    // Keeps the base's empty hooks and adds nothing to the log. It goes in ahead of the others, so
    // they must still be noticed when the first newcomer has no work.
    o->AddComponent<Component>();
    o->AddComponent<ProtectedUpdate>(&log);
    o->AddComponent<InheritedUpdate>(&log);
    o->AddComponent<PrivateLateUpdate>(&log);
    for (int frame = 0; frame < 2; ++frame) {
        log.clear();
        platform.StepFrame();
        // Both the first frame after adding and the one after it must show all four entries, with
        // the LateUpdate after the Updates.
        EXPECT_EQ(Join(log), "named protected protected late") << "frame " << frame;
    }
}

// Waits for one frame and ends. It is there to show that a routine can't be started on an inactive
// object.
Routine OneFrame() { co_await WaitForFrame(); }

// What a splash screen needs: the next screen built behind it, costing
// nothing until it takes over.
TEST_F(SceneObjectTest, RootsBuiltInactiveWaitUntilActivated) {
    SceneObject* splash = SceneObject::Create("splash");
    // Returns handles to the roots made inside the callback. The button is a child, so it isn't
    // listed, and splash was made earlier, so it stays out and remains active.
    std::vector<ObjectRef> roots = World::Get().BuildInactive([&] {
        SceneObject* screen = SceneObject::Create("screen");
        screen->sizeDelta = {1080, 1920};
        screen->anchoredPosition = {540, 960};
        screen->AddComponent<Recorder>(&log);
        SceneObject* button = SceneObject::Create("button", screen);
        button->AddComponent<Image>();
        button->AddComponent<Recorder>(&log);
        EXPECT_FALSE(button->GetComponent<Recorder>()->StartRoutine(OneFrame()).IsRunning());
    });
    ASSERT_EQ(roots.size(), 1u);
    SceneObject* screen = roots[0].get();
    EXPECT_TRUE(splash->activeSelf());
    platform.StepFrames(3);
    EXPECT_TRUE(log.empty()) << "no Awake, OnEnable, Start or Update while inactive";
    EXPECT_FALSE(screen->activeSelf()) << "so the renderer skips it";
    EXPECT_EQ(PointerRouter::Raycast({540, 960}), nullptr);

    World::ActivateRoots(roots);
    // The hooks run within the activation itself, and each object gets Awake and OnEnable before
    // the next one gets its own.
    EXPECT_EQ(Join(log), "Awake OnEnable Awake OnEnable");
    // The same point hit nothing before. Now it finds the button, whose image lies at the middle
    // of the screen object.
    EXPECT_EQ(PointerRouter::Raycast({540, 960}), screen->Find("button"));
    log.clear();
    platform.StepFrame();
    // Both Starts come before the first Update, so a component can rely on the others having
    // started when it first updates.
    EXPECT_EQ(Join(log), "Start Start Update Update");
    EXPECT_TRUE(SceneObject::Create("later")->activeSelf()) << "roots made after the build are active again";
}

}  // namespace
