/*
 * Drives a scroll container with simulated presses, moves and wheel turns, and reads back how far
 * its content has moved. Build lays out a fixed window over a column of chosen height, Drag and
 * Wheel send input through the platform and step frames so that it is taken up, and Y gives the
 * resulting offset, which grows as the content moves up. Build has to come first in each test,
 * because the pointers the others use are null until then.
 */
#include <gtest/gtest.h>

#include "engine/Layout.h"
#include "engine/UI.h"
#include "tests/support/EngineTest.h"
#include "ui/ScrollContainer.h"

using engine::SceneObject;
using engine::Vector2;

namespace {

// A 400 x 400 window in the middle of the screen over a column of
// `contentHeight` (its items are plain 400 x 100 boxes).
class ScrollContainerTest : public testsupport::EngineTest {
protected:
    // Whole items fill as much of the height as they can and bottom padding makes up the rest: 250
    // gives two items and 50 of padding, 1000 gives ten and none.
    void Build(float contentHeight) {
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        SceneObject* window = SceneObject::Create("Window", canvas);
        window->sizeDelta = {400, 400};
        window->AddComponent<engine::Image>();
        content = SceneObject::Create("Content", window);
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->sizeDelta = {400, 0};
        content->anchoredPosition = {0, 0};
        auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
        for (float h = 0; h + 100 <= contentHeight; h += 100) {
            SceneObject* item = SceneObject::Create("Item", content);
            item->sizeDelta = {400, 100};
            item->AddComponent<engine::Image>();
        }
        column->padding.bottom = contentHeight - 100 * static_cast<float>(content->childCount());
        scroll = window->AddComponent<game::ScrollContainer>();
        scroll->target = content;
        scroll->wheelStep = 50;
        // The content starts with a height of 0, so it is fitted only once the items and the
        // padding are in place.
        scroll->FitContentToLayout();
        platform.StepFrame();
    }
    // A finger dragged straight up by `dy` pixels (negative: down), in steps.
    void Drag(float dy) {
        platform.Press(centre);
        platform.StepFrame();
        for (int i = 1; i <= 4; ++i) {
            platform.Move(centre + Vector2{0, dy * static_cast<float>(i) / 4});
            platform.StepFrame();
        }
        platform.Release(centre + Vector2{0, dy});
        platform.StepFrame();
    }
    void Wheel(float notches) {
        platform.Scroll(centre, {0, notches});
        platform.StepFrame();
    }
    float Y() const { return scroll->ContentPosition().y; }

    // The middle of a 1080 x 1920 screen, where the window lies, so that every press and wheel
    // turn hits it.
    const Vector2 centre{540, 960};
    SceneObject* canvas = nullptr;
    SceneObject* content = nullptr;
    game::ScrollContainer* scroll = nullptr;
};

TEST_F(ScrollContainerTest, DragsAndWheelStayWithinTheContentsSpareLength) {
    Build(1000);  // 600 to spare
    EXPECT_FLOAT_EQ(Y(), 0) << "the tops meet at the start";
    struct Step {
        const char* what;
        float drag, wheel, expected;
    };
    // The steps build on each other: each starts where the one before ended. So 250 + 900 is held
    // to 600, two notches of 50 then lead back to 500, and the last half notch gives 25.
    const Step steps[] = {
        {"a drag up follows the finger", 250, 0, 250},
        {"a drag past the end stops at the last item", 900, 0, 600},
        {"a wheel towards the player cannot pass the end either", 0, -3, 600},
        {"a wheel away from the player brings the content down", 0, 2, 500},
        {"a drag down stops at the top", -2000, 0, 0},
        {"a wheel away from the player at the top stays", 0, 5, 0},
        {"a touchpad's fraction of a notch moves that fraction", 0, -0.5f, 25},
    };
    for (const Step& s : steps) {
        if (s.drag != 0) Drag(s.drag);
        if (s.wheel != 0) Wheel(s.wheel);
        EXPECT_FLOAT_EQ(Y(), s.expected) << s.what;
    }
    // The items sit where the content is: the first one's top at the window's top.
    scroll->SetContentPosition({0, 0});
    platform.StepFrame();
    // The window's middle is at 960 and its top 200 higher; a 100 high item that touches the top
    // has its own middle 50 below that, at 1110.
    EXPECT_FLOAT_EQ(content->GetChild(0)->position().y, 960 + 200 - 50);
}

TEST_F(ScrollContainerTest, ContentShorterThanTheWindowNeverMoves) {
    Build(300);
    for (float drag : {200.0f, -200.0f}) {
        Drag(drag);
        EXPECT_FLOAT_EQ(Y(), 0);
    }
    Wheel(-4);
    EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(ScrollContainerTest, PoolingSwitchesFarItemsOffOnlyAfterItsFirstMoves) {
    Build(2000);
    scroll->useObjectPooling = true;
    // With a frequency of 2, the first two moves leave all 20 items on and the third is the first
    // to switch any off.
    scroll->objectPoolingFrequency = 2;
    auto activeCount = [&] {
        int n = 0;
        for (auto& c : content->children()) n += c->activeSelf() ? 1 : 0;
        return n;
    };
    platform.Press(centre);
    platform.StepFrame();
    for (int move = 1; move <= 3; ++move) {
        platform.Move(centre + Vector2{0, 20.0f * static_cast<float>(move)});
        platform.StepFrame();
        if (move <= 2) {
            EXPECT_EQ(activeCount(), 20) << "move " << move;
        }
    }
    // Within one window height of the window's top: the items in view and the next few.
    EXPECT_LT(activeCount(), 20);
    EXPECT_TRUE(content->GetChild(0)->activeSelf());
    EXPECT_FALSE(content->GetChild(19)->activeSelf());
    platform.Release(centre + Vector2{0, 60});
    platform.StepFrame();
}

TEST_F(ScrollContainerTest, ADragEndsWithAGlideToTheNearestRestPosition) {
    Build(1000);
    scroll->itemsPositionsList = {0, 200, 400};
    // 260 lies 60 from the rest at 200 and 140 from the one at 400, so it glides back to 200.
    Drag(260);
    EXPECT_NE(Y(), 200) << "it glides there over frames";
    platform.StepSeconds(1);
    EXPECT_FLOAT_EQ(Y(), 200);
    // From 200 this would reach 1100. The content has 600 to spare, but the last rest position,
    // 400, is the tighter limit.
    Drag(900);
    platform.StepSeconds(2);
    EXPECT_FLOAT_EQ(Y(), 400) << "the last rest position bounds the drag";
}

}  // namespace
