/*
 * Checks the small UI helpers one by one: canvas lookup, optional callbacks, toggles, sizes,
 * colours and vector comparison. Each test builds the few scene objects it needs and shares none
 * with the others. Where a helper has many cases they sit in a table, and the loop prints the
 * case's name or input on failure. Null targets and unset callbacks are part of what is checked:
 * they must give an empty result or do nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "tests/support/EngineTest.h"
#include "ui/CanvasUtils.h"
#include "ui/ExtensionMethods.h"
#include "ui/ObjectUtils.h"

using game::CanvasUtils;
using game::ExtensionMethods;
using game::ObjectUtils;
using namespace engine;

namespace {

class UtilitiesTest : public testsupport::EngineTest {};

TEST_F(UtilitiesTest, GetCanvasStartsAtTheParent) {
    // root (canvas) / panel / item (canvas) / leaf
    SceneObject* root = SceneObject::Create("root");
    auto* rootCanvas = root->AddComponent<Canvas>();
    SceneObject* panel = SceneObject::Create("panel", root);
    SceneObject* item = SceneObject::Create("item", panel);
    // A canvas on the item itself tells the two lookups apart: from leaf the search stops here,
    // while from item it skips this one, passes panel and ends at root's.
    auto* itemCanvas = item->AddComponent<Canvas>();
    SceneObject* leaf = SceneObject::Create("leaf", item);
    SceneObject* loneWithCanvas = SceneObject::Create("lone");
    loneWithCanvas->AddComponent<Canvas>();
    SceneObject* bare = SceneObject::Create("bare");

    struct Case {
        const char* name;
        SceneObject* target;
        Canvas* expected;
    };
    const Case cases[] = {
        {"only canvas is its own", loneWithCanvas, nullptr},
        {"own canvas skipped for the parent's", item, rootCanvas},
        {"parent has one", leaf, itemCanvas},
        {"grandparent has one", panel, rootCanvas},
        {"root itself", root, nullptr},
        {"no canvas anywhere", bare, nullptr},
        {"no target", nullptr, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(CanvasUtils::GetCanvas(c.target), c.expected) << c.name;
}

TEST_F(UtilitiesTest, CallActionRunsOnlyASetCallback) {
    // Calling an empty std::function throws std::bad_function_call, so getting past the next two
    // calls shows that the helper tests the callback first.
    std::function<void()> none;
    std::function<void(Color)> noColour;
    ExtensionMethods::CallAction(nullptr, none);
    ExtensionMethods::CallAction(nullptr, noColour, Color::Black());

    int calls = 0;
    std::vector<Color> colours;
    ExtensionMethods::CallAction(nullptr, [&] { ++calls; });
    ExtensionMethods::CallAction<Color>(nullptr, [&](Color c) { colours.push_back(c); }, Color(1, 0, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(colours, std::vector<Color>{Color(1, 0, 0)});
}

TEST_F(UtilitiesTest, SetNotifiesTheToggleListenersOnlyWhenAsked) {
    auto* toggle = SceneObject::Create("toggle")->AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle->onValueChanged.Add([&](bool on) { heard.push_back(on); });

    ExtensionMethods::Set(toggle, true, false);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(heard.empty());

    // The value really changes here, from true to false, and the list was empty before, so exactly
    // one entry shows that the silent call left nothing to be delivered later.
    ExtensionMethods::Set(toggle, false, true);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(heard, std::vector<bool>{false});
    ExtensionMethods::Set(nullptr, true, true);  // no toggle: nothing happens
}

TEST_F(UtilitiesTest, GetRealSizeIsTheLaidOutRectangle) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->sizeDelta = {400, 300};
    SceneObject* child = SceneObject::Create("child", parent);
    child->StretchToParent();
    // On a stretched child sizeDelta is added to the parent's size: 400 - 20 = 380 and 300 - 10 =
    // 290. Returning the raw delta would give -20 by -10.
    child->sizeDelta = {-20, -10};
    EXPECT_EQ(ExtensionMethods::GetRealSize(child), Vector2(380, 290));
    EXPECT_EQ(ExtensionMethods::GetRealSize(nullptr), Vector2(0, 0));
}

TEST_F(UtilitiesTest, ToHexRunsTheChannelTextsTogetherWithoutAlpha) {
    // The channels are written as decimal numbers with no separator: \"1\", \"0.5\" and \"0.25\"
    // join into \"10.50.25\". The text cannot be split back into channels reliably.
    EXPECT_EQ(ExtensionMethods::ToHex(Color(1, 0.5f, 0.25f, 0.1f)), "10.50.25");
    EXPECT_EQ(ExtensionMethods::ToHex(Color(0, 0, 0, 1)), "000");
}

TEST_F(UtilitiesTest, ChangeColorBrightnessStaysWithinTheChannelRange) {
    struct Case {
        float factor;
        Color expected;
    };
    const Color base(0.8f, 0.4f, 0.2f, 0.7f);
    // A negative factor scales each channel by 1 + factor, so 0.8 at -0.5 becomes 0.4. A positive
    // one moves it that share of the way to 1, so 0.4 at 0.5 becomes 0.4 + 0.6 * 0.5 = 0.7. Alpha
    // stays as it was.
    const Case cases[] = {
        {-0.5f, {0.4f, 0.2f, 0.1f, 0.7f}},
        {-1, {0, 0, 0, 0.7f}},
        {0, base},
        {0.5f, {0.9f, 0.7f, 0.6f, 0.7f}},
        {1, {1, 1, 1, 0.7f}},
    };
    for (const Case& c : cases) {
        Color got = ExtensionMethods::ChangeColorBrightness(base, c.factor);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << c.factor;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << c.factor;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << c.factor;
        EXPECT_EQ(got.a, 0.7f) << c.factor;
    }
}

TEST_F(UtilitiesTest, V2EqualWithinOneHundredth) {
    struct Case {
        Vector2 a, b;
        bool equal;
    };
    // The limit applies to the distance, not to each axis: 0.008 on both axes is under 0.01 each,
    // yet the squares add up to more than 0.0001, so the vectors differ.
    const Case cases[] = {
        {{1, 2}, {1, 2}, true},
        {{1, 2}, {1.009f, 2}, true},
        {{1, 2}, {1.007f, 2.007f}, true},  // squared 0.000098
        {{1, 2}, {1.011f, 2}, false},
        {{1, 2}, {1.008f, 2.008f}, false},  // squared 0.000128
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectUtils::V2Equal(c.a, c.b), c.equal) << c.b.x << ", " << c.b.y;
}

TEST_F(UtilitiesTest, CalculateObjectSizeInReferenceUnits) {
    // Portrait 1080 x 1920, camera half-height 5: the view is 5.625 units wide.
    auto* scaler = SceneObject::Create("canvas")->AddComponent<CanvasScaler>();
    SceneObject* target = SceneObject::Create("sprite");
    target->AddComponent<SpriteRenderer>()->size = {2, 1};
    target->localScale = {1.5f, 1.5f, 1};
    // 3 of 5.625 units across, of 1080 reference units: 576 wide, half as high.
    Vector2 size = ObjectUtils::CalculateObjectSize(target, scaler);
    EXPECT_NEAR(size.x, 576, 1e-3f);
    // By height, 1 * 1.5 = 1.5 of the view's 10 units, of 1920, gives the same 288.
    EXPECT_NEAR(size.y, 288, 1e-3f);

    EXPECT_EQ(ObjectUtils::CalculateObjectSize(SceneObject::Create("no sprite"), scaler), Vector2(0, 0));
    EXPECT_EQ(ObjectUtils::CalculateObjectSize(target, nullptr), Vector2(0, 0));
    // One warning for the missing sprite and one for the missing scaler; the successful call above
    // must not log any.
    EXPECT_EQ(CountLogs(LogLevel::Warning, "Object size"), 2);
}

}  // namespace
