/*
 * Checks a list that builds its rows from data over several frames, scrolls them by drag or wheel,
 * and switches off those far from view. SetUp builds the list with a factory for its rows,
 * UpdateList hands it data, and stepping frames lets the rows arrive. Drags call the list's
 * handlers directly, with no frame in between, while the wheel goes through the platform and so
 * has to hit the list on screen. Offsets grow as the content moves up, and rows lie at negative
 * heights below its top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "tests/support/EngineTest.h"
#include "ui/SuperListController.h"

using namespace game;
using engine::SceneObject;

namespace {

struct Row : IListableData {
    std::string name;
};

// The least a row can be: it keeps the data it was given, so a test can read back which entry an
// item shows.
class RowItem : public engine::Component, public IListableItemRenderer<Row> {
public:
    void UpdateUI() override {}
    void SetData(const Row& value) override { data = value; }
    const Row& GetData() const override { return data; }
    SceneObject* GetSceneObject() const override { return gameObject(); }
    Row data;
};

using RowList = SuperListController<Row, RowItem>;

constexpr float ITEM_H = 100, SPACING = 10, VIEW_H = 500;

// A canvas at the reference size holding a 500-high column list whose rows
// are 100 high, 10 apart, with 20 of bottom padding.
class SuperListControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->sizeDelta = {1080, 1920};
        SceneObject* o = SceneObject::Create("List", canvas);
        // Kept inactive until the content, the factory and the template are all set, so the list
        // never runs half configured.
        o->SetActive(false);
        o->sizeDelta = {800, VIEW_H};
        o->pivot = {0.5f, 1};
        o->AddComponent<engine::Image>();  // what the wheel hits
        content = SceneObject::Create("Content", o);
        // Anchored to both sides with no extra width, the content takes the list's 800, and the
        // rows below do the same within the content.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        auto* group = content->AddComponent<engine::VerticalLayoutGroup>();
        group->spacing = SPACING;
        group->padding.bottom = 20;
        group->SetEnabled(false);
        list = o->AddComponent<RowList>();
        list->targetContent = content;
        // Makes the template below as well as the list's rows. The pivot is at the top edge, so a
        // row's local y is where its top lies: 0 for the first, -110 for the second.
        list->makeItem = [](SceneObject* parent) {
            SceneObject* item = SceneObject::Create("Item", parent);
            item->SetAnchors({0, 1}, {1, 1});
            item->pivot = {0.5f, 1};
            item->sizeDelta = {0, ITEM_H};
            return item->AddComponent<RowItem>();
        };
        SceneObject* templates = SceneObject::Create("Templates", o);
        // The template's parent is inactive and outside the content, so it neither shows nor
        // counts among the rows.
        templates->SetActive(false);
        list->itemRenderer = list->makeItem(templates);
        o->SetActive(true);
    }

    static std::vector<Row> Rows(int n) {
        std::vector<Row> rows(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) rows[static_cast<std::size_t>(i)].name = "row" + std::to_string(i);
        return rows;
    }

    // A drag from `from` by `dy` screen pixels in `moves` steps (the screen
    // is at the reference size, so pixels are reference units).
    void Drag(float dy, int moves = 1, engine::Vector2 from = {540, 1000}) {
        engine::PointerEventData e;
        e.position = from;
        list->OnBeginDrag(e);
        for (int i = 1; i <= moves; ++i) {
            e.position = {from.x, from.y + dy * static_cast<float>(i) / static_cast<float>(moves)};
            list->OnDrag(e);
        }
        list->OnEndDrag(e);
    }

    float ContentY() const { return content->localPosition().y; }

    SceneObject* content = nullptr;
    RowList* list = nullptr;
};

TEST_F(SuperListControllerTest, ItemsArriveOnePerFrameInAColumnAndSizeTheContent) {
    list->UpdateList(Rows(3));
    EXPECT_EQ(list->itemsList.size(), 1u) << "the first item is made at once";
    platform.StepFrames(3);
    ASSERT_EQ(list->itemsList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SceneObject* item = list->itemsList[static_cast<std::size_t>(i)].get();
        EXPECT_FLOAT_EQ(item->localPosition().y, -(ITEM_H + SPACING) * static_cast<float>(i));
        EXPECT_FLOAT_EQ(item->rectSize().x, 800) << "a row spans the content";
        EXPECT_EQ(item->GetComponent<RowItem>()->GetData().name, "row" + std::to_string(i));
    }
    // The rows need only 3 x 100 + 2 x 10 + 20 = 340, so the content is given the view's 500.
    EXPECT_FLOAT_EQ(content->rectSize().y, VIEW_H) << "3 rows are shorter than the view, which is the least";

    list->UpdateList(Rows(8));
    platform.StepFrames(8);
    EXPECT_EQ(list->GetActiveChildrenCount(), 8) << "the old rows were cleared";
    // 800 + 70 + 20 = 890, which is above the view's height and so is used as it is.
    EXPECT_FLOAT_EQ(content->rectSize().y, 8 * ITEM_H + 7 * SPACING + 20);

    list->UpdateList({});
    platform.StepFrame();
    EXPECT_EQ(list->GetActiveChildrenCount(), 0);
    // An empty list drops to 0; the view's height is the least only while there are rows.
    EXPECT_FLOAT_EQ(content->rectSize().y, 0);
}

TEST_F(SuperListControllerTest, ANewListStopsTheOneStillArriving) {
    list->UpdateList(Rows(20));
    platform.StepFrames(2);
    list->UpdateList(Rows(2));
    // More frames than all 20 old rows would need, so any that were still on their way would have
    // shown up by now.
    platform.StepFrames(30);
    EXPECT_EQ(list->GetActiveChildrenCount(), 2);
    EXPECT_EQ(list->dataList.size(), 2u);
}

TEST_F(SuperListControllerTest, DragsStayWithinTheContentAndEndWhereTheyAre) {
    list->UpdateList(Rows(10));
    platform.StepFrames(10);
    float height = content->rectSize().y;  // 10 rows, 9 gaps, the padding
    // The height is 1000 + 90 + 20 = 1110, so the furthest offset is 1110 - 500 + 20 = 630.
    const float top = height - VIEW_H + 20;

    Drag(-300);
    EXPECT_FLOAT_EQ(ContentY(), 0) << "it cannot go below its rest";
    Drag(300);
    EXPECT_FLOAT_EQ(ContentY(), 300) << "an end leaves it where the pointer let go";
    Drag(5000);
    EXPECT_FLOAT_EQ(ContentY(), top) << "nor above its height less the view's, plus the bottom padding";

    // The list's pivot is at its top edge, so 100 lower is well inside the image that the wheel
    // has to hit.
    engine::Vector2 inside = list->gameObject()->position().xy() - engine::Vector2{0, 100};
    platform.Scroll(inside, {0, 2});
    platform.StepFrame();
    EXPECT_FLOAT_EQ(ContentY(), top - 2 * list->wheelStep) << "the wheel up shows rows above";
    platform.Scroll(inside, {0, -100});
    platform.StepFrame();
    EXPECT_FLOAT_EQ(ContentY(), top);
}

TEST_F(SuperListControllerTest, PoolingSwitchesOffFarRowsFromTheThirdMoveOn) {
    list->UpdateList(Rows(12));
    platform.StepFrames(12);
    auto item = [&](int i) { return list->itemsList[static_cast<std::size_t>(i)].get(); };
    Drag(1, 2);
    EXPECT_TRUE(item(11)->activeSelf()) << "the first two moves only count";
    // The count carries over from the drag before, which makes this single move the third.
    Drag(1, 1);
    EXPECT_TRUE(item(0)->activeSelf());
    EXPECT_TRUE(item(4)->activeSelf()) << "440 below the top: within one view";
    // Row 5 lies 550 below the top and the content has moved up by 2, which leaves 548, more than
    // the view's 500.
    EXPECT_FALSE(item(5)->activeSelf()) << "more than one view below";
    EXPECT_FALSE(item(11)->activeSelf());
    // The offset becomes 802, within the limit of 850 for 12 rows. Row 0 is then 802 above the
    // top, while row 11, at 1210, is only 408 below it.
    Drag(800, 1);
    EXPECT_FALSE(item(0)->activeSelf()) << "scrolled more than a view above";
    EXPECT_TRUE(item(11)->activeSelf()) << "and back on as it comes into reach";
    EXPECT_FLOAT_EQ(item(11)->localPosition().y, -11 * (ITEM_H + SPACING)) << "switched-off rows move nothing";

    std::size_t switchedOff = 0;
    for (auto& c : content->children()) switchedOff += !c->activeSelf();
    // With no row switched off, the count at the end would say nothing about what happens to such
    // rows.
    ASSERT_GT(switchedOff, 0u);
    list->UpdateList(Rows(1));
    platform.StepFrames(2);
    EXPECT_EQ(list->GetActiveChildrenCount(), 1);
    // Clearing takes away the active rows only, so the content holds the inactive ones and the one
    // new row. Count rows with GetActiveChildrenCount, not by the number of children.
    EXPECT_EQ(content->childCount(), switchedOff + 1) << "switched-off rows survive a new list as inactive children";
}

}  // namespace
