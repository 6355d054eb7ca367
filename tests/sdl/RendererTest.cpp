#if DYEWORKS_HAVE_SDL
// Small scenes drawn by our rasteriser; the pixels are read back at
// known points. Roots without a canvas are laid out in screen pixels.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/raster/FontLibrary.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Color;
using engine::Image;
using engine::SceneObject;
using engine::Vector2;

constexpr int SIZE = 200;
const Color RED{1, 0, 0}, BLUE{0, 0, 1}, WHITE{1, 1, 1}, BLACK{0, 0, 0};

struct Pixel {
    int r, g, b;
    bool Near(Color c, int tolerance = 12) const {
        return std::abs(r - int(c.r * 255)) <= tolerance && std::abs(g - int(c.g * 255)) <= tolerance &&
               std::abs(b - int(c.b * 255)) <= tolerance;
    }
};

class RendererTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform.SetScreenSize(SIZE, SIZE);
        // A black backdrop filling the screen, so "nothing drawn" reads as black.
        Place(MakeImage("Backdrop", nullptr, "", BLACK), {SIZE / 2.0f, SIZE / 2.0f}, {SIZE, SIZE});
    }
    void TearDown() override {
        if (surface_) SDL_FreeSurface(surface_);
        EngineTest::TearDown();
    }

    static SceneObject* MakeImage(const std::string& name, SceneObject* parent, const std::string& sprite, Color c) {
        SceneObject* o = SceneObject::Create(name, parent);
        auto* image = o->AddComponent<Image>();
        image->sprite = sprite;
        image->color = c;
        return o;
    }
    // Roots: anchoredPosition is the screen position of the pivot.
    static SceneObject* Place(SceneObject* o, Vector2 position, Vector2 size) {
        o->anchoredPosition = position;
        o->sizeDelta = size;
        return o;
    }

    void Render() {
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = platform::sdl::RenderWorldToSurface();
        ASSERT_NE(surface_, nullptr);
    }
    // Engine screen coordinates: origin lower-left, y up.
    Pixel At(int x, int y) const {
        Uint32 value = static_cast<const Uint32*>(surface_->pixels)[(SIZE - 1 - y) * (surface_->pitch / 4) + x];
        Uint8 r, g, b;
        SDL_GetRGB(value, surface_->format, &r, &g, &b);
        return {r, g, b};
    }
    // Pixels that are not the black backdrop, inside [x0, x1) x [y0, y1).
    int Lit(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(SIZE, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(SIZE, x1); ++x) {
                Pixel p = At(x, y);
                n += p.r + p.g + p.b > 60;
            }
        return n;
    }

    SDL_Surface* surface_ = nullptr;
};

TEST_F(RendererTest, AFillColoursOnlyItsShareFromItsOrigin) {
    struct Case {
        engine::FillMethod method;
        int origin;
        Vector2 filled, empty;  // points in the card's filled and unfilled halves
    } cases[] = {
        {engine::FillMethod::Vertical, engine::OriginBottom, {100, 70}, {100, 130}},
        {engine::FillMethod::Vertical, engine::OriginTop, {100, 130}, {100, 70}},
        {engine::FillMethod::Horizontal, engine::OriginLeft, {70, 100}, {130, 100}},
        {engine::FillMethod::Horizontal, engine::OriginRight, {130, 100}, {70, 100}},
    };
    SceneObject* card = Place(MakeImage("Card", nullptr, "rounded", RED), {100, 100}, {100, 100});
    auto* image = card->GetComponent<Image>();
    image->type = engine::ImageType::Filled;
    image->fillAmount = 0.5f;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        Render();
        EXPECT_TRUE(At(int(c.filled.x), int(c.filled.y)).Near(RED)) << int(c.method) << "/" << c.origin;
        EXPECT_TRUE(At(int(c.empty.x), int(c.empty.y)).Near(BLACK)) << int(c.method) << "/" << c.origin;
        // The edge of the fill sits at the card's middle.
        bool vertical = c.method == engine::FillMethod::Vertical;
        int filledSide = vertical ? (c.origin == engine::OriginBottom ? 98 : 102) : (c.origin == engine::OriginLeft ? 98 : 102);
        int emptySide = 200 - filledSide;
        EXPECT_TRUE((vertical ? At(100, filledSide) : At(filledSide, 100)).Near(RED));
        EXPECT_TRUE((vertical ? At(100, emptySide) : At(emptySide, 100)).Near(BLACK));
    }
    image->fillAmount = 0;
    Render();
    EXPECT_EQ(Lit(50, 50, 150, 150), 0);
}

TEST_F(RendererTest, AMaskedCircleStaysInsideItsCard) {
    for (float angle : {0.0f, 30.0f}) {
        engine::World::Get().Clear();
        Place(MakeImage("Backdrop", nullptr, "", BLACK), {100, 100}, {SIZE, SIZE});
        SceneObject* card = Place(MakeImage("Card", nullptr, "rounded", BLUE), {100, 100}, {100, 100});
        card->localRotation = engine::Quaternion::Euler(0, 0, angle);
        card->AddComponent<engine::Mask>();
        // A disc far bigger than the card, centred on its upper-right corner.
        SceneObject* disc = MakeImage("Circle", card, "circle", RED);
        disc->anchoredPosition = {50, 50};
        disc->sizeDelta = {160, 160};
        Render();
        Vector2 corners[4];
        card->GetWorldCorners(corners);
        Vector2 centre{100, 100};
        // Just inside the upper-right corner the disc shows; past the card's edges nothing does.
        Vector2 inner = centre + (corners[2] - centre) * 0.8f;
        EXPECT_TRUE(At(int(inner.x), int(inner.y)).Near(RED)) << angle;
        for (int i = 0; i < 4; ++i) {
            Vector2 edgeMid = (corners[i] + corners[(i + 1) % 4]) / 2;
            Vector2 outside = centre + (edgeMid - centre) * 1.15f;
            EXPECT_TRUE(At(int(outside.x), int(outside.y)).Near(BLACK)) << angle << " edge " << i;
        }
        // Inside the corner's square but outside its rounding: the mask's shape, not its rect.
        Vector2 cornerTip = centre + (corners[2] - centre) * 0.985f;
        EXPECT_TRUE(At(int(cornerTip.x), int(cornerTip.y)).Near(BLACK)) << angle;
    }
}

TEST_F(RendererTest, AShadowSitsAtItsOffsetInLocalUnits) {
    for (float scale : {1.0f, 2.0f}) {
        engine::World::Get().Clear();
        Place(MakeImage("Backdrop", nullptr, "", BLACK), {100, 100}, {SIZE, SIZE});
        SceneObject* group = Place(SceneObject::Create("Group"), {100, 100}, {50, 50});
        group->localScale = {scale, scale, 1};
        SceneObject* card = MakeImage("Card", group, "", WHITE);
        card->sizeDelta = {30, 30};
        auto* shadow = card->AddComponent<engine::Shadow>();
        shadow->effectDistance = {10, -10};
        shadow->effectColor = RED;
        Render();
        const int half = int(15 * scale), off = int(10 * scale);
        EXPECT_TRUE(At(100, 100).Near(WHITE)) << scale;                                    // graphic on top
        EXPECT_TRUE(At(100 + half + off / 2, 100 - half - off / 2).Near(RED)) << scale;    // below right
        EXPECT_TRUE(At(100 + half + off + 2, 100).Near(BLACK)) << scale;                   // past the offset
        EXPECT_TRUE(At(100 - half - off / 2, 100 + half + off / 2).Near(BLACK)) << scale;  // not above left
    }
}

TEST_F(RendererTest, TextDrawsInsideItsRectAndFollowsSizeTagsAndAlignment) {
    if (!platform::raster::FontLibrary::Get().Available()) GTEST_SKIP() << "no font: install fonts-dejavu-core";
    SceneObject* label = Place(SceneObject::Create("Label"), {100, 100}, {160, 80});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "88";
    text->fontSize = 30;
    text->color = WHITE;
    Render();
    int inside = Lit(20, 60, 180, 140);
    EXPECT_GT(inside, 50);
    EXPECT_EQ(Lit(0, 0, SIZE, SIZE), inside);

    // A size tag draws the tagged part bigger.
    text->text = "<size=60>88</size>";
    Render();
    EXPECT_GT(Lit(20, 60, 180, 140), 2 * inside);
    EXPECT_EQ(Lit(0, 0, SIZE, SIZE), Lit(20, 60, 180, 140));

    // Upper left keeps to the upper left quarter of the rect.
    text->text = "88";
    text->alignment = engine::TextAnchor::UpperLeft;
    Render();
    EXPECT_GT(Lit(20, 100, 100, 140), 50);
    EXPECT_EQ(Lit(100, 0, SIZE, SIZE) + Lit(0, 0, 100, 100), 0);

    // A colour tag overrides the text colour for its run.
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->text = "<color=#FF0000FF>88</color>";
    text->fontSize = 60;
    Render();
    int red = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 20; x < 180; ++x) red += At(x, y).Near(RED, 20);
    EXPECT_GT(red, 50);
}

// A name in a script the display font lacks is drawn whole in the fallback
// face, measured and drawn alike, never as boxes of missing glyphs.
TEST_F(RendererTest, TextOutsideTheDisplayFontsScriptIsDrawnInTheFallback) {
    auto& fonts = platform::raster::FontLibrary::Get();
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fonts.Available() || !fonts.hasDisplayFont() || !std::filesystem::exists(dejavu))
        GTEST_SKIP() << "needs the display font and DejaVu Sans";
    SceneObject* label = Place(SceneObject::Create("Label"), {100, 100}, {190, 80});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Жук Ёж";
    text->fontSize = 30;
    text->color = WHITE;
    Render();
    std::vector<int> chosen;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) chosen.push_back(At(x, y).r);

    fonts.SetFontOverride(dejavu);  // everything in DejaVu: what the fallback must give
    Render();
    fonts.SetFontOverride("");
    int differing = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) differing += At(x, y).r != chosen[static_cast<std::size_t>(y * SIZE + x)];
    EXPECT_GT(Lit(0, 0, SIZE, SIZE), 50);
    EXPECT_EQ(differing, 0);
}

TEST_F(RendererTest, HiddenThingsDrawNothing) {
    SceneObject* inactive = Place(MakeImage("Inactive", nullptr, "", WHITE), {50, 50}, {40, 40});
    inactive->SetActive(false);
    SceneObject* parentOff = Place(SceneObject::Create("Off"), {150, 50}, {40, 40});
    MakeImage("Child", parentOff, "", WHITE);
    parentOff->SetActive(false);
    Place(MakeImage("Disabled", nullptr, "", WHITE), {50, 150}, {40, 40})->GetComponent<Image>()->SetEnabled(false);
    Place(MakeImage("Clear", nullptr, "", {1, 1, 1, 0}), {150, 150}, {40, 40});
    // A panel scaled to nothing (one about to pop in) hides all it holds, a child scaled up too.
    SceneObject* popping = Place(MakeImage("Popping", nullptr, "rounded", WHITE), {100, 50}, {40, 40});
    popping->localScale = {0, 0, 1};
    MakeImage("Inside", popping, "", WHITE)->localScale = {8, 8, 1};
    // A broken or runaway transform (a tween gone wrong) shows nothing and takes nothing down.
    const float nan = std::nanf("");
    for (const char* sprite : {"", "rounded", "card_bomb"}) {
        Place(MakeImage("Lost", nullptr, sprite, WHITE), {nan, 100}, {40, 40});
        Place(MakeImage("Huge", nullptr, sprite, WHITE), {100, 100}, {40, 40})->localScale = {1e12f, 1e12f, 1};
        Place(MakeImage("Flat", nullptr, sprite, WHITE), {100, 100}, {40, 40})->localScale = {nan, 1, 1};
    }
    Render();
    EXPECT_EQ(Lit(0, 0, SIZE, SIZE), 0);
}

TEST_F(RendererTest, TheSignatureChangesOnlyWithThePicture) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SceneObject* card = Place(MakeImage("Card", nullptr, "rounded", RED), {100, 100}, {50, 50});
    // Both ways of drawing: triangles through an SDL renderer, and our rasteriser.
    for (bool raster : {false, true}) {
        SCOPED_TRACE(raster ? "rasteriser" : "SDL renderer");
        auto scene = raster ? std::make_unique<platform::sdl::SceneRenderer>(target)
                            : std::make_unique<platform::sdl::SceneRenderer>(renderer);
        card->anchoredPosition = {100, 100};
        card->GetComponent<Image>()->color = RED;
        scene->Build({0, 0, SIZE, SIZE});
        auto first = scene->signature();
        scene->Build({0, 0, SIZE, SIZE});
        EXPECT_EQ(scene->signature(), first);
        card->anchoredPosition = {101, 100};
        scene->Build({0, 0, SIZE, SIZE});
        EXPECT_NE(scene->signature(), first);
        card->anchoredPosition = {100, 100};
        card->GetComponent<Image>()->color = BLUE;
        scene->Build({0, 0, SIZE, SIZE});
        EXPECT_NE(scene->signature(), first);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// A window's surface may keep its pixels in any 32-bit order: the picture
// is the same in each, whole and when only a moved card is drawn again.
TEST_F(RendererTest, SurfacesOfOtherFormatsGetTheSameColours) {
    Place(MakeImage("Panel", nullptr, "rounded", {0.2f, 0.7f, 0.4f, 0.6f}), {90, 110}, {120, 90});
    SceneObject* card = Place(MakeImage("Card", nullptr, "card_bomb", RED), {100, 100}, {50, 50});
    auto draw = [&](Uint32 format) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, format);
        platform::sdl::SceneRenderer scene(s);
        std::vector<std::vector<Uint8>> frames;
        for (float x : {100.0f, 104.0f}) {
            card->anchoredPosition = {x, 100};
            scene.Draw({0, 0, SIZE, SIZE});
            std::vector<Uint8> rgb;
            for (int y = 0; y < SIZE; ++y)
                for (int px = 0; px < SIZE; ++px) {
                    Uint8 r, g, b;
                    SDL_GetRGB(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + px], s->format, &r, &g, &b);
                    rgb.insert(rgb.end(), {r, g, b});
                }
            frames.push_back(std::move(rgb));
        }
        SDL_FreeSurface(s);
        return frames;
    };
    const auto reference = draw(SDL_PIXELFORMAT_ARGB8888);
    EXPECT_NE(reference[0], reference[1]);
    for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888,
                          SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        EXPECT_TRUE(draw(format) == reference);
    }
}

// Triangles through an SDL renderer (its software one here, as a GPU would
// draw them) and our rasteriser draw the same picture: the same sprites and
// the same text pictures in the same places, up to how each filters.
TEST_F(RendererTest, TheGpuWayAndTheRasteriserDrawTheSamePicture) {
    if (!platform::raster::FontLibrary::Get().Available()) GTEST_SKIP() << "no font: install fonts-dejavu-core";
    Place(MakeImage("Panel", nullptr, "rounded", {0.2f, 0.7f, 0.4f, 1}), {70, 120}, {110, 90});
    Place(MakeImage("Card", nullptr, "card_stripe_h", RED), {140, 70}, {60, 70});
    SceneObject* label = Place(SceneObject::Create("Label"), {100, 150}, {180, 50});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Olive 88";
    text->fontSize = 28;
    text->color = WHITE;
    auto draw = [&](bool raster) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = raster ? nullptr : SDL_CreateSoftwareRenderer(target);
        {
            auto scene = raster ? std::make_unique<platform::sdl::SceneRenderer>(target)
                                : std::make_unique<platform::sdl::SceneRenderer>(renderer);
            scene->Draw({0, 0, SIZE, SIZE});
            if (renderer) SDL_RenderPresent(renderer);
        }
        std::vector<Pixel> pixels;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(static_cast<const Uint32*>(target->pixels)[y * (target->pitch / 4) + x], target->format,
                           &r, &g, &b);
                pixels.push_back({r, g, b});
            }
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        return pixels;
    };
    const std::vector<Pixel> gpu = draw(false), ours = draw(true);
    int far = 0, textPixels = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const Pixel& a = gpu[i];
        const Pixel& b = ours[i];
        far += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
        const bool top = i / SIZE < 50;  // the label's rows, where only text is white
        textPixels += top && b.Near(WHITE, 40);
    }
    EXPECT_GT(textPixels, 100);
    EXPECT_LT(far, 150) << "of " << ours.size();
}

TEST(LetterboxTest, KeepsNineBySixteenCentred) {
    struct Case {
        int w, h;
        SDL_Rect area;
    } cases[] = {{540, 960, {0, 0, 540, 960}},
                 {1000, 960, {230, 0, 540, 960}},
                 {540, 1200, {0, 120, 540, 960}},
                 {1080, 1920, {0, 0, 1080, 1920}}};
    for (const Case& c : cases) {
        SDL_Rect a = platform::sdl::LetterboxArea(c.w, c.h);
        EXPECT_EQ(a.x, c.area.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.area.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.w, c.area.w) << c.w << "x" << c.h;
        EXPECT_EQ(a.h, c.area.h) << c.w << "x" << c.h;
    }
}

}  // namespace
#endif
