#if DYEWORKS_HAVE_SDL
// The card-type dialog as our rasteriser draws it: the explained card wears
// its type's face, and its number stands out from that face in both themes.
// With DYEWORKS_SCREENSHOTS set to a folder the pictures are left there.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cards/ColorThemeManager.h"
#include "engine/Prefs.h"
#include "engine/UI.h"
#include "persistence/Preferences.h"
#include "platform/raster/Screenshot.h"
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
        const platform::raster::PixelBuffer with = platform::raster::RenderWorldToPixels();
        MaybeSave(with, type);
        const std::string number = dialog.levelText->text;
        dialog.levelText->text = "";
        const platform::raster::PixelBuffer without = platform::raster::RenderWorldToPixels();
        dialog.levelText->text = number;
        int count = 0;
        if (!with.empty() && !without.empty()) {
            engine::SceneObject* card = dialog.cardBackground->gameObject();
            const engine::Vector2 centre = card->position().xy();
            const engine::Vector2 half = card->rectSize() * card->lossyScale().x * 0.5f;
            for (int y = int(centre.y - half.y); y < int(centre.y + half.y); ++y)
                for (int x = int(centre.x - half.x); x < int(centre.x + half.x); ++x)
                    if (Difference(with, without, x, with.h() - 1 - y) > 0.25f) ++count;
        }
        return count;
    }

    static float Difference(const platform::raster::PixelBuffer& a, const platform::raster::PixelBuffer& b, int x,
                            int y) {
        auto rgb = [x, y](const platform::raster::PixelBuffer& s) {
            const std::uint32_t value = s.At(x, y);
            return engine::Color{(value >> 16 & 0xFF) / 255.0f, (value >> 8 & 0xFF) / 255.0f, (value & 0xFF) / 255.0f};
        };
        engine::Color p = rgb(a), q = rgb(b);
        return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }

    void MaybeSave(const platform::raster::PixelBuffer& s, CardType type) {
        const char* dir = std::getenv("DYEWORKS_SCREENSHOTS");
        if (!dir || s.empty()) return;
        EXPECT_TRUE(platform::raster::WritePng(s, std::string(dir) + "/card-type-" + ToString(type) + "-" +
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
