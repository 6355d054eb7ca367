#if DYEWORKS_HAVE_SDL
// The card faces drawn by our rasteriser in white on black, so the
// pixels read as the faces' coverage: every face must differ from every
// other by its shape alone, and each carries the feature it is known by.
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/sdl/Screenshot.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Image;
using engine::SceneObject;

constexpr int SIZE = 200, CARD = 160;
constexpr int LO = (SIZE - CARD) / 2;  // the card's lower-left pixel

const char* const FACES[] = {"card_passive", "card_active",   "card_obstacle", "card_heavy",
                             "card_bomb",    "card_stripe_h", "card_stripe_v"};

class CardSpritesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform.SetScreenSize(SIZE, SIZE);
    }

    // Brightness 0..255 of every pixel of the card's square, row by row
    // from the bottom (u right, v up, both in card pixels).
    std::vector<int> Draw(const std::string& sprite) {
        engine::World::Get().Clear();
        Make("Backdrop", "", {0, 0, 0}, SIZE);
        Make("Card", sprite, {1, 1, 1}, CARD);
        SDL_Surface* s = platform::sdl::RenderWorldToSurface();
        EXPECT_NE(s, nullptr);
        std::vector<int> out;
        if (!s) return out;
        for (int v = 0; v < CARD; ++v)
            for (int u = 0; u < CARD; ++u) {
                Uint32 value = static_cast<const Uint32*>(s->pixels)[(SIZE - 1 - (LO + v)) * (s->pitch / 4) + LO + u];
                Uint8 r, g, b;
                SDL_GetRGB(value, s->format, &r, &g, &b);
                out.push_back((r + g + b) / 3);
            }
        SDL_FreeSurface(s);
        return out;
    }
    static void Make(const char* name, const std::string& sprite, engine::Color c, int side) {
        SceneObject* o = SceneObject::Create(name);
        auto* image = o->AddComponent<Image>();
        image->sprite = sprite;
        image->color = c;
        o->anchoredPosition = {SIZE / 2.0f, SIZE / 2.0f};
        o->sizeDelta = {float(side), float(side)};
    }
    // Brightness at a point given in card units (0..1, v up).
    static int At(const std::vector<int>& px, float u, float v) {
        return px[std::size_t(int(v * CARD) * CARD + int(u * CARD))];
    }
};

TEST_F(CardSpritesTest, EveryFaceDiffersFromEveryOtherByShape) {
    std::vector<std::vector<int>> faces;
    for (const char* f : FACES) faces.push_back(Draw(f));
    for (std::size_t a = 0; a < faces.size(); ++a)
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            int differing = 0;
            for (std::size_t i = 0; i < faces[a].size(); ++i) differing += std::abs(faces[a][i] - faces[b][i]) > 60;
            // At least 4 % of the card: a shape difference, not a stray edge.
            EXPECT_GT(differing, CARD * CARD / 25) << FACES[a] << " vs " << FACES[b];
        }
}

TEST_F(CardSpritesTest, EachFaceShowsItsOwnFeature) {
    const int solid = 230, seeThrough = 120;
    auto passive = Draw("card_passive");
    EXPECT_GT(At(passive, 0.5f, 0.5f), solid);
    EXPECT_GT(At(passive, 0.5f, 0.02f), solid);

    auto obstacle = Draw("card_obstacle");
    EXPECT_LT(At(obstacle, 0.5f, 0.6f), seeThrough) << "see-through above";
    EXPECT_GT(At(obstacle, 0.5f, 0.6f), 20);
    EXPECT_GT(At(obstacle, 0.5f, 0.12f), solid) << "solid in its lower part";

    auto stripeH = Draw("card_stripe_h");
    auto stripeV = Draw("card_stripe_v");
    for (float t : {0.3f, 0.5f, 0.7f}) {
        EXPECT_GT(At(stripeH, t, 0.8f), solid) << "a bar across";
        EXPECT_LT(At(stripeH, 0.8f, t), seeThrough) << "nothing up the side";
        EXPECT_GT(At(stripeV, 0.8f, t), solid) << "a bar upwards";
        EXPECT_LT(At(stripeV, t, 0.8f), seeThrough) << "nothing across";
    }
    EXPECT_LT(At(stripeH, 0.5f, 0.5f), seeThrough) << "the number's band is clear";

    auto heavy = Draw("card_heavy");
    EXPECT_LT(At(heavy, 0.17f, 0.17f), seeThrough) << "a bolt hole";
    EXPECT_GT(At(heavy, 0.5f, 0.5f), solid);
    EXPECT_GT(At(heavy, 0.03f, 0.03f), solid) << "square corners, unlike the plain card";
    EXPECT_LT(At(passive, 0.03f, 0.03f), seeThrough);

    auto bomb = Draw("card_bomb");
    EXPECT_GT(At(bomb, 0.46f, 0.46f), solid);
    EXPECT_LT(At(bomb, 0.05f, 0.95f), 20) << "round: the corners are empty";
    EXPECT_GT(At(bomb, 0.88f, 0.88f), solid) << "the spark";

    auto active = Draw("card_active");
    EXPECT_LT(At(active, 0.5f, 0.87f), 200) << "the ring around its middle";
    EXPECT_GT(At(active, 0.5f, 0.5f), solid);
}

}  // namespace
#endif
