// The number on an obstacle or a stripe is written in the theme's ink, as the
// level colour washed over the board does not read. Every animation that
// touches such a card keeps it there: watched frame by frame on the headless
// clock, in both themes, it never shows another colour while it shows at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cards/ColorThemeManager.h"
#include "cards/PipeLineController.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using engine::Color;

namespace {

class SeeThroughNumberTest : public testsupport::GameSceneFixture,
                             public ::testing::WithParamInterface<ColorThemeType> {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
        auto* themes = engine::SceneObject::Create("Themes")->AddComponent<ColorThemeManager>();
        themes->ChangeTheme(GetParam() == ColorThemeType::DARK ? themes->darkTheme : themes->lightTheme);
        ink = GetParam() == ColorThemeType::DARK ? ColorThemeManager::LIGHT_THEME_COLOR
                                                 : ColorThemeManager::DARK_THEME_COLOR;
    }

    // Steps `seconds` of frames; in each, the watched number, while it shows,
    // is in the ink. False when it never showed.
    bool InkEveryFrame(const std::function<CardElementController*()>& watched, double seconds) {
        bool showed = false;
        const int frames = static_cast<int>(seconds / platform::HeadlessPlatform::kStep);
        for (int frame = 0; frame <= frames; ++frame) {
            if (CardElementController* cell = watched()) {
                const engine::Text& number = *cell->parts().levelText;
                if (!number.text.empty()) {
                    showed = true;
                    EXPECT_EQ(number.color, ink) << "frame " << frame << ", number " << number.text;
                }
            }
            if (frame < frames) platform.StepFrame();
        }
        return showed;
    }

    Color ink;
};

constexpr CardType SEE_THROUGH[] = {CardType::OBSTACLE, CardType::STRIPE_H, CardType::STRIPE_V};

TEST_P(SeeThroughNumberTest, ArrivingInTheQueueAndPlacedOnTheBoard) {
    const engine::Vector2 cells[] = {{1, 1}, {3, 1}, {2, 3}};  // apart, so nothing links
    for (std::size_t i = 0; i < std::size(SEE_THROUGH); ++i) {
        const CardType type = SEE_THROUGH[i];
        const float x = cells[i].x, y = cells[i].y;
        SCOPED_TRACE(ToString(type));
        PipeLineController::LoadSavedData(Cards({{6, type}, {2, CardType::STANDARD}}));
        PipeLineController::shouldCreateRandomCards = false;
        // The queue's cards come in through a disc, the obstacle's with a fade.
        EXPECT_TRUE(InkEveryFrame([] { return PipeLineController::elementsList.empty()
                                                  ? nullptr
                                                  : PipeLineController::elementsList.front().get(); },
                                  0.6));
        // Placed: the disc grows over the cell, the see-through face fades in.
        TapCell(x, y);
        EXPECT_TRUE(InkEveryFrame([&] { return Cell(x, y); }, 0.6));
        EXPECT_EQ(Cell(x, y)->parts().levelText->text, "6");
        EXPECT_EQ(Cell(x, y)->GetState(), CardElementState::PASSIVE);
    }
}

// A stripe links across its axis: linked, it lifts; merged into a neighbour,
// it is erased, and its number goes with it in its ink.
TEST_P(SeeThroughNumberTest, AStripeLinkedAndThenErasedByAMerge) {
    Put(2, 2, 5, CardType::STRIPE_H);
    Put(2, 1, 5);
    Put(2, 3, 5);
    board().CheckBoard(false, false, false);
    EXPECT_TRUE(InkEveryFrame([this] { return Cell(2, 2); }, 0.3));
    ASSERT_EQ(Cell(2, 2)->GetState(), CardElementState::ACTIVE);
    TapCell(2, 1);
    EXPECT_TRUE(InkEveryFrame([this] { return Cell(2, 2); }, 1.0));
    EXPECT_EQ(Level(2, 2), 0) << "erased";
    EXPECT_EQ(Cell(2, 2)->parts().levelText->text, "");
}

TEST_P(SeeThroughNumberTest, AnObstacleSlidAlongItsRow) {
    Put(1, 2, 6, CardType::OBSTACLE);
    Put(3, 2, 9);
    Refresh();
    const float step = board().cardSize.x;
    DragCell(1, 2, {10, 0}, {step, 0});
    // Wherever the slide leaves it, the obstacle's number is in its ink.
    auto obstacle = [this]() -> CardElementController* {
        for (auto& ref : board().elementsList)
            if (ref && ref->GetData()->type() == CardType::OBSTACLE) return ref.get();
        return nullptr;
    };
    EXPECT_TRUE(InkEveryFrame(obstacle, 1.0));
    ASSERT_NE(obstacle(), nullptr);
    EXPECT_EQ(obstacle()->parts().levelText->text, "6");
    EXPECT_EQ(obstacle()->GetData()->x, 2) << "slid one cell right";
}

INSTANTIATE_TEST_SUITE_P(Themes, SeeThroughNumberTest,
                         ::testing::Values(ColorThemeType::LIGHT, ColorThemeType::DARK),
                         [](const auto& info) { return std::string(ToString(info.param)); });

}  // namespace
