#if DYEWORKS_HAVE_SDL
// A label that scales frame after frame (the menu's pulsing Play button) is
// placed again from its last layout while its pixel sizes and line breaks
// hold. Each frame drawn so must be the frame a renderer that never saw the
// label before draws at that scale.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "engine/UI.h"
#include "engine/World.h"
#include "platform/raster/FontLibrary.h"
#include "platform/sdl/SceneRenderer.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::SceneObject;

constexpr int SIZE = 240;

struct Case {
    const char* name;
    const char* text;
    int fontSize;
    engine::TextAnchor alignment;
    float boxWidth;  // local units: a narrow box breaks the lines, more of them as the label grows
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ScalingTextTest : public testsupport::EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform.SetScreenSize(SIZE, SIZE);
        kept_ = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
        fresh_ = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(kept_ && fresh_);
    }
    void TearDown() override {
        SDL_FreeSurface(kept_);
        SDL_FreeSurface(fresh_);
        EngineTest::TearDown();
    }
    static bool Same(const SDL_Surface* a, const SDL_Surface* b) {
        for (int y = 0; y < SIZE; ++y)
            if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                            static_cast<const Uint8*>(b->pixels) + y * b->pitch, SIZE * 4) != 0)
                return false;
        return true;
    }
    SDL_Surface* kept_ = nullptr;
    SDL_Surface* fresh_ = nullptr;
};

TEST_P(ScalingTextTest, EachFrameEqualsTheLabelLaidOutAfresh) {
    if (!platform::raster::FontLibrary::Get().Available()) GTEST_SKIP() << "no font: install fonts-dejavu-core";
    const Case& c = GetParam();
    SceneObject* button = SceneObject::Create("Button");
    button->anchoredPosition = {SIZE / 2.0f, SIZE / 2.0f};
    button->sizeDelta = {c.boxWidth, 120};
    SceneObject* label = SceneObject::Create("Label", button);
    label->StretchToParent();
    auto* text = label->AddComponent<engine::Text>();
    text->text = c.text;
    text->fontSize = c.fontSize;
    text->alignment = c.alignment;
    text->color = {0.1f, 0.1f, 0.1f};
    auto* shadow = label->AddComponent<engine::Shadow>();
    shadow->effectDistance = {2, -2};

    platform::sdl::SceneRenderer kept(kept_);
    int differing = 0;
    auto draw = [&] {
        kept.Draw({0, 0, SIZE, SIZE});
        platform::sdl::SceneRenderer fresh(fresh_);
        fresh.Draw({0, 0, SIZE, SIZE});
        if (!Same(kept_, fresh_)) ++differing;
    };
    // Up and back down, in steps that give every frame a scale of its own
    // and cross several pixel sizes of the font.
    for (int frame = 0; frame < 36; ++frame) {
        const int step = frame < 18 ? frame : 35 - frame;
        const float scale = 1.0f + 0.0137f * step + (frame < 18 ? 0 : 0.0041f);
        button->localScale = {scale, scale, 1};
        draw();
    }
    // Then the box narrows at one scale: the pixel sizes stay, the line breaks move.
    for (int frame = 0; frame < 24; ++frame) {
        button->sizeDelta.x = c.boxWidth - 3.0f * frame;
        draw();
    }
    // Then a slow ease, in steps of less than a thousandth: a layout kept
    // for a scale a step away would put the glyphs a pixel off now and then.
    button->sizeDelta.x = c.boxWidth;
    for (int frame = 0; frame < 48; ++frame) {
        const float scale = 1.1f + 0.00031f * frame;
        button->localScale = {scale, scale, 1};
        draw();
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, ScalingTextTest,
    ::testing::Values(Case{"OneWordCentred", "Play", 40, engine::TextAnchor::MiddleCenter, 200},
                      Case{"WordsThatBreakDifferentlyAsTheyGrow", "Best colour of the day so far", 22,
                           engine::TextAnchor::UpperLeft, 150},
                      Case{"RunsOfOtherSizes", "<size=30>Time</size> trial <b>now</b>", 20,
                           engine::TextAnchor::LowerRight, 170}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
#endif
