/*
 * Checks how layout groups, scroll views and input fields behave under a canvas. The fixture makes
 * the canvas, Box hangs sized images below it, and the test bodies either call LayoutNow directly
 * or feed pointer and keyboard input through platform. Input sent with Press, Move or QueueText is
 * followed by a StepFrame before its effect is read. Group positions are measured from the
 * parent's centre with y pointing up.
 */
#include <gtest/gtest.h>

#include "engine/Keyboard.h"
#include "engine/Layout.h"
#include "engine/UI.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class LayoutTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    SceneObject* Box(const char* name, SceneObject* parent, Vector2 size) {
        auto* o = SceneObject::Create(name, parent);
        o->sizeDelta = size;
        o->AddComponent<Image>();
        return o;
    }
    SceneObject* canvas = nullptr;
};

TEST_F(LayoutTest, GroupsPlaceChildrenInsideThePaddingWithSpacing) {
    SceneObject* column = Box("Column", canvas, {400, 600});  // its rect: x -200..200, y -300..300
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 10, 20, 0};
    v->spacing = 5;
    SceneObject* a = Box("A", column, {100, 50});
    // An inactive child takes neither height nor spacing, so b sits a single 5-unit gap below a:
    // 300 - 20 - 50 - 5 - 40 = 185.
    SceneObject* hidden = Box("Hidden", column, {100, 50});
    hidden->SetActive(false);
    SceneObject* b = Box("B", column, {100, 50});
    // The preferred height of 80 replaces the box's own 50, while its width of 100 stays.
    b->AddComponent<LayoutElement>()->preferredHeight = 80;
    v->LayoutNow();
    EXPECT_EQ(a->anchoredPosition, (Vector2{-200 + 10 + 50, 300 - 20 - 25}));
    EXPECT_EQ(b->anchoredPosition, (Vector2{-200 + 10 + 50, 300 - 20 - 50 - 5 - 40}));
    EXPECT_EQ(b->rectSize(), (Vector2{100, 80}));
    EXPECT_EQ(v->PreferredLength(), 20 + 50 + 5 + 80);

    SceneObject* grid = Box("Grid", canvas, {300, 300});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->constraintCount = 3;
    for (int i = 0; i < 4; ++i) Box("Cell", grid, {1, 1});
    g->LayoutNow();
    // With three cells to a row, index 3 opens row two: x = -150 + 50 = -100 and y = 150 - 100 -
    // 50 = 0.
    EXPECT_EQ(grid->GetChild(3)->anchoredPosition, (Vector2{-100, 0})) << "the fourth cell starts row two";
}

TEST_F(LayoutTest, AScrollViewDragsItsContentWithinBounds) {
    SceneObject* view = Box("View", canvas, {400, 400});
    auto* scroll = view->AddComponent<ScrollView>();
    SceneObject* content = Box("Content", view, {400, 1000});
    // Pinning both top left corners together makes (0, 0) the unscrolled position, and dragging up
    // raises y.
    content->anchorMin = content->anchorMax = content->pivot = {0, 1};
    content->anchoredPosition = {0, 0};
    scroll->content = content;
    Vector2 centre{540, 960};
    platform.Press(centre);
    platform.Move(centre + Vector2{0, 100});
    platform.Move(centre + Vector2{0, 300});
    platform.StepFrame();
    EXPECT_EQ(content->anchoredPosition, (Vector2{0, 300}));
    // Content 1000 long in a view of 400 can travel 600, so a drag of 900 stops there.
    platform.Move(centre + Vector2{0, 900});
    platform.Release(centre + Vector2{0, 900});
    platform.StepFrame();
    EXPECT_EQ(content->anchoredPosition, (Vector2{0, 600})) << "no further than the content's spare length";
}

TEST_F(LayoutTest, AnInputFieldTakesTypedTextWithinItsLimit) {
    SceneObject* field = Box("Name", canvas, {400, 100});
    auto* input = field->AddComponent<InputField>();
    SceneObject* label = SceneObject::Create("Text", field);
    input->textComponent = label->AddComponent<Text>();
    SceneObject* placeholder = SceneObject::Create("Placeholder", field);
    input->placeholder = placeholder;
    input->characterLimit = 4;
    std::string ended;
    input->onEndEdit.Add([&](const std::string& t) { ended = t; });
    platform.StepFrame();
    EXPECT_TRUE(placeholder->activeSelf());

    // Text that arrives while no field has the focus is dropped, not saved up: abc does not appear
    // after the later tap either.
    Keyboard::QueueText("abc");
    platform.StepFrame();
    EXPECT_EQ(input->text(), "") << "text only goes to a focused field";
    platform.Tap({540, 960});
    // In UTF-8 the ë takes two bytes, so the accepted Zoëx is four characters but five bytes, and
    // the y is dropped.
    Keyboard::QueueText("Zoë");
    Keyboard::QueueText("xy");
    platform.StepFrame();
    EXPECT_EQ(input->text(), "Zoëx") << "four characters, not four bytes";
    EXPECT_FALSE(placeholder->activeSelf());
    platform.PressKey(Key::Backspace);
    EXPECT_EQ(label->GetComponent<Text>()->text, "Zoë");
    platform.PressKey(Key::Enter);
    EXPECT_EQ(ended, "Zoë");
    EXPECT_FALSE(input->isFocused());
}

}  // namespace
