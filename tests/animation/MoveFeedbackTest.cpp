// What a move throws off on top of its own animations: the merge's burst and
// "+N", the landing card's settle, the erase's feather. None of it may hold
// the game: each is checked still playing after the move has handed the
// board back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "animation/CardFeedbackController.h"
#include "animation/FeedbackLayerController.h"
#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/CardGraphicsSettings.h"
#include "cards/CardTypeModel.h"
#include "cards/PipeLineController.h"
#include "core/InputHold.h"
#include "engine/UI.h"
#include "flow/GameModel.h"
#include "persistence/Preferences.h"
#include "tests/support/GameScreenFixture.h"

namespace {

using namespace game;
using engine::SceneObject;

class MoveFeedbackTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        TutorialModel::SetTutorialStarted(true);
        // An explanation would pause the game in the middle of a case.
        for (CardType t : {CardType::OBSTACLE, CardType::HEAVY, CardType::BOMB, CardType::STRIPE_H, CardType::STRIPE_V})
            CardTypeModel::SetCardTypeRevealed(t);
        Launch();
        Wait(0.5);
        TapButton("PlayButton");
        ASSERT_TRUE(RunUntilState(GameState::PLAYING));
        Wait(1);
        board = screen->scene.board;
    }
    CardElementController* Cell(int x, int y) { return board->GetCardElementFromPosition(float(x), float(y)); }
    // A board where only the top row's first `chain` cards link (all level 4);
    // every other card has a level of its own, the last cell stays empty.
    void LinkTopRow(int chain) {
        for (int y = 1; y <= board->rows; ++y)
            for (int x = 1; x <= board->columns; ++x) {
                const bool linked = y == 1 && x <= chain;
                const bool empty = y == board->rows && x == board->columns;
                Cell(x, y)->SetData(std::make_shared<CardData>(float(x), float(y), empty ? 0 : linked ? 4 : 10 + x + 4 * y));
            }
        board->CheckBoard(false, false, false);
        Wait(0.5);
        ASSERT_EQ(Cell(1, 1)->GetState(), CardElementState::ACTIVE);
    }
    static bool Free() { return State() == GameState::PLAYING && !InputHold::IsHeld(); }
    SceneObject* Layer() { return FeedbackLayerController::GetInstance()->gameObject(); }
    SceneObject* Effect(const char* name) {
        for (auto& child : Layer()->children())
            if (child->name() == name && !child->IsDestroyPending()) return child.get();
        return nullptr;
    }

    GameBoardController* board = nullptr;
};

TEST_F(MoveFeedbackTest, AMergeBurstsInItsColourAndCountsTheLevelsItAddedWithoutHoldingTheBoard) {
    struct Case {
        int chain;
        const char* gain;
    } cases[] = {{2, "+1"}, {3, "+2"}, {4, "+3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        LinkTopRow(c.chain);
        platform.Tap(Cell(1, 1)->gameObject()->position().xy());
        SceneObject* gain = Effect("MergeGain");
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->GetComponentInChildren<engine::Text>()->text, c.gain);
        SceneObject* burst = Effect("MergeBurst");
        ASSERT_NE(burst, nullptr);
        const engine::Color merged = CardElementController::LevelColor(4 + c.chain - 1);
        auto opaque = [](engine::Color c) { return engine::Color{c.r, c.g, c.b, 1}; };
        // Half the dots in the new colour, half in the ink its number wears.
        const engine::Color ink = opaque(Cell(1, 1)->cardGraphics->textColor);
        int inColour = 0, inInk = 0;
        for (auto& dot : burst->children()) {
            const engine::Color d = opaque(dot->GetComponent<engine::Image>()->color);
            inColour += d == merged;
            inInk += d == ink;
        }
        EXPECT_EQ(inColour, FeedbackLayerController::BURST_DOTS / 2);
        EXPECT_EQ(inInk, FeedbackLayerController::BURST_DOTS / 2);
        EXPECT_EQ(opaque(gain->GetComponentInChildren<engine::Text>()->color), merged);
        // The "+N" rises.
        const float start = gain->position().y;
        platform.StepFrames(5);
        EXPECT_GT(gain->position().y, start);

        // The move lets go while the "+N" still floats; a tap is taken then.
        ASSERT_TRUE(RunUntil(Free, 2));
        EXPECT_NE(Effect("MergeGain"), nullptr);
        CardElementController* empty = Cell(board->columns, board->rows);
        platform.Tap(empty->gameObject()->position().xy());
        EXPECT_TRUE(RunUntil([&] { return empty->GetData()->level > 0; }, 0.2)) << "the tap fills the cell";

        Wait(FeedbackLayerController::GAIN_TIME);
        EXPECT_EQ(FeedbackLayerController::GetInstance()->running(), 0);
        ASSERT_TRUE(RunUntil(Free, 2));
    }
}

TEST_F(MoveFeedbackTest, APlacedCardSettlesAfterTheFillHasHandedTheGameBack) {
    LinkTopRow(2);
    CardElementController* cell = Cell(board->columns, board->rows);
    auto* feedback = cell->gameObject()->GetComponent<CardFeedbackController>();
    ASSERT_NE(feedback, nullptr);
    SceneObject* face = cell->parts().backgroundContent.get();
    platform.Tap(cell->gameObject()->position().xy());
    // The fill holds the game while its disc grows, exactly as long as before.
    EXPECT_EQ(State(), GameState::ANIMATING);
    EXPECT_EQ(face->localScale.x, 1);
    ASSERT_TRUE(RunUntil([] { return State() == GameState::PLAYING; }, 1));
    EXPECT_TRUE(feedback->IsSettling());
    EXPECT_GT(face->localScale.x, 1);
    EXPECT_LE(face->localScale.x, CardFeedbackController::SETTLE_SCALE);
    Wait(CardFeedbackController::SETTLE_TIME + 0.05);
    EXPECT_FALSE(feedback->IsSettling());
    EXPECT_EQ(face->localScale, (engine::Vector3{1, 1, face->localScale.z}));
}

TEST_F(MoveFeedbackTest, TheEraseWipesWithAFeatherThatGoesWithIt) {
    LinkTopRow(2);
    CardElementController* erased = Cell(2, 1);
    auto* feedback = erased->gameObject()->GetComponent<CardFeedbackController>();
    platform.Tap(Cell(1, 1)->gameObject()->position().xy());
    platform.StepFrames(2);
    ASSERT_TRUE(feedback->IsSoftening());
    // The first band starts at the colour's cut, on the drained side.
    const engine::Image& colour = *erased->parts().backgroundImage;
    ASSERT_GT(colour.fillAmount, 0);
    ASSERT_LT(colour.fillAmount, 1);
    SceneObject* band = feedback->bands[0]->gameObject();
    const bool horizontal = colour.fillMethod == engine::FillMethod::Horizontal;
    const float cut = colour.fillOrigin == 0 ? colour.fillAmount : 1 - colour.fillAmount;
    const float lo = horizontal ? band->anchorMin.x : band->anchorMin.y;
    const float hi = horizontal ? band->anchorMax.x : band->anchorMax.y;
    EXPECT_NEAR(colour.fillOrigin == 0 ? lo : hi, cut, 0.05f);
    Wait(0.3);
    EXPECT_FALSE(feedback->IsSoftening());
    EXPECT_FALSE(feedback->edge->activeSelf());
}

class CardFeedbackBandsTest : public testsupport::EngineTest {};

// The feather for each way a wipe can run, half way through.
TEST_F(CardFeedbackBandsTest, TheFeatherLiesBeyondTheCutOnTheDrainedSide) {
    SceneObject* card = SceneObject::Create("Card");
    card->SetSize({200, 300});
    SceneObject* wipeObject = SceneObject::Create("Wipe", card);
    wipeObject->StretchToParent();
    auto* wipe = wipeObject->AddComponent<engine::Image>();
    wipe->type = engine::ImageType::Filled;
    wipe->fillAmount = 0.5f;
    SceneObject* edge = SceneObject::Create("Edge", card);
    edge->StretchToParent();
    auto* feedback = card->AddComponent<CardFeedbackController>();
    feedback->edge = edge;
    for (auto& band : feedback->bands) band = SceneObject::Create("Band", edge)->AddComponent<engine::Image>();
    struct Case {
        engine::FillMethod method;
        int origin;
        float lo, hi;  // band 0 along the wipe's axis
    } cases[] = {
        {engine::FillMethod::Vertical, 0, 0.5f, 0.5f + CardFeedbackController::EDGE_BAND_SHARE},
        {engine::FillMethod::Vertical, 1, 0.5f - CardFeedbackController::EDGE_BAND_SHARE, 0.5f},
        {engine::FillMethod::Horizontal, 0, 0.5f, 0.5f + CardFeedbackController::EDGE_BAND_SHARE},
        {engine::FillMethod::Horizontal, 1, 0.5f - CardFeedbackController::EDGE_BAND_SHARE, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin));
        wipe->fillMethod = c.method;
        wipe->fillOrigin = c.origin;
        feedback->SoftenWipe(wipe, {1, 0, 0, 1}, 1);
        const SceneObject* band = feedback->bands[0]->gameObject();
        const bool vertical = c.method == engine::FillMethod::Vertical;
        EXPECT_NEAR(vertical ? band->anchorMin.y : band->anchorMin.x, c.lo, 1e-5f);
        EXPECT_NEAR(vertical ? band->anchorMax.y : band->anchorMax.x, c.hi, 1e-5f);
        // Across the whole card the other way.
        EXPECT_EQ(vertical ? band->anchorMin.x : band->anchorMin.y, 0);
        EXPECT_EQ(vertical ? band->anchorMax.x : band->anchorMax.y, 1);
        // Strongest next to the colour, fading away from it.
        EXPECT_GT(feedback->bands[0]->color.a, feedback->bands[1]->color.a);
        EXPECT_GT(feedback->bands[1]->color.a, feedback->bands[2]->color.a);
    }
}

}  // namespace
