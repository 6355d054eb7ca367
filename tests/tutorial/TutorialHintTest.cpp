// The tutorial pointing at what each instruction asks for, and counting the
// way to level 8, without taking a press or holding the game.
#include <gtest/gtest.h>

#include <string>

#include "board/GameBoardController.h"
#include "cards/PipeLineController.h"
#include "flow/GameModel.h"
#include "localisation/LocalizationManager.h"
#include "scenes/ScreenParts.h"
#include "tests/support/GameScreenFixture.h"
#include "tutorial/TutorialHintController.h"
#include "tutorial/TutorialManager.h"
#include "engine/World.h"

using namespace game;

namespace {

class TutorialHintTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        Launch();
        for (engine::SceneObject* root : engine::World::Get().RootsInDrawOrder())
            if (!hint) hint = root->GetComponentInChildren<TutorialHintController>();
        ASSERT_NE(hint, nullptr);
    }
    TutorialManager& Tutorial() { return *TutorialManager::GetInstance(); }
    bool InPlayAt(int step) {
        return RunUntil([&] { return Tutorial().currentStep == step && State() == GameState::PLAYING; }, 5);
    }
    bool HaloShown() const { return hint->IsShown() && hint->halo->enabled(); }
    const engine::Text& Progress() const { return *hint->progressText; }

    TutorialHintController* hint = nullptr;
};

TEST_F(TutorialHintTest, EachStepPointsAtWhatItAsksFor) {
    // While the instruction comes in the game is paused, and the hint waits with it.
    ASSERT_TRUE(RunUntil([&] { return TutorialManager::GetInstance() && Tutorial().currentStep == 1; }, 5));
    EXPECT_FALSE(HaloShown());

    ASSERT_TRUE(InPlayAt(1));
    platform.StepFrame();
    CardElementController* target = hint->Target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetState(), CardElementState::EMPTY);
    // Next to the card the tutorial placed, which the coming card (also level 1) links with.
    bool linksWithTheFirst = false;
    for (auto& n : screen->scene.board->GetNeighbours(target->GetData()->position())) linksWithTheFirst |= n->level == 1;
    EXPECT_TRUE(linksWithTheFirst);
    EXPECT_TRUE(HaloShown());
    EXPECT_NEAR(hint->gameObject()->position().x, target->gameObject()->position().x, 0.5f);
    EXPECT_NEAR(hint->gameObject()->position().y, target->gameObject()->position().y, 0.5f);
    EXPECT_FALSE(Progress().enabled());

    // In the colour the tap will give the cell.
    const engine::Color glow = hint->halo->color;
    const engine::Color next = CardElementController::LevelColor(PipeLineController::GetCopyOfCurrentCardData()->level);
    EXPECT_EQ((engine::Color{glow.r, glow.g, glow.b, 1}), (engine::Color{next.r, next.g, next.b, 1}));
    // A tap on the pointed cell reaches the cell, not the halo.
    const int placed = GameModel::gameSession()->cardsPlaced;
    platform.Tap(target->gameObject()->position().xy());
    EXPECT_EQ(GameModel::gameSession()->cardsPlaced, placed + 1);

    // The halo breathes in place.
    ASSERT_TRUE(InPlayAt(2));
    platform.StepFrame();
    ASSERT_NE(hint->Target(), nullptr);
    EXPECT_EQ(hint->Target()->GetState() == CardElementState::PASSIVE ||
                  hint->Target()->GetState() == CardElementState::ACTIVE,
              true) << "step 2 points at a card to slide";
    const engine::Vector2 size = hint->gameObject()->sizeDelta;
    Wait(TutorialHintController::PULSE_PERIOD / 4);
    EXPECT_NE(hint->gameObject()->sizeDelta, size);

    Tutorial().ChangeStep(5);
    ASSERT_TRUE(InPlayAt(5));
    platform.StepFrame();
    ASSERT_FALSE(PipeLineController::elementsList.empty());
    EXPECT_EQ(hint->Target(), PipeLineController::elementsList.front().get()) << "the coming card";
}

TEST_F(TutorialHintTest, StepSixCountsTheWayToLevelEight) {
    ASSERT_TRUE(InPlayAt(1));
    Tutorial().ChangeStep(6);
    ASSERT_TRUE(InPlayAt(6));
    auto session = GameModel::gameSession();
    // The count follows the highest card on the board, not the game's level,
    // which starts at 3 under a board of level-1 cards.
    EXPECT_EQ(Progress().text, "level 1 of 8");
    struct Case {
        int top;
        const char* shown;
    } cases[] = {{2, "level 2 of 8"}, {5, "level 5 of 8"}, {7, "level 7 of 8"}};
    for (const Case& c : cases) {
        session->cardsList->push_back(std::make_shared<CardData>(1, 1, c.top));
        platform.StepFrame();
        EXPECT_TRUE(Progress().enabled());
        EXPECT_EQ(Progress().text, c.shown);
    }
    // Level 8 ends the step, and the count goes with it.
    session->SetMaxBlockLevel(8);
    Tutorial().CheckStepRequirements();
    ASSERT_EQ(Tutorial().currentStep, 7);
    platform.StepFrame();
    EXPECT_FALSE(Progress().enabled());
}

class TutorialProgressTextTest : public testsupport::EngineTest {};

TEST_F(TutorialProgressTextTest, TheTranslationTableHoldsTheCountWithItsPlaceForTheLevel) {
    LocalizationManager::Init();
    std::string text = LocalizationManager::GetLocalizationForId("TutorialProgress");
    const auto at = text.find("{0}");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 3, "3");
    EXPECT_EQ(text, TutorialHintController::ProgressText(3));
}

}  // namespace
