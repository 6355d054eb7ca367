#if DYEWORKS_HAVE_SDL
// A mid-game board on the whole game screen, drawn by our rasteriser
// in both themes: a linked pair lifted over its shadow, an obstacle, a
// stripe and the pipeline. With DYEWORKS_DOCS_DIR set the pictures are also
// written there (docs/board-light.png, docs/board-dark.png).

#include <cstdlib>
#include <string>

#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/CardResourcesController.h"
#include "cards/ColorThemeManager.h"
#include "cards/PipeLineController.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/raster/Screenshot.h"
#include "persistence/Preferences.h"
#include "tests/support/GameScreenFixture.h"

namespace {

using namespace game;
using engine::Color;

class BoardPictureTest : public testsupport::GameScreenFixture,
                         public ::testing::WithParamInterface<ColorThemeType> {
protected:
    platform::raster::PixelBuffer Picture(ColorThemeType theme) {
        engine::Prefs::SetString(ColorThemeManager::COLOR_THEME_KEY, ToString(theme));
        TutorialModel::SetTutorialStarted(true);
        engine::Random::InitState(7);
        Launch();
        CreateCardResources(nullptr);
        Wait(0.5);
        TapButton("PlayButton");
        EXPECT_TRUE(RunUntilState(GameState::PLAYING));
        Wait(1);

        board = screen->scene.board;
        // What a few moves into a game looks like, placed so each kind shows.
        Place(1, 1, 6, CardType::STANDARD);
        Place(2, 1, 6, CardType::STANDARD);
        Place(3, 1, 2, CardType::OBSTACLE);
        Erase(4, 1);
        Place(1, 2, 4, CardType::STRIPE_H);
        Place(2, 2, 9, CardType::STANDARD);
        Erase(3, 2);
        Place(4, 2, 3, CardType::HEAVY);
        board->CheckBoard(false, false, false);
        Wait(0.5);
        return platform::raster::RenderWorldToPixels();
    }
    void Place(float x, float y, int level, CardType type) {
        if (auto* cell = board->GetCardElementFromPosition(x, y))
            cell->SetData(std::make_shared<CardData>(x, y, level, type));
    }
    void Erase(float x, float y) {
        if (auto* cell = board->GetCardElementFromPosition(x, y); cell && cell->GetData()->level > 0)
            cell->EraseElement(FillDirection::TOP);
    }
    // The colour at a point of a cell, in reference units from its centre.
    Color At(const platform::raster::PixelBuffer& s, float x, float y, engine::Vector2 offset) {
        engine::Vector2 p = board->GetCardElementFromPosition(x, y)->gameObject()->position().xy() + offset;
        const std::uint32_t value = s.At(int(p.x), s.h() - 1 - int(p.y));
        return {(value >> 16 & 0xFF) / 255.0f, (value >> 8 & 0xFF) / 255.0f, (value & 0xFF) / 255.0f};
    }
    static bool Near(Color a, Color b) {
        return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
    }

    GameBoardController* board = nullptr;
};

TEST_P(BoardPictureTest, AMidGameBoard) {
    const ColorThemeType theme = GetParam();
    const platform::raster::PixelBuffer s = Picture(theme);
    ASSERT_FALSE(s.empty());
    const float half = board->cardSize.y / 2;
    const Color six = CardElementController::LevelColor(6);
    const Color shadow{six.r * 0.6f, six.g * 0.6f, six.b * 0.6f};
    // The linked pair stands 15 up (its face sits 7 inside the cell): the
    // face reaches past the cell's top edge, and where its foot was, its
    // shadow shows.
    EXPECT_TRUE(Near(At(s, 1, 1, {0, half + 3}), six));
    EXPECT_TRUE(Near(At(s, 1, 1, {0, -half + 13}), shadow));
    // An empty cell shows the theme.
    const Color themeColor =
        theme == ColorThemeType::DARK ? ColorThemeManager::DARK_THEME_COLOR : ColorThemeManager::LIGHT_THEME_COLOR;
    EXPECT_TRUE(Near(At(s, 4, 1, {0, 0}), themeColor));
    // The obstacle's lower part is solid in its colour, its middle see-through.
    const Color two = CardElementController::LevelColor(2);
    EXPECT_TRUE(Near(At(s, 3, 1, {0, -half + 25}), two));
    EXPECT_FALSE(Near(At(s, 3, 1, {0, half - 40}), two));
    if (const char* dir = std::getenv("DYEWORKS_DOCS_DIR")) {
        std::string name = theme == ColorThemeType::DARK ? "/board-dark.png" : "/board-light.png";
        EXPECT_TRUE(platform::raster::WritePng(s, dir + name));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, BoardPictureTest, ::testing::Values(ColorThemeType::LIGHT, ColorThemeType::DARK),
                         [](const auto& info) { return std::string(ToString(info.param)); });

}  // namespace
#endif
