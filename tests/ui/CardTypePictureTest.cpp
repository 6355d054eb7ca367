#if DYEWORKS_HAVE_SDL
// The card-type dialog as our rasteriser draws it: the explained card wears
// its type's face, and its number stands out from that face in both themes.
// With DYEWORKS_SCREENSHOTS set to a folder the pictures are left there.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cards/ColorThemeManager.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "persistence/Preferences.h"
#include "platform/sdl/Screenshot.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/CardTypeDialogController.h"

namespace {

using namespace game;

class CardTypePictureTest : public testsupport::GameScreenFixture,
                            public ::testing::WithParamInterface<ColorThemeType> {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        engine::Prefs::SetString(ColorThemeManager::COLOR_THEME_KEY, ToString(GetParam()));
        TutorialModel::SetTutorialStarted(true);
        Launch();
        Wait(0.5);
        TapButton("PlayButton");
        ASSERT_TRUE(RunUntilState(GameState::PLAYING));
        Wait(1);
        screen->cardType->SetData(std::make_shared<CardData>(1, 1, 1, CardType::STANDARD));
        screen->cardType->Show(true);
        Wait(0.5);
    }

    // The pixels of the card where the drawn number changes the picture
    // clearly: more than a quarter of the full range in some channel.
    int ClearlyDrawnNumberPixels(CardType type, int level) {
        CardTypeDialogController& dialog = *screen->cardType;
        dialog.SetData(std::make_shared<CardData>(1, 1, level, type));
        SDL_Surface* with = platform::sdl::RenderWorldToSurface();
        MaybeSave(with, type);
        const std::string number = dialog.levelText->text;
        dialog.levelText->text = "";
        SDL_Surface* without = platform::sdl::RenderWorldToSurface();
        dialog.levelText->text = number;
        int count = 0;
        if (with && without) {
            engine::SceneObject* card = dialog.cardBackground->gameObject();
            const engine::Vector2 centre = card->position().xy();
            const engine::Vector2 half = card->rectSize() * card->lossyScale().x * 0.5f;
            for (int y = int(centre.y - half.y); y < int(centre.y + half.y); ++y)
                for (int x = int(centre.x - half.x); x < int(centre.x + half.x); ++x)
                    if (Difference(with, without, x, with->h - 1 - y) > 0.25f) ++count;
        }
        SDL_FreeSurface(with);
        SDL_FreeSurface(without);
        return count;
    }

    static float Difference(SDL_Surface* a, SDL_Surface* b, int x, int y) {
        auto rgb = [x, y](SDL_Surface* s) {
            Uint32 value = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
            Uint8 r, g, bl;
            SDL_GetRGB(value, s->format, &r, &g, &bl);
            return engine::Color{r / 255.0f, g / 255.0f, bl / 255.0f};
        };
        engine::Color p = rgb(a), q = rgb(b);
        return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }

    void MaybeSave(SDL_Surface* s, CardType type) {
        const char* dir = std::getenv("DYEWORKS_SCREENSHOTS");
        if (!dir || !s) return;
        EXPECT_TRUE(platform::sdl::WritePng(s, std::string(dir) + "/card-type-" + ToString(type) + "-" +
                                                   ToString(GetParam()) + ".png"));
    }
};

TEST_P(CardTypePictureTest, TheNumberReadsOnEveryTypesFace) {
    for (CardType type : {CardType::STANDARD, CardType::OBSTACLE, CardType::HEAVY, CardType::BOMB,
                          CardType::STRIPE_H, CardType::STRIPE_V}) {
        // Two digits, so a stripe's bars meet the number. Drawn, they
        // change a few thousand pixels; a number in its face's own colour
        // changes none.
        EXPECT_GT(ClearlyDrawnNumberPixels(type, 11), 1500) << ToString(type);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, CardTypePictureTest, ::testing::Values(ColorThemeType::LIGHT, ColorThemeType::DARK),
                         [](const auto& info) { return std::string(ToString(info.param)); });

}  // namespace
#endif
