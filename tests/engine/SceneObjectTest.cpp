#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class SceneObjectTest : public testsupport::EngineTest {
protected:
    std::vector<std::string> log;  // outlives the objects torn down after the test
};

struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector2 expectedSize;
    Vector2 expectedLocal;  // the pivot relative to the parent's pivot
};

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
    EXPECT_EQ(child->rectSize(), c.expectedSize);
    EXPECT_EQ(child->localPosition().xy(), c.expectedLocal);

    // Writing the local position back gives the same anchored position.
    child->SetLocalPosition(child->localPosition());
    EXPECT_EQ(child->anchoredPosition, c.anchoredPosition);
}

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
    EXPECT_EQ(child->position().xy(), (Vector2{520, 500}));
    root->localRotation = Quaternion::Euler(0, 0, 90);
    Vector2 p = child->position().xy();
    EXPECT_NEAR(p.x, 500, 1e-3);
    EXPECT_NEAR(p.y, 520, 1e-3);
    child->SetPosition({400, 450, 0});
    EXPECT_NEAR(child->position().x, 400, 1e-3);
    EXPECT_NEAR(child->position().y, 450, 1e-3);
}

TEST_F(SceneObjectTest, HandlesEmptyAtTheEndOfTheFrameOfTheirDestroy) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child", parent);
    struct Marker : Component {};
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

TEST_F(SceneObjectTest, ChildrenKeepTheirOrderAndSiblingMoves) {
    SceneObject* parent = SceneObject::Create("parent");
    for (const char* n : {"a", "b", "c"}) SceneObject::Create(n, parent);
    parent->Find("a")->SetAsLastSibling();
    std::string order;
    for (auto& c : parent->children()) order += c->name();
    EXPECT_EQ(order, "bca");
    parent->Find("c")->SetSiblingIndex(0);
    EXPECT_EQ(parent->GetChild(0)->name(), "c");
    SceneObject::Create("deep", parent->Find("b"));
    EXPECT_NE(parent->Find("b/deep"), nullptr);
    EXPECT_EQ(World::Get().Find("parent/b/deep"), parent->Find("b/deep"));
}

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
    EXPECT_EQ(Join(log), "OnDisable OnEnable Update Update OnDisable OnDestroy")
        << "no Update while inactive, no second Start; Update still runs in the frame of the destroy";
}

TEST_F(SceneObjectTest, AwakeWaitsForTheFirstActivation) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("child", parent);
    child->AddComponent<Recorder>(&log);
    platform.StepFrame();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(Join(log), "Awake OnEnable");
}

}  // namespace
