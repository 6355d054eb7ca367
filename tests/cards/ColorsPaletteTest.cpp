// The shipped palette and themes judged as a player sees them: neighbouring
// levels apart for everyone, including red-green colour-blind players, and
// every number and coloured text readable in both themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/CardResourcesController.h"
#include "cards/ColorThemeManager.h"
#include "cards/ColorsModel.h"
#include "cards/ColorsUtils.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "scenes/ScreenParts.h"
#include "tests/support/ColorScience.h"
#include "tests/support/GameScreenFixture.h"
#include "persistence/Preferences.h"

#if DYEWORKS_HAVE_SDL
#include <SDL.h>

#include "platform/sdl/Screenshot.h"
#endif

using namespace game;
using namespace testsupport;
using engine::Color;

namespace {

// The published test pairs for CIEDE2000 (Sharma, Wu and Dalal, 2005), with
// their differences to four places: hue wrap-round, greys and near-greys.
TEST(ColorScienceTest, DeltaE2000MatchesThePublishedPairs) {
    struct Pair {
        Lab one, other;
        double expected;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, -1.1848, -84.8006}, {50, 0, -82.7485}, 1.0000},
        {{50, -0.9009, -85.5211}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, -1, 2}, {50, 0, 0}, 2.3669},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0009}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0010}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0011}, 7.2195},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0012}, 7.2195},
        {{50, -0.0010, 2.4900}, {50, 0.0009, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0010, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0011, -2.4900}, 4.7461},
        {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{50, 2.5, 0}, {50, 3.2972, 0}, 1.0000},
        {{50, 2.5, 0}, {50, 1.8634, 0.5757}, 1.0000},
        {{50, 2.5, 0}, {50, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(DeltaE2000(p.one, p.other), p.expected, 1e-4) << p.one.L << " " << p.one.a << " " << p.one.b;
        EXPECT_NEAR(DeltaE2000(p.other, p.one), p.expected, 1e-4) << "the difference is symmetric";
    }
}

TEST(ColorScienceTest, LabAndColourVisionAgreeWithKnownColours) {
    struct Case {
        Color rgb;
        Lab lab;
    } cases[] = {
        {Color::White(), {100, 0, 0}},
        {Color::Black(), {0, 0, 0}},
        {{1, 0, 0}, {53.2408, 80.0925, 67.2032}},
        {{0, 0, 1}, {32.2970, 79.1875, -107.8602}},
        {{0.5f, 0.5f, 0.5f}, {53.3889, 0, 0}},
    };
    for (const Case& c : cases) {
        Lab lab = ToLab(c.rgb);
        EXPECT_NEAR(lab.L, c.lab.L, 2e-3);
        EXPECT_NEAR(lab.a, c.lab.a, 2e-3);
        EXPECT_NEAR(lab.b, c.lab.b, 2e-3);
    }
    // Greys look the same to everyone, and so does their order.
    for (ColorVision vision : {ColorVision::PROTANOPIA, ColorVision::DEUTERANOPIA})
        for (float v : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
            EXPECT_LT(DeltaE2000(SimulateColorVision({v, v, v}, vision), {v, v, v}), 0.05) << v;
    // Red and green, far apart to most eyes, fall together without red or
    // green cones; without red ones, red also loses most of its light.
    const Color red{0.85f, 0.2f, 0.2f}, green{0.35f, 0.55f, 0.1f};
    for (ColorVision vision : {ColorVision::PROTANOPIA, ColorVision::DEUTERANOPIA})
        EXPECT_LT(DeltaE2000(SimulateColorVision(red, vision), SimulateColorVision(green, vision)),
                  DeltaE2000(red, green) / 3);
    EXPECT_LT(ToLab(SimulateColorVision(red, ColorVision::PROTANOPIA)).L,
              ToLab(SimulateColorVision(red, ColorVision::DEUTERANOPIA)).L - 5);
}

class ColorsPaletteTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ColorsModel::Init();
        for (const CardColor& c : ColorsModel::colorsList) {
            auto parsed = ColorsUtils::TryHexToColor(c.ColorValue);
            ASSERT_TRUE(parsed) << c.ColorValue;
            colors.push_back(*parsed);
        }
    }
    Color Level(int index) const { return colors[static_cast<std::size_t>(index) % colors.size()]; }

    std::vector<Color> colors;
};

// A merge raises a card by one or more levels and new cards come from a
// window a few levels wide, so levels close to each other meet on the board.
TEST_F(ColorsPaletteTest, NearbyLevelsLookApartToEveryone) {
    const int n = static_cast<int>(colors.size());
    ASSERT_GE(n, 24);
    struct Limit {
        const char* who;
        int reach;  // levels apart, the list wrapping round
        double minimum;
        Color (*view)(Color);
    } limits[] = {
        {"next level", 1, 20, [](Color c) { return c; }},
        {"next level, protanopia", 1, 10,
         [](Color c) { return SimulateColorVision(c, ColorVision::PROTANOPIA); }},
        {"next level, deuteranopia", 1, 10,
         [](Color c) { return SimulateColorVision(c, ColorVision::DEUTERANOPIA); }},
        {"within four levels", 4, 12, [](Color c) { return c; }},
    };
    for (const Limit& limit : limits) {
        double least = 1e9;
        for (int i = 0; i < n; ++i)
            for (int k = 1; k <= limit.reach; ++k) {
                double d = DeltaE2000(limit.view(Level(i)), limit.view(Level(i + k)));
                least = std::min(least, d);
                EXPECT_GE(d, limit.minimum) << limit.who << ": levels " << i + 1 << " and " << i + k + 1;
            }
        RecordProperty(limit.who, std::to_string(least));
    }
    std::set<std::string> names;
    for (int i = 0; i < n; ++i) {
        const CardColor& c = ColorsModel::colorsList[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.Level, i + 1);
        EXPECT_EQ(Level(i).a, 1.0f) << c.ColorValue << ": cards are opaque";
        EXPECT_FALSE(c.FullName.empty() || c.ShortName.empty() || c.Quote.empty()) << c.ColorValue;
        EXPECT_TRUE(names.insert(c.FullName).second) << c.FullName << " twice";
    }
}

// Each theme draws the level numbers of solid cards in its own colour on the card, names
// colours on its background (the best colour, the top colour) and writes
// "How to play" in the best colour on a wash of ink. Empty cells wear the
// theme colour on the board.
TEST_F(ColorsPaletteTest, NumbersNamesAndEmptyCellsReadInBothThemes) {
    TutorialModel::SetTutorialStarted(true);
    Launch();
    ColorThemeManager* themes = ColorThemeManager::GetInstance();
    ASSERT_NE(themes, nullptr);
    for (const ColorThemeData& theme : {themes->lightTheme, themes->darkTheme}) {
        const std::string which(ToString(theme.type));
        SCOPED_TRACE(which);
        themes->ChangeTheme(theme);
        platform.StepSeconds(0.5);
        const Color number = CardResourcesController::GetInstance()->GetDefaultGraphics()->textColor;
        const Color emptyCell = CardResourcesController::GetInstance()->GetDefaultGraphics()->empty_card_color;

        engine::SceneObject* tutorial = FindButton(buttons::TUTORIAL);
        ASSERT_NE(tutorial, nullptr);
        const Color wash = tutorial->GetComponent<engine::Image>()->color;
        const Color washed = Blend(theme.color, wash, wash.a);

        double leastNumber = 1e9, leastName = 1e9, leastTutorial = 1e9;
        for (std::size_t i = 0; i < colors.size(); ++i) {
            SCOPED_TRACE(ColorsModel::colorsList[i].FullName);
            leastNumber = std::min(leastNumber, ColorsUtils::ContrastRatio(colors[i], number));
            leastName = std::min(leastName, ColorsUtils::ContrastRatio(colors[i], theme.color));
            leastTutorial = std::min(leastTutorial, ColorsUtils::ContrastRatio(colors[i], washed));
            EXPECT_GE(ColorsUtils::ContrastRatio(colors[i], number), 3.0) << "its number";
            EXPECT_GE(ColorsUtils::ContrastRatio(colors[i], theme.color), 3.0) << "its name";
            EXPECT_GE(ColorsUtils::ContrastRatio(colors[i], washed), 3.0) << "\"How to play\"";
        }
        const double emptyOnBoard = ColorsUtils::ContrastRatio(emptyCell, theme.boardColor);
        EXPECT_GE(emptyOnBoard, 1.3) << "empty cells on the board";
        RecordProperty(which + " numbers", std::to_string(leastNumber));
        RecordProperty(which + " names", std::to_string(leastName));
        RecordProperty(which + " how to play", std::to_string(leastTutorial));
        RecordProperty(which + " empty cells", std::to_string(emptyOnBoard));
    }
}

#if DYEWORKS_HAVE_SDL
// Obstacles and stripes carry their number on a see-through face, so what
// lies under it is the board showing through a wash of the card's colour,
// or the frame and bars where a wide number reaches them. Measured as drawn:
// every fully covered pixel of every number, against the picture drawn
// without the numbers, for every level and see-through type on the board.
TEST_F(ColorsPaletteTest, SeeThroughCardsNumbersReadOverWhatShowsThroughInBothThemes) {
    TutorialModel::SetTutorialStarted(true);
    Launch();
    Wait(0.5);
    TapButton("PlayButton");
    ASSERT_TRUE(RunUntilState(game::GameState::PLAYING));
    Wait(1);
    GameBoardController* board = screen->scene.board;
    ColorThemeManager* themes = ColorThemeManager::GetInstance();
    ASSERT_NE(themes, nullptr);

    struct Shown {
        CardElementController* cell;
        std::string what;
        Color ink;
        double least = 1e9;
        int pixels = 0;
    };
    std::vector<std::pair<int, CardType>> cards;
    for (CardType type : {CardType::OBSTACLE, CardType::STRIPE_H, CardType::STRIPE_V})
        for (int level = 1; level <= static_cast<int>(colors.size()); ++level) cards.push_back({level, type});

    for (const ColorThemeData& theme : {themes->lightTheme, themes->darkTheme}) {
        const std::string which(ToString(theme.type));
        SCOPED_TRACE(which);
        themes->ChangeTheme(theme);
        double least = 1e9;
        // A board's worth of cards at a time.
        for (std::size_t first = 0; first < cards.size(); first += board->elementsList.size()) {
            std::vector<Shown> shown;
            for (std::size_t i = 0; i < board->elementsList.size() && first + i < cards.size(); ++i) {
                CardElementController* cell = board->elementsList[i].get();
                const auto [level, type] = cards[first + i];
                const CardData& at = *cell->GetData();
                cell->SetData(std::make_shared<CardData>(at.x, at.y, level, type));
                shown.push_back({cell, std::string(ToString(type)) + " " + std::to_string(level), {}});
            }
            board->CheckBoard(false, false, false);
            Wait(0.5);
            for (Shown& s : shown) s.ink = s.cell->parts().levelText->color;

            for (Shown& s : shown) s.cell->parts().levelText->SetEnabled(false);
            SDL_Surface* under = platform::sdl::RenderWorldToSurface();
            for (Shown& s : shown) {
                s.cell->parts().levelText->SetEnabled(true);
                s.cell->parts().levelText->color = {1, 0, 1, 1};
            }
            SDL_Surface* marked = platform::sdl::RenderWorldToSurface();
            for (Shown& s : shown) s.cell->parts().levelText->color = s.ink;
            ASSERT_TRUE(under && marked);

            auto pixel = [](SDL_Surface* surface, int x, int y) {
                Uint8 r, g, b;
                SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x], surface->format,
                           &r, &g, &b);
                return Color{r / 255.0f, g / 255.0f, b / 255.0f};
            };
            for (Shown& s : shown) {
                engine::Vector2 corners[4];
                s.cell->gameObject()->GetWorldCorners(corners);
                // Surface rows run down from the top, the world's y up from the bottom.
                const int top = std::max(0, under->h - 1 - int(corners[1].y));
                const int bottom = std::min(under->h, under->h - int(corners[0].y));
                for (int y = top; y < bottom; ++y)
                    for (int x = std::max(0, int(corners[0].x)); x < std::min(under->w, int(corners[2].x)); ++x) {
                        const Color m = pixel(marked, x, y);
                        if (m.r < 0.98f || m.g > 0.02f || m.b < 0.98f) continue;  // not wholly inside a glyph
                        s.least = std::min(s.least, ColorsUtils::ContrastRatio(s.ink, pixel(under, x, y)));
                        ++s.pixels;
                    }
                EXPECT_GT(s.pixels, 50) << s.what << ": its number was drawn";
                EXPECT_GE(s.least, 3.0) << s.what;
                least = std::min(least, s.least);
            }
            SDL_FreeSurface(under);
            SDL_FreeSurface(marked);
        }
        RecordProperty(which + " see-through numbers", std::to_string(least));
    }
}
#endif

}  // namespace
