// How cells look and sound on the game screen, on the fixed 1/60 s clock:
// the lift of linked cards, the erase combo's sounds, the blocked-side bars
// and a fill's picture and colours.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cards/BlockedSidesGroupController.h"
#include "cards/CardResourcesController.h"
#include "cards/ColorThemeManager.h"
#include "engine/Audio.h"
#include "engine/Random.h"
#include "persistence/Preferences.h"
#include "tests/support/GameSceneFixture.h"

using namespace game;
using engine::Color;

namespace {

class CardPresentationTest : public testsupport::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartPlaying();
    }
    float Lift(float x, float y) { return Cell(x, y)->parts().backgroundContent->localPosition().y; }
    engine::Vector2 ShadowOffset(float x, float y) { return Cell(x, y)->parts().shadow->effectDistance; }
    engine::AudioSource& Source(float x, float y) { return *Cell(x, y)->parts().audioSource; }
};

TEST_F(CardPresentationTest, ALinkedCardLiftsOverItsShadowAndDropsWhenTheLinkGoes) {
    Put(1, 1, 5);
    Put(2, 1, 5);
    board().CheckBoard(false, false, false);
    ASSERT_EQ(Cell(1, 1)->GetState(), CardElementState::ACTIVE);
    platform.StepSeconds(0.05);
    EXPECT_GT(Lift(1, 1), 0);
    EXPECT_LT(Lift(1, 1), 15);
    platform.StepSeconds(0.05);
    EXPECT_FLOAT_EQ(Lift(1, 1), 15);
    EXPECT_FLOAT_EQ(ShadowOffset(1, 1).y, -15);
    EXPECT_TRUE(Cell(1, 1)->parts().shadow->enabled());
    // The shadow is the card's own colour, darker.
    Color c = CardElementController::LevelColor(5);
    EXPECT_EQ(Cell(1, 1)->parts().shadow->effectColor, Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a));
    EXPECT_EQ(Cell(1, 1)->parts().backgroundImage->sprite, "card_active");

    Put(2, 1, 6);
    board().CheckBoard(false, false, false);
    ASSERT_EQ(Cell(1, 1)->GetState(), CardElementState::PASSIVE);
    platform.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Lift(1, 1), 0);
    EXPECT_FLOAT_EQ(ShadowOffset(1, 1).y, 0);
    platform.StepSeconds(0.2);
    EXPECT_EQ(Cell(1, 1)->parts().backgroundImage->sprite, "card_passive");
    EXPECT_FALSE(Cell(1, 1)->parts().shadow->enabled());
}

// A row of six level-3 cards merged at its right end after one fill: the
// rest is erased one card a ring, each ring's erase sound a step higher,
// louder and later than the last. With sound off nothing sounds and the
// combo stays where the fill left it.
TEST_F(CardPresentationTest, EraseSoundsRiseThroughTheChainAfterAFill) {
    // Leftwards, so each ring's next card is the first neighbour listed: the one that sounds.
    const engine::Vector2 snake[] = {{6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}};
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        ASSERT_TRUE(Rebuild({4, 6, 5}));
        StartPlaying();
        SoundModel::SetSoundEnabled(soundOn);
        SetPipeline({{9, CardType::STANDARD}, {8, CardType::STANDARD}});
        CardElementController::onEraseCombo = 7;  // left over from an earlier move
        TapCell(1, 4);
        EXPECT_EQ(CardElementController::onEraseCombo, 0) << "a fill starts a new combo";
        EXPECT_EQ(Source(1, 4).isPlaying(), soundOn);
        platform.StepSeconds(0.6);
        for (auto p : snake) Put(p.x, p.y, 3);
        Refresh();

        const CardAudioSettings erase = CardResourcesController::GetInstance()->standardOnErase;
        platform.Press(ScreenPoint(6, 1));
        platform.StepFrame();
        platform.Release(ScreenPoint(6, 1));
        std::map<int, int> ringOf;  // snake index -> order of its erase
        for (int frame = 0; frame < 60 && ringOf.size() < 5; ++frame) {
            platform.StepFrame();
            for (int i = 1; i < 6; ++i) {
                if (ringOf.count(i) || Level(snake[i].x, snake[i].y) != 0) continue;
                const int k = static_cast<int>(ringOf.size());
                ringOf[i] = k;
                SCOPED_TRACE(k);
                engine::AudioSource& s = Source(snake[i].x, snake[i].y);
                if (!soundOn) {
                    EXPECT_FALSE(s.isPlaying());
                    EXPECT_EQ(s.clip(), nullptr) << "nothing is even loaded";
                    continue;
                }
                EXPECT_EQ(s.clip(), erase.audioClip);
                EXPECT_FLOAT_EQ(s.pitch(), erase.pitch + 0.05f * k);
                EXPECT_FLOAT_EQ(s.volume(), erase.volume + 0.01f * k);
                // The frame just stepped ran the mixer 1/60 s past the play;
                // run it on until the clip starts: the rest was its delay.
                double elapsed = platform::HeadlessPlatform::kStep;
                while (s.isPlaying() && s.time() == 0 && elapsed < 1) {
                    engine::AudioMixer::Get().AdvanceWithoutDevice(0.002);
                    elapsed += 0.002;
                }
                EXPECT_NEAR(elapsed - s.time() / s.pitch(), 0.02 * k, 0.001);
            }
        }
        EXPECT_EQ(ringOf.size(), 5u);
        EXPECT_EQ(Level(6, 1), 8);
        EXPECT_EQ(CardElementController::onEraseCombo, soundOn ? 5 : 0);
    }
}

TEST_F(CardPresentationTest, BarsFadeOnlyTheSidesThatChanged) {
    CardElementController* cell = Put(2, 2, 5);
    BlockedSidesGroupController& group = *cell->parts().blockedSides;
    auto alpha = [&](const engine::ObjectRef& bar) {
        return bar->activeSelf() ? bar->GetComponent<engine::Image>()->color.a : -1.0f;  // -1: hidden
    };
    auto setSides = [&](bool top, bool left) {
        auto sides = cell->GetData()->GetBlockedSidesData();
        sides->top = top;
        sides->left = left;
        cell->UpdateUI();
    };
    setSides(false, true);
    platform.StepSeconds(0.1);
    EXPECT_GT(alpha(group.leftBlockLink), 0);
    EXPECT_LT(alpha(group.leftBlockLink), 1);
    platform.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(alpha(group.leftBlockLink), 1);
    for (auto* bar : {&group.topBlockLink, &group.rightBlockLink, &group.bottomBlockLink}) EXPECT_EQ(alpha(*bar), -1);

    // Top joins, left stays: the left bar is left alone while the top fades in.
    setSides(true, true);
    platform.StepSeconds(0.1);
    EXPECT_LT(alpha(group.topBlockLink), 1);
    EXPECT_FLOAT_EQ(alpha(group.leftBlockLink), 1);
    platform.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(alpha(group.topBlockLink), 1);

    // The same flags again start nothing: a bar set aside stays as it is.
    group.topBlockLink->GetComponent<engine::Image>()->color.a = 0.5f;
    setSides(true, true);
    platform.StepSeconds(0.25);
    EXPECT_FLOAT_EQ(alpha(group.topBlockLink), 0.5f);

    // A special card shows no blocked sides: both bars fade out.
    cell->GetData()->SetType(CardType::OBSTACLE);
    cell->UpdateUI();
    platform.StepSeconds(0.1);
    EXPECT_GT(alpha(group.leftBlockLink), 0);
    platform.StepSeconds(0.15);
    EXPECT_EQ(alpha(group.leftBlockLink), -1);
    EXPECT_EQ(alpha(group.topBlockLink), -1);
    EXPECT_FALSE(cell->GetData()->GetBlockedSidesData()->left);
}

TEST_F(CardPresentationTest, FillingAnEmptyCellShowsTheTypePictureAndNumberColour) {
    struct Case {
        CardType type;
        const char* sprite;
        bool numberInInk;
        CardAudioSettings CardResourcesController::*sound;
    };
    const Case cases[] = {
        {CardType::STRIPE_H, "card_stripe_h", true, &CardResourcesController::stripeOnFill},
        {CardType::STRIPE_V, "card_stripe_v", true, &CardResourcesController::stripeOnFill},
        {CardType::OBSTACLE, "card_obstacle", true, &CardResourcesController::obstacleOnFill},
        {CardType::HEAVY, "card_heavy", false, &CardResourcesController::heavyOnFill},
        {CardType::STANDARD, "card_passive", false, &CardResourcesController::standardOnFill},
    };
    const engine::Vector2 cells[] = {{1, 1}, {3, 1}, {1, 3}, {3, 3}, {2, 4}};  // apart, so nothing links
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float x = cells[i].x, y = cells[i].y;
        SCOPED_TRACE(ToString(c.type));
        SetPipeline({{6, c.type}, {2, CardType::STANDARD}});
        TapCell(x, y);
        platform.StepSeconds(0.6);
        // The fill sound was the placed type's.
        EXPECT_EQ(Source(x, y).clip(), (CardResourcesController::GetInstance()->*c.sound).audioClip);
        const CardElementParts& parts = Cell(x, y)->parts();
        EXPECT_EQ(parts.backgroundImage->sprite, c.sprite);
        EXPECT_EQ(parts.backgroundImage->color, CardElementController::LevelColor(6));
        EXPECT_FLOAT_EQ(parts.backgroundImage->fillAmount, 1);
        EXPECT_FLOAT_EQ(parts.emptyBackgroundImage->fillAmount, 0);
        EXPECT_FALSE(parts.circleMask->activeSelf());
        EXPECT_EQ(parts.levelText->text, "6");
        const Color theme = CardResourcesController::GetInstance()->pastelGraphics->textColor;
        EXPECT_EQ(parts.levelText->color, c.numberInInk ? ColorThemeManager::InkColor() : theme);
    }
}

TEST_F(CardPresentationTest, ARefusedSlideShakesTheHeavyCardWithItsDenySound) {
    Put(1, 2, 5, CardType::HEAVY);
    Refresh();
    DragCell(2, 2, {30, 0}, {60, 0});
    EXPECT_EQ(Source(1, 2).clip(), CardResourcesController::GetInstance()->heavyOnDeny.audioClip);
    EXPECT_TRUE(Source(1, 2).isPlaying());
    EXPECT_GT(Cell(1, 2)->gameObject()->localScale.x, 1);
    platform.StepSeconds(0.45);
    EXPECT_FLOAT_EQ(Cell(1, 2)->gameObject()->localScale.x, 1);
}

TEST_F(CardPresentationTest, EveryLinkedCardOfADealShowsItsRing) {
    // The last cards of a deal are still filling in when the deal's
    // evaluation links them.
    int linked = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        ASSERT_TRUE(Rebuild({}));
        StartPlaying();
        engine::Random::InitState(seed);
        RunToEnd(board().StartRoutine(board().FillInitialLoad()));
        platform.StepSeconds(0.5);
        const std::string ring = CardResourcesController::GetInstance()->GetDefaultGraphics()->active;
        for (auto& ref : board().elementsList) {
            if (ref->GetState() != CardElementState::ACTIVE || ref->GetData()->type() != CardType::STANDARD) continue;
            ++linked;
            EXPECT_EQ(ref->parts().backgroundImage->sprite, ring) << "seed " << seed << ": " << ref->GetData()->ToString();
        }
    }
    EXPECT_GT(linked, 0);
}

}  // namespace
