// The rasteriser driven directly: small targets, hand-made sources, every
// pixel read back against what the scene should look like. The target sits
// inside a larger buffer of guard pixels, so a write past any of its edges
// (into the row padding too, where ASan can't see) fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/SoftwareRaster.h"

namespace {

using platform::raster::Channels;
using platform::raster::Color;
using platform::raster::PixelBuffer;
using platform::raster::PixelView;
using platform::raster::Point;
using platform::raster::Rect;
using platform::raster::SoftwareRaster;

constexpr Color WHITE{255, 255, 255, 255}, BLACK{0, 0, 0, 255}, RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255},
                    BLUE{0, 0, 255, 255}, YELLOW{255, 255, 0, 255}, CLEAR{0, 0, 0, 0};

struct Rgb {
    int r, g, b;
};
Rgb ToRgb(Color c) { return {c.r, c.g, c.b}; }
Rgb RgbOf(std::uint32_t argb) { return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)}; }
// "(x, y)", built up from a string: GCC 12 warns wrongly about a literal + string there.
std::string Where(int x, int y) {
    std::string s = "(";
    s += std::to_string(x);
    s += ", ";
    s += std::to_string(y);
    s += ")";
    return s;
}
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
std::string Describe(Rgb c) {
    std::ostringstream out;
    out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return out.str();
}
// An opaque colour times a tint, as a tinted sprite shows it.
Color Times(Color c, Color tint) {
    auto mul = [](int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    return {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), 255};
}

// Signed distance from the nearest edge of a convex polygon: > 0 inside.
float EdgeDistance(const std::vector<Point>& poly, float x, float y) {
    float area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float side = area > 0 ? 1.0f : -1.0f;
    float nearest = 1e30f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        nearest = std::min(nearest, side * cross / std::hypot(b.x - a.x, b.y - a.y));
    }
    return nearest;
}
std::vector<Point> RectPolygon(Rect r) {
    const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.w), y1 = float(r.y + r.h);
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The test picture: four 8x8 quarters, red | green over blue | white.
constexpr int QUARTERS = 16;
Color Quarter(float u, float v) {
    if (v < QUARTERS / 2) return u < QUARTERS / 2 ? RED : GREEN;
    return u < QUARTERS / 2 ? BLUE : WHITE;
}

// The diamond with its corners at the middles of a rect's sides, mapped
// onto the whole of the test picture.
struct Diamond {
    Point corners[4];
    Point texture[4] = {{0, 0}, {QUARTERS, 0}, {QUARTERS, QUARTERS}, {0, QUARTERS}};
    explicit Diamond(Rect r)
        : corners{{float(r.x), float(r.y + r.h / 2)},
                  {float(r.x + r.w / 2), float(r.y)},
                  {float(r.x + r.w), float(r.y + r.h / 2)},
                  {float(r.x + r.w / 2), float(r.y + r.h)}} {}
};

class SoftwareRasterTest : public ::testing::Test {
protected:
    static constexpr int SIZE = 64, MARGIN = 8, STRIDE = SIZE + 2 * MARGIN;
    static constexpr std::uint32_t GUARD = 0x12345678u;
    static constexpr std::uint32_t STALE = 0xFFFF00FFu;  // what the target held before: magenta

    void SetUp() override {
        buffer_.assign(static_cast<std::size_t>(STRIDE) * STRIDE, GUARD);
        target = {buffer_.data() + MARGIN * STRIDE + MARGIN, SIZE, SIZE, STRIDE, Channels::ARGB};
    }
    void TearDown() override { EXPECT_EQ(GuardsTouched(), 0) << "pixels written outside the target"; }

    int GuardsTouched() const {
        int touched = 0;
        for (int y = 0; y < STRIDE; ++y)
            for (int x = 0; x < STRIDE; ++x) {
                const bool inTarget = x >= MARGIN && x < MARGIN + SIZE && y >= MARGIN && y < MARGIN + SIZE;
                touched += !inTarget && buffer_[static_cast<std::size_t>(y) * STRIDE + x] != GUARD;
            }
        return touched;
    }
    // A premultiplied source from straight colours.
    SoftwareRaster::Source MakeSource(int w, int h, const std::function<Color(int, int)>& colour) {
        PixelBuffer straight(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) straight.At(x, y) = platform::raster::Pack(colour(x, y), Channels::ARGB);
        sources_.push_back(std::make_unique<PixelBuffer>(SoftwareRaster::MakeSource(straight)));
        return {sources_.back().get(), sources_.size()};
    }
    SoftwareRaster::Source Plain(Color c) {
        return MakeSource(4, 4, [c](int, int) { return c; });
    }
    SoftwareRaster::Source Quarters() {
        return MakeSource(QUARTERS, QUARTERS, [](int x, int y) { return Quarter(x + 0.5f, y + 0.5f); });
    }

    void Begin(Rect area = {0, 0, SIZE, SIZE}) { raster.Begin(area, WHITE); }
    // Fills the target with a colour no test draws first, so a pixel that
    // was skipped but never painted shows; the whole frame is drawn again.
    void Finish() {
        Stale();
        raster.Invalidate();
        raster.Finish(target);
    }
    void Stale() {
        for (int y = 0; y < SIZE; ++y)
            std::fill_n(buffer_.begin() + (MARGIN + y) * STRIDE + MARGIN, SIZE, STALE);
    }
    Rgb At(int x, int y) const { return RgbOf(target.Row(y)[x]); }
    // Every pixel against `expected`, which may return false to skip one
    // (an edge whose exact coverage is not the point). Empty when all match.
    std::string Mismatches(const std::function<bool(int, int, Color&)>& expected, int tolerance = 3) const {
        int bad = 0;
        std::string first;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                Color want;
                if (!expected(x, y, want) || Near(At(x, y), ToRgb(want), tolerance)) continue;
                if (bad++ == 0)
                    first = Where(x, y) + " is " + Describe(At(x, y)) + ", not " + Describe(ToRgb(want));
            }
        return bad ? std::to_string(bad) + " pixels wrong, first " + first : "";
    }

    SoftwareRaster raster;
    PixelView target;

private:
    std::vector<std::uint32_t> buffer_;
    std::vector<std::unique_ptr<PixelBuffer>> sources_;
};

TEST_F(SoftwareRasterTest, OnlyLaterOpaquePiecesHideWhatLiesUnder) {
    // Under everything a blue rect; then the piece tried as cover over
    // (16..48)^2; then a small green rect over the cover.
    const Rect cover{16, 16, 32, 32};
    const auto redImage = Plain(RED);
    // A plus sign with see-through corners, and a square with an off-centre hole.
    const auto plus = MakeSource(16, 16, [](int x, int y) {
        return (x >= 5 && x < 11) || (y >= 5 && y < 11) ? RED : CLEAR;
    });
    const auto holed = MakeSource(16, 16, [](int x, int y) {
        return x >= 2 && x < 6 && y >= 2 && y < 6 ? CLEAR : RED;
    });
    const Point corner[3] = {{16, 16}, {48, 16}, {16, 48}};  // the cover's upper-left half
    const Color halfRed{255, 0, 0, 128};
    const Rgb halfRedOverBlue{128, 0, 127};
    struct Probe {
        int x, y;
        Rgb colour;
    };
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::vector<Probe> probes;
    } cases[] = {
        {"opaque fill", [&] { raster.Fill(cover, RED, -1); }, {{20, 20, {255, 0, 0}}, {44, 30, {255, 0, 0}}}},
        {"translucent fill", [&] { raster.Fill(cover, halfRed, -1); }, {{20, 20, halfRedOverBlue}}},
        {"clipped fill",
         [&] { raster.Fill(cover, RED, raster.AddClip(corner, 3)); },
         {{18, 18, {255, 0, 0}}, {44, 36, {0, 0, 255}}}},
        {"opaque image",
         [&] { raster.Image(cover, redImage, 0, 0, 4, 4, WHITE, -1); },
         {{20, 20, {255, 0, 0}}, {44, 30, {255, 0, 0}}}},
        {"translucent image",
         [&] { raster.Image(cover, redImage, 0, 0, 4, 4, halfRed, -1); },
         {{20, 20, halfRedOverBlue}}},
        {"clipped image",
         [&] { raster.Image(cover, redImage, 0, 0, 4, 4, WHITE, raster.AddClip(corner, 3)); },
         {{18, 18, {255, 0, 0}}, {44, 36, {0, 0, 255}}}},
        {"image with see-through corners",
         [&] { raster.Image(cover, plus, 0, 0, 16, 16, WHITE, -1); },
         {{20, 32, {255, 0, 0}}, {32, 20, {255, 0, 0}}, {19, 19, {0, 0, 255}}, {44, 19, {0, 0, 255}},
          {19, 44, {0, 0, 255}}}},
        {"image with a hole",
         [&] { raster.Image(cover, holed, 0, 0, 16, 16, WHITE, -1); },
         {{40, 24, {255, 0, 0}}, {24, 40, {255, 0, 0}}, {23, 23, {0, 0, 255}}, {26, 21, {0, 0, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        raster.Fill({4, 4, 56, 56}, BLUE, -1);
        c.draw();
        raster.Fill({40, 40, 6, 6}, GREEN, -1);
        Finish();
        EXPECT_TRUE(Near(At(6, 6), {0, 0, 255}, 0)) << Describe(At(6, 6));
        EXPECT_TRUE(Near(At(2, 2), {255, 255, 255}, 0)) << Describe(At(2, 2));
        EXPECT_TRUE(Near(At(42, 42), {0, 255, 0}, 0)) << "the piece after the cover: " << Describe(At(42, 42));
        for (const Probe& p : c.probes)
            EXPECT_TRUE(Near(At(p.x, p.y), p.colour, 2))
                << "(" << p.x << ", " << p.y << ") is " << Describe(At(p.x, p.y)) << ", not " << Describe(p.colour);
    }
}

// Many overlapping pieces, on a target spanning several tiles and bands,
// against painting them one after another: skipping hidden pixels must
// never change the picture.
TEST_F(SoftwareRasterTest, ManyOverlappingPiecesLookAsIfPaintedInOrder) {
    constexpr int W = 200, H = 150;
    const Rect area{12, 6, 176, 136};
    const Color grey{90, 90, 90, 255};
    PixelBuffer big(W, H);
    const auto white = Plain(WHITE);
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<float> want(static_cast<std::size_t>(W) * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The bars around the area show the background too: no piece covers all of it.
            for (int k = 0; k < 3; ++k) want[(y * W + x) * 3 + k] = 90;
        }
    raster.Begin(area, grey);
    for (int i = 0; i < 60; ++i) {
        const Rect r{pick(-20, W), pick(-20, H), pick(4, 90), pick(4, 70)};
        const Color c{std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255)),
                          std::uint8_t(pick(0, 2) ? 255 : pick(40, 220))};
        if (pick(0, 1))
            raster.Fill(r, c, -1);
        else
            raster.Image(r, white, 0, 0, 4, 4, c, -1);
        const float a = c.a / 255.0f, channel[3] = {float(c.r), float(c.g), float(c.b)};
        for (int y = std::max({r.y, area.y, 0}); y < std::min({r.y + r.h, area.y + area.h, H}); ++y)
            for (int x = std::max({r.x, area.x, 0}); x < std::min({r.x + r.w, area.x + area.w, W}); ++x)
                for (int k = 0; k < 3; ++k) {
                    float& p = want[(y * W + x) * 3 + k];
                    p = channel[k] * a + p * (1 - a);
                }
    }
    raster.Finish(big.view());
    int bad = 0;
    std::string first;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto [r, g, b] = RgbOf(big.At(x, y));
            const float* p = &want[(y * W + x) * 3];
            const Rgb expected{int(std::lround(p[0])), int(std::lround(p[1])), int(std::lround(p[2]))};
            if (Near({r, g, b}, expected, 4) || bad++) continue;
            first = Where(x, y) + " is " + Describe({r, g, b}) + ", not " + Describe(expected);
        }
    EXPECT_EQ(bad, 0) << "first " << first;
}

// A large frame is shared out between threads band by band (this one is
// big enough for four); whatever the number of threads, the picture is the
// same to the byte.
TEST_F(SoftwareRasterTest, AFrameDrawnByManyThreadsIsTheOneDrawnByOne) {
    constexpr int W = 2000, H = 1100;
    const auto quarters = Quarters();
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Piece {
        int kind;
        Rect r;
        Color c;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < 400; ++i)
        pieces.push_back({pick(0, 3), {pick(-50, W), pick(-50, H), pick(8, 400), pick(8, 300)},
                          {std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255)),
                           std::uint8_t(pick(0, 1) ? 255 : pick(40, 220))}});
    auto draw = [&](int threads) {
        SoftwareRaster many;
        many.SetThreads(threads);
        PixelBuffer s(W, H);
        many.Begin({20, 10, W - 40, H - 20}, {30, 30, 30, 255});
        const Point diamond[4] = {{W / 2.0f, 40}, {W - 100.0f, H / 2.0f}, {W / 2.0f, H - 40.0f}, {100, H / 2.0f}};
        const int clip = many.AddClip(diamond, 4);
        for (const Piece& p : pieces) {
            const Diamond d(p.r);
            switch (p.kind) {
                case 0: many.Fill(p.r, p.c, -1); break;
                case 1: many.Image(p.r, quarters, 0, 0, QUARTERS, QUARTERS, p.c, -1); break;
                case 2: many.Quad(d.corners, d.texture, quarters, p.c, clip); break;
                default: many.Image(p.r, quarters, QUARTERS, 0, 0, QUARTERS, p.c, clip); break;
            }
        }
        many.Finish(s.view());
        return std::vector<std::uint32_t>(s.pixels(), s.pixels() + static_cast<std::size_t>(W) * H);
    };
    const auto one = draw(1);
    for (int threads : {2, 3, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        EXPECT_TRUE(draw(threads) == one);
    }
}

// A frame drawn over the last one redraws only the tiles whose pieces
// changed, and must look as the same frame drawn whole; the bars around the
// area take the colour of the piece covering all of it.
TEST_F(SoftwareRasterTest, AFrameDrawnOverTheLastLooksAsIfDrawnWhole) {
    constexpr int W = 256, H = 160;
    constexpr Rect AREA{8, 0, 240, 160};
    const auto quarters = Quarters();
    struct Piece {
        int kind;  // 0 flat, 1 image, 2 quad, 3 clipped image
        Rect r;
        Color c;
    };
    struct Scene {
        Rect area = AREA;
        Color background = WHITE;
        std::vector<Piece> pieces;
        Point clip[4] = {{60, 20}, {100, 60}, {60, 100}, {20, 60}};
    };
    Scene base;
    base.pieces = {{0, AREA, {200, 190, 180, 255}},       // the screen's backdrop
                   {0, {20, 20, 40, 30}, RED},
                   {1, {70, 10, 30, 30}, WHITE},
                   {0, {40, 35, 40, 30}, {0, 0, 255, 140}},  // over the red one
                   {2, {100, 60, 40, 40}, WHITE},
                   {3, {30, 50, 60, 60}, GREEN}};
    auto draw = [&](SoftwareRaster& r, PixelBuffer& s, const Scene& scene) {
        r.Begin(scene.area, scene.background);
        const int clip = r.AddClip(scene.clip, 4);
        for (const Piece& p : scene.pieces) {
            const Diamond d(p.r);
            switch (p.kind) {
                case 0: r.Fill(p.r, p.c, -1); break;
                case 1: r.Image(p.r, quarters, 0, 0, QUARTERS, QUARTERS, p.c, -1); break;
                case 2: r.Quad(d.corners, d.texture, quarters, p.c, -1); break;
                default: r.Image(p.r, quarters, 0, 0, QUARTERS, QUARTERS, p.c, clip); break;
            }
        }
        r.Finish(s.view());
    };
    struct Change {
        const char* what;
        std::function<void(Scene&)> edit;
        bool whole;  // the whole target is drawn again
    };
    const Change changes[] = {
        {"nothing", [](Scene&) {}, false},
        {"a piece moves a pixel", [](Scene& s) { s.pieces[1].r.x += 1; }, false},
        {"an image's tint", [](Scene& s) { s.pieces[2].c = YELLOW; }, false},
        {"a quad's corners", [](Scene& s) { s.pieces[4].r.w += 3; }, false},
        {"two overlapping pieces change places",
         [](Scene& s) { std::swap(s.pieces[1], s.pieces[3]); }, false},
        {"a piece goes", [](Scene& s) { s.pieces.erase(s.pieces.begin() + 2); }, false},
        {"a piece comes", [](Scene& s) { s.pieces.push_back({0, {120, 120, 10, 10}, BLACK}); }, false},
        {"specks come in more places than its rects of cells may count",
         [](Scene& s) {
             for (int i = 0; i < 84; ++i) s.pieces.push_back({0, {10 + i % 14 * 16, 5 + i / 14 * 20, 1, 1}, BLACK});
         },
         false},
        {"the clip moves", [](Scene& s) { for (Point& p : s.clip) p.x += 2; }, false},
        {"the background", [](Scene& s) { s.background = BLACK; }, true},
        {"the area",
         [](Scene& s) {
             s.area.x -= 1;
             s.pieces[0].r.x -= 1;
         },
         true},
        {"the backdrop's colour, which the bars take", [](Scene& s) { s.pieces[0].c = BLUE; }, true},
    };
    // Far from every change: a partial frame leaves it alone.
    constexpr int FAR_X = 230, FAR_Y = 150;
    auto pixel = [](PixelBuffer& s, int x, int y) -> std::uint32_t& { return s.At(x, y); };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        SoftwareRaster partial, whole;
        whole.SetPartial(false);
        PixelBuffer kept(W, H);
        PixelBuffer fresh(W, H);
        draw(partial, kept, base);
        EXPECT_TRUE(partial.drewWhole());
        const std::uint32_t before = pixel(kept, FAR_X, FAR_Y);
        pixel(kept, FAR_X, FAR_Y) = 0xFFFF00FFu;
        Scene next = base;
        change.edit(next);
        draw(partial, kept, next);
        draw(whole, fresh, next);
        EXPECT_EQ(partial.drewWhole(), change.whole);
        if (!change.whole) {
            EXPECT_EQ(pixel(kept, FAR_X, FAR_Y), 0xFFFF00FFu) << "drawn where nothing changed";
            pixel(kept, FAR_X, FAR_Y) = before;
        }
        if (std::string(change.what) == "nothing") EXPECT_TRUE(partial.damage().empty());
        else EXPECT_FALSE(partial.damage().empty());
        EXPECT_EQ(std::memcmp(kept.pixels(), fresh.pixels(), static_cast<std::size_t>(W) * H * 4), 0);
        // The bars continue the backdrop.
        const Color backdrop = next.pieces[0].c;
        EXPECT_TRUE(Near(ToRgb(backdrop), RgbOf(pixel(fresh, 2, 80)), 0));
    }
}

TEST_F(SoftwareRasterTest, UnderAPanelOfOneColourOnlyWhatShowsIsDrawnAgain) {
    // A panel of one colour hides what lies under it, and its middle looks
    // the same at any size: a frame draws again only its edges and what lies
    // over it, and still looks as if drawn whole.
    constexpr int W = 256, H = 160;
    constexpr int MIDDLE_X = 120, MIDDLE_Y = 80;  // inside the panel, away from the pieces over it
    const SoftwareRaster::Source plainBlue = Plain(BLUE);
    struct Scene {
        Rect panel{40, 20, 160, 120};
        Rect under{100, 60, 20, 20};
        Rect over{60, 40, 10, 10};
    };
    struct Kind {
        const char* what;
        bool image;
    };
    struct Change {
        const char* what;
        std::function<void(Scene&)> edit;
        bool drawsTheMiddle;
        bool drawsAnything;
        bool onlyTheEdge = false;  // drawn again within a damage cell of the panel's old and new edges
    };
    const Kind kinds[] = {{"a flat panel", false}, {"an image of one colour", true}};
    const Change changes[] = {
        {"the panel grows a pixel each way", [](Scene& s) { s.panel = {39, 19, 162, 122}; }, false, true, true},
        {"what it hides moves", [](Scene& s) { s.under.x += 4; }, false, false},
        {"a piece over it moves", [](Scene& s) { s.over.x += 2; }, false, true},
        {"the panel moves away", [](Scene& s) { s.panel.x += 100; }, true, true},
    };
    constexpr int CELL = SoftwareRaster::DAMAGE_CELL;
    for (const Kind& kind : kinds)
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(kind.what) + ": " + change.what);
            auto draw = [&](SoftwareRaster& r, PixelBuffer& pixels, const Scene& scene) {
                r.Begin({0, 0, W, H}, WHITE);
                r.Fill({0, 0, W, H}, WHITE, -1);
                r.Fill(scene.under, RED, -1);
                if (kind.image) r.Image(scene.panel, plainBlue, 0, 0, 4, 4, WHITE, -1);
                else r.Fill(scene.panel, BLUE, -1);
                r.Fill(scene.over, GREEN, -1);
                r.Finish(pixels.view());
            };
            SoftwareRaster partial, whole;
            whole.SetPartial(false);
            PixelBuffer kept(W, H), fresh(W, H);
            const Scene base;
            draw(partial, kept, base);
            const std::uint32_t middle = kept.At(MIDDLE_X, MIDDLE_Y);
            kept.At(MIDDLE_X, MIDDLE_Y) = STALE;
            Scene next = base;
            change.edit(next);
            draw(partial, kept, next);
            draw(whole, fresh, next);
            EXPECT_FALSE(partial.drewWhole());
            EXPECT_EQ(!partial.damage().empty(), change.drawsAnything);
            EXPECT_EQ(kept.At(MIDDLE_X, MIDDLE_Y) != STALE, change.drawsTheMiddle);
            if (!change.drawsTheMiddle) kept.At(MIDDLE_X, MIDDLE_Y) = middle;
            if (change.onlyTheEdge) {
                // The ring between the grown rect and the old one, widened by a cell each way.
                const Rect outer = next.panel, inner = base.panel;
                const Rect far{outer.x - CELL, outer.y - CELL, outer.w + 2 * CELL, outer.h + 2 * CELL};
                const Rect near{inner.x + CELL, inner.y + CELL, inner.w - 2 * CELL, inner.h - 2 * CELL};
                auto inside = [](const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; };
                for (const Rect& d : partial.damage())
                    for (int y = d.y; y < d.y + d.h; ++y)
                        for (int x = d.x; x < d.x + d.w; ++x)
                            ASSERT_TRUE(inside(far, x, y) && !inside(near, x, y)) << "drawn at " << x << ", " << y;
            }
            EXPECT_EQ(std::memcmp(kept.pixels(), fresh.pixels(), static_cast<std::size_t>(W) * H * 4), 0);
        }
}

// A dialog's opaque backdrop over the game's screen: what lies between it
// and the screen's own background is let go unseen, the bars still take the
// rearmost backdrop's colour, and when the dialog goes what it hid is drawn again.
TEST_F(SoftwareRasterTest, WhatAnOpaquePieceOverAllOfTheAreaHidesIsLetGo) {
    const Rect area{8, 0, 48, 64};  // letterboxed: bars left and right
    auto frame = [&](bool dialog) {
        Begin(area);
        raster.Fill(area, RED, -1);
        raster.Fill({20, 20, 10, 10}, BLUE, -1);
        if (dialog) raster.Fill({0, 0, SIZE, SIZE}, GREEN, -1);
        raster.Fill({30, 30, 6, 6}, YELLOW, -1);
    };
    frame(true);
    EXPECT_EQ(raster.pieceCount(), 3u) << "the blue piece under the dialog is still kept";
    Finish();
    EXPECT_EQ(Mismatches([&](int x, int y, Color& want) {
                  const bool inArea = x >= area.x && x < area.x + area.w;
                  const bool yellow = x >= 30 && x < 36 && y >= 30 && y < 36;
                  want = !inArea ? RED : yellow ? YELLOW : GREEN;
                  return true;
              }, 0),
              "");
    frame(false);
    raster.Finish(target);
    EXPECT_FALSE(raster.drewWhole());
    EXPECT_EQ(Mismatches([&](int x, int y, Color& want) {
                  const bool blue = x >= 20 && x < 30 && y >= 20 && y < 30;
                  const bool yellow = x >= 30 && x < 36 && y >= 30 && y < 36;
                  want = yellow ? YELLOW : blue ? BLUE : RED;
                  return true;
              }, 0),
              "");
}

TEST_F(SoftwareRasterTest, HalfBlackOverAnythingHalvesIt) {
    const Rect r{16, 16, 32, 32};
    const Color halfBlack{0, 0, 0, 128};
    const auto black = Plain(BLACK);
    const auto straightHalfBlack = Plain(halfBlack);
    const Point corners[4] = {{16, 16}, {16, 48}, {48, 48}, {48, 16}};
    const Point texture[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    struct Case {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"fill", [&] { raster.Fill(r, halfBlack, -1); }},
        {"image tinted half", [&] { raster.Image(r, black, 0, 0, 4, 4, halfBlack, -1); }},
        {"half-transparent image", [&] { raster.Image(r, straightHalfBlack, 0, 0, 4, 4, WHITE, -1); }},
        {"flat quad", [&] { raster.Quad(corners, texture, {}, halfBlack, -1); }},
        {"textured quad tinted half", [&] { raster.Quad(corners, texture, black, halfBlack, -1); }},
    };
    for (const Color under : {WHITE, RED, YELLOW}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " over " + Describe(ToRgb(under)));
            Begin();
            raster.Fill({0, 0, SIZE, SIZE}, under, -1);
            c.draw();
            Finish();
            const Rgb half{under.r ? 128 : 0, under.g ? 128 : 0, under.b ? 128 : 0};
            EXPECT_TRUE(Near(At(32, 32), half, 2)) << Describe(At(32, 32));
            EXPECT_TRUE(Near(At(8, 32), ToRgb(under), 0)) << Describe(At(8, 32));
        }
    }
}

TEST_F(SoftwareRasterTest, AClipKeepsAPieceInsideIt) {
    const std::vector<std::vector<Point>> clips = {
        {{8, 8}, {56, 8}, {8, 56}},                    // triangle
        {{32, 6}, {58, 32}, {32, 58}, {6, 32}},        // diamond, wider than the piece
        {{60, 8}, {84, 32}, {60, 56}, {36, 32}},       // diamond half off the target
        {{20, -30}, {44, -30}, {44, 20}, {20, 20}},    // a rect from above the target
    };
    const Rect r{4, 10, 56, 48};
    const auto red = Plain(RED);
    const std::vector<Point> rect = RectPolygon(r);
    const Point texture[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    struct Case {
        const char* name;
        std::function<void(int clip)> draw;
    } cases[] = {
        {"fill", [&](int clip) { raster.Fill(r, RED, clip); }},
        {"image", [&](int clip) { raster.Image(r, red, 0, 0, 4, 4, WHITE, clip); }},
        {"flat quad", [&](int clip) { raster.Quad(rect.data(), texture, {}, RED, clip); }},
        {"textured quad", [&](int clip) { raster.Quad(rect.data(), texture, red, WHITE, clip); }},
    };
    for (std::size_t k = 0; k < clips.size(); ++k)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " under clip " + std::to_string(k));
            Begin();
            c.draw(raster.AddClip(clips[k].data(), clips[k].size()));
            Finish();
            EXPECT_EQ(Mismatches([&](int x, int y, Color& want) {
                          const float d = std::min(EdgeDistance(clips[k], x + 0.5f, y + 0.5f),
                                                   EdgeDistance(rect, x + 0.5f, y + 0.5f));
                          want = d > 0 ? RED : WHITE;
                          return std::abs(d) > 1;
                      }),
                      "");
        }
}

TEST_F(SoftwareRasterTest, PiecesDrawOnlyWhereTheyMeetTheTargetAndTheArea) {
    const Rect areas[] = {{0, 0, SIZE, SIZE}, {8, 12, 40, 36}, {-16, -8, 100, 90}, {40, -20, 60, 50},
                          {SIZE + 10, 4, 20, 20}};  // wholly beside the target: nothing of it in sight
    const Rect rects[] = {
        {-10, -6, 30, 26},  {50, 44, 30, 40}, {-100, -100, 50, 50}, {70, 10, 20, 20}, {10, 70, 5, 5},
        {-20, 20, 104, 10},
        {-2060, -2060, 2100, 2100},  // too many pixels to cache as a sprite
        {-20000, 30, 20070, 4},      // too wide to cache as a sprite
    };
    const auto red = Plain(RED);
    const Point texture[4] = {};
    struct Case {
        const char* name;
        std::function<void(Rect)> draw;
    } cases[] = {
        {"fill", [&](Rect r) { raster.Fill(r, RED, -1); }},
        {"image", [&](Rect r) { raster.Image(r, red, 0, 0, 4, 4, WHITE, -1); }},
        {"quad", [&](Rect r) { raster.Quad(RectPolygon(r).data(), texture, {}, RED, -1); }},
    };
    auto inside = [](Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; };
    for (const Rect& area : areas)
        for (const Rect& r : rects)
            for (const Case& c : cases) {
                std::ostringstream name;
                name << c.name << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " in area " << area.x
                     << "," << area.y << " " << area.w << "x" << area.h;
                SCOPED_TRACE(name.str());
                Begin(area);
                c.draw(r);
                Finish();
                // The bars take the background's colour, or a flat piece's
                // that covers all the area in sight.
                const Rect seen{std::max(area.x, 0), std::max(area.y, 0),
                                    std::min(area.x + area.w, SIZE) - std::max(area.x, 0),
                                    std::min(area.y + area.h, SIZE) - std::max(area.y, 0)};
                const bool covers = std::string(c.name) == "fill" && inside(r, seen.x, seen.y) &&
                                    inside(r, seen.x + seen.w - 1, seen.y + seen.h - 1);
                const Color bars = covers ? RED : WHITE;
                EXPECT_EQ(Mismatches(
                              [&](int x, int y, Color& want) {
                                  want = !inside(area, x, y) ? bars : inside(r, x, y) ? RED : WHITE;
                                  return true;
                              },
                              0),
                          "");
            }
}

TEST_F(SoftwareRasterTest, ASpriteShowsItsLatestTintSizeAndPart) {
    // One source drawn frame after frame, each frame changing one thing; a
    // stale cached sprite would show the frame before.
    const auto quarters = Quarters();
    struct Step {
        const char* name;
        Rect r;
        float uLeft, vTop, uRight, vBottom;
        Color tint;
    } steps[] = {
        {"whole", {8, 8, 32, 32}, 0, 0, 16, 16, WHITE},
        {"tinted", {8, 8, 32, 32}, 0, 0, 16, 16, YELLOW},
        {"another size", {8, 8, 48, 40}, 0, 0, 16, 16, YELLOW},
        {"mirrored left to right", {8, 8, 48, 40}, 16, 0, 0, 16, YELLOW},
        {"mirrored top to bottom", {8, 8, 48, 40}, 0, 16, 16, 0, WHITE},
        {"the red quarter alone", {8, 8, 32, 32}, 0, 0, 8, 8, WHITE},
        {"the white quarter, mirrored", {8, 8, 32, 32}, 16, 8, 8, 16, WHITE},
        {"whole again, elsewhere", {20, 4, 32, 32}, 0, 0, 16, 16, WHITE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Begin();
        raster.Image(s.r, quarters, s.uLeft, s.vTop, s.uRight, s.vBottom, s.tint, -1);
        Finish();
        const float half = QUARTERS / 2;
        const bool splitU = std::min(s.uLeft, s.uRight) < half && half < std::max(s.uLeft, s.uRight);
        const bool splitV = std::min(s.vTop, s.vBottom) < half && half < std::max(s.vTop, s.vBottom);
        EXPECT_EQ(Mismatches([&](int x, int y, Color& want) {
                      const float fx = (x + 0.5f - s.r.x) / s.r.w, fy = (y + 0.5f - s.r.y) / s.r.h;
                      if (fx < 0 || fx > 1 || fy < 0 || fy > 1) {
                          want = WHITE;
                          return true;
                      }
                      const float u = s.uLeft + fx * (s.uRight - s.uLeft), v = s.vTop + fy * (s.vBottom - s.vTop);
                      want = Times(Quarter(u, v), s.tint);
                      // Where two quarters blend, only inside the part drawn: at its
                      // edges nothing from outside it may bleed in.
                      return !(splitU && std::abs(u - half) < 1) && !(splitV && std::abs(v - half) < 1);
                  }),
                  "");
    }
}

TEST_F(SoftwareRasterTest, AQuadCoversItsParallelogramOnly) {
    auto square = [](float degrees) {
        const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a), h = 17;
        std::vector<Point> corners;
        const float around[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (const auto& [x, y] : around) corners.push_back({32 + c * x - s * y, 32 + s * x + c * y});
        return corners;
    };
    const std::vector<Point> shapes[] = {square(45), square(30), {{10, 10}, {50, 20}, {54, 50}, {14, 40}}};
    constexpr float N = QUARTERS;
    struct Look {
        const char* name;
        bool textured;
        Point texture[4];  // at the corners, in order
    } looks[] = {
        {"flat", false, {}},
        {"textured", true, {{0, 0}, {N, 0}, {N, N}, {0, N}}},
        {"textured, turned a quarter", true, {{0, N}, {0, 0}, {N, 0}, {N, N}}},
        {"textured, mirrored", true, {{N, 0}, {0, 0}, {0, N}, {N, N}}},
    };
    const auto quarters = Quarters();
    for (const auto& q : shapes)
        for (const Look& look : looks) {
            SCOPED_TRACE(std::string(look.name) + " quad from " + std::to_string(q[0].x) + "," +
                         std::to_string(q[0].y));
            Begin();
            raster.Quad(q.data(), look.texture, look.textured ? quarters : SoftwareRaster::Source{},
                        look.textured ? WHITE : BLUE, -1);
            Finish();
            // The texture point of a pixel: p - q0 = s (q1 - q0) + t (q3 - q0).
            const float ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, bx = q[3].x - q[0].x, by = q[3].y - q[0].y;
            const float det = ax * by - ay * bx;
            const Point* t = look.texture;
            EXPECT_EQ(Mismatches([&](int x, int y, Color& want) {
                          const float px = x + 0.5f, py = y + 0.5f, d = EdgeDistance(q, px, py);
                          if (d < 0) {
                              want = WHITE;
                              return d < -1;
                          }
                          if (!look.textured) {
                              want = BLUE;
                              return d > 1;
                          }
                          const float dx = px - q[0].x, dy = py - q[0].y;
                          const float s = (dx * by - dy * bx) / det, r = (ax * dy - ay * dx) / det;
                          const float u = t[0].x + s * (t[1].x - t[0].x) + r * (t[3].x - t[0].x);
                          const float v = t[0].y + s * (t[1].y - t[0].y) + r * (t[3].y - t[0].y);
                          want = Quarter(u, v);
                          return d > 1 && std::abs(u - N / 2) > 1 && std::abs(v - N / 2) > 1;
                      }),
                      "");
        }
}

// A canvas keeps red and blue the other way round: the same frame, each
// pixel's channels swapped, bars included; the partial frames too.
TEST_F(SoftwareRasterTest, AnAbgrTargetGetsTheSameColours) {
    const auto quarters = Quarters();
    auto draw = [&](SoftwareRaster& r, PixelBuffer& into, int shift) {
        r.Begin({0, 0, SIZE, SIZE - 6}, WHITE);
        r.Image({4 + shift, 4, 40, 40}, quarters, 0, 0, QUARTERS, QUARTERS, WHITE, -1);
        r.Fill({20, 20, 36, 30}, {30, 200, 90, 100}, -1);
        const Point diamond[4] = {{48, 30}, {60, 42}, {48, 54}, {36, 42}};
        const Point texture[4] = {};
        r.Quad(diamond, texture, {}, {200, 40, 10, 255}, -1);
        r.Finish(into.view());
    };
    SoftwareRaster other;
    PixelBuffer reference(SIZE, SIZE), canvas(SIZE, SIZE, Channels::ABGR);
    for (int shift : {0, 3}) {
        SCOPED_TRACE(shift ? "drawn over the last frame" : "drawn whole");
        draw(raster, reference, shift);
        draw(other, canvas, shift);
        EXPECT_EQ(other.drewWhole(), shift == 0);
        int differ = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                differ += platform::raster::SwapRedBlue(canvas.At(x, y)) != reference.At(x, y);
        EXPECT_EQ(differ, 0);
    }
    const std::uint8_t* red = reinterpret_cast<const std::uint8_t*>(&canvas.At(12, 12));
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2], red[3]}), (std::vector<int>{255, 0, 0, 255}))
        << "a canvas's bytes are red, green, blue, alpha";
}

// An image and its shadow drawn together look as the two drawn one after
// the other.
TEST_F(SoftwareRasterTest, AnImageWithItsShadowLooksAsTheTwoDrawnApart) {
    // A disc with soft edges, as a nine-slice with a border of 6 source pixels.
    const auto disc = MakeSource(24, 24, [](int x, int y) {
        const float d = std::hypot(x + 0.5f - 12, y + 0.5f - 12);
        return Color{255, 255, 255, std::uint8_t(std::clamp((11.5f - d) * 255, 0.0f, 255.0f))};
    });
    const Rect r{14, 16, 30, 26};
    const Color shade{10, 0, 30, 140};
    // Whichever way the shadow falls; and when the image is see-through or
    // only partly shown (a fill), which can't be one sprite.
    struct Case {
        int dx, dy;
        std::uint8_t alpha;
        int cropTop;
    } cases[] = {{0, 6, 255, 0}, {5, 4, 255, 0}, {-7, 3, 255, 0}, {4, -6, 255, 0}, {-3, -5, 255, 0},
                 {0, 6, 120, 0}, {3, 5, 255, 11}};
    for (const Case& o : cases) {
        SCOPED_TRACE(std::to_string(o.dx) + ", " + std::to_string(o.dy) + " alpha " + std::to_string(o.alpha) +
                     " crop " + std::to_string(o.cropTop));
        const Color tint{40, 120, 200, o.alpha};
        auto nine = [&](Rect at, Color c, const SoftwareRaster::Shadow* shadow) {
            const Rect crop{at.x, at.y + o.cropTop, at.w, at.h - o.cropTop};
            raster.NineSlice(at, crop, disc, 0, 0, 24, 24, 6, 6, 8, 8, c, -1, shadow);
        };
        Begin();
        nine({r.x + o.dx, r.y + o.dy, r.w, r.h}, shade, nullptr);
        nine(r, tint, nullptr);
        Finish();
        std::vector<Rgb> apart(SIZE * SIZE);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) apart[y * SIZE + x] = At(x, y);
        const SoftwareRaster::Shadow shadow{o.dx, o.dy, shade};
        Begin();
        nine(r, tint, &shadow);
        Finish();
        EXPECT_EQ(Mismatches(
                      [&](int x, int y, Color& want) {
                          const Rgb& a = apart[y * SIZE + x];
                          want = {std::uint8_t(a.r), std::uint8_t(a.g), std::uint8_t(a.b), 255};
                          return true;
                      },
                      2),
                  "");
    }
}

// A nine-slice too big to keep as one sprite (a panel on a 4K screen) is
// drawn in its parts, shadow included, rather than not at all.
TEST_F(SoftwareRasterTest, AHugeNineSliceIsDrawnInItsParts) {
    // Opaque to its edges but for its four corner texels.
    const auto card = MakeSource(24, 24, [](int x, int y) {
        const bool corner = (x == 0 || x == 23) && (y == 0 || y == 23);
        return Color{255, 255, 255, std::uint8_t(corner ? 0 : 255)};
    });
    constexpr int SIDE = 2200;
    PixelBuffer big(SIDE, SIDE);
    SoftwareRaster huge;
    huge.Begin({0, 0, SIDE, SIDE}, WHITE);
    const Rect r{40, 40, 2100, 2100};
    const SoftwareRaster::Shadow shadow{0, 30, {0, 0, 0, 255}};
    huge.NineSlice(r, r, card, 0, 0, 24, 24, 6, 6, 300, 300, BLUE, -1, &shadow);
    huge.Finish(big.view());
    auto at = [&](int x, int y) { return RgbOf(big.At(x, y)); };
    EXPECT_TRUE(Near(at(40 + 1050, 40 + 1050), {0, 0, 255}, 2)) << Describe(at(1090, 1090));  // the middle
    EXPECT_TRUE(Near(at(41, 1090), {0, 0, 255}, 2)) << Describe(at(41, 1090));                 // a side
    EXPECT_TRUE(Near(at(41, 41), {255, 255, 255}, 2)) << Describe(at(41, 41));                 // a round corner
    EXPECT_TRUE(Near(at(1090, 40 + 2100 + 10), {0, 0, 0}, 2)) << Describe(at(1090, 2150));      // the shadow below
}

TEST_F(SoftwareRasterTest, OverBudgetTheSpritesShownLongestAgoGoFirstUntilTheCacheIsUnderIt) {
    // Two groups of 512x512 sprites, each group three quarters of the
    // budget, shown one frame after the other. A sprite keeps the pixels of
    // its see-through parts, once for rows that repeat, so these are
    // see-through in a pattern that never repeats (1 MiB each).
    const auto halfSeeThrough = MakeSource(64, 64, [](int x, int y) {
        return Color{255, 255, 255, std::uint8_t(20 + (x * 7 + y * 13) % 200)};
    });
    const auto white = Plain(WHITE);
    const Rect big{0, 0, 512, 512}, small{8, 8, 16, 16};
    const int n = static_cast<int>(SoftwareRaster::CACHE_BUDGET * 3 / 4 / (512 * 512 * 4));
    ASSERT_GE(n, 2);
    auto frame = [&](int group) {
        Begin();
        raster.Image(small, white, 0, 0, 4, 4, RED, -1);
        for (int i = 0; group >= 0 && i < n; ++i)
            raster.Image(big, halfSeeThrough, 0, 0, 64, 64, {std::uint8_t(100 + i), std::uint8_t(group), 0, 255}, -1);
        Finish();
    };
    frame(0);
    const std::size_t one = raster.cachedBytes() / n;
    frame(1);
    const std::size_t full = raster.cachedBytes();
    ASSERT_GT(full, SoftwareRaster::CACHE_BUDGET);
    // Both groups are cached, over the budget: what goes is decided when
    // the next frame begins, and what the last frame showed never goes.
    EXPECT_EQ(raster.cachedSprites(), 2u * n + 1);
    frame(-1);
    // The first group was shown longest ago: enough of it went to be under
    // the budget again, and no more than that.
    EXPECT_LE(raster.cachedBytes(), SoftwareRaster::CACHE_BUDGET);
    EXPECT_GT(raster.cachedBytes() + one, SoftwareRaster::CACHE_BUDGET);
    const std::size_t kept = raster.cachedSprites();
    EXPECT_GT(kept, static_cast<std::size_t>(n) + 1);
    // The second group, shown more lately, is all still there: showing it
    // again makes none of it anew.
    frame(1);
    EXPECT_EQ(raster.cachedSprites(), kept);
}

TEST_F(SoftwareRasterTest, UnderBudgetSpritesGoAfterAFewSecondsUnseen) {
    const auto white = Plain(WHITE);
    Begin();
    raster.Image({0, 0, 16, 16}, white, 0, 0, 4, 4, BLUE, -1);
    Finish();
    for (int frame = 0; frame < static_cast<int>(SoftwareRaster::KEEP_FRAMES) + 100; ++frame) {
        Begin();
        raster.Image({0, 0, 16, 16}, white, 0, 0, 4, 4, RED, -1);
        Finish();
    }
    EXPECT_EQ(raster.cachedSprites(), 1u);
}

// A NaN or an infinity from a broken transform or texture rect must not
// take the game down. Each case runs in a child process, so a crash shows
// as that case failing. (A NaN texture coordinate once turned into a column
// index of INT_MIN and crashed; NaN corners overflowed an int.)
TEST_F(SoftwareRasterTest, BadNumbersNeitherCrashNorWriteOutsideTheTarget) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const float nan = std::nanf(""), inf = INFINITY;
    const auto red = Plain(RED);
    const Point texture[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    const Point nanCorner[4] = {{nan, 10}, {10, 50}, {50, 50}, {50, 10}};
    const Point infCorners[4] = {{-inf, 10}, {10, 50}, {inf, 50}, {50, 10}};
    const Point nanTexture[4] = {{0, 0}, {0, nan}, {4, 4}, {4, 0}};
    struct Case {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"image, NaN u", [&] { raster.Image({8, 8, 16, 16}, red, nan, 0, 4, 4, WHITE, -1); }},
        {"image, NaN v", [&] { raster.Image({8, 8, 16, 16}, red, 0, 0, 4, nan, WHITE, -1); }},
        {"image, infinite u", [&] { raster.Image({8, 8, 16, 16}, red, 0, 0, inf, 4, WHITE, -1); }},
        {"flat quad, NaN corner", [&] { raster.Quad(nanCorner, texture, {}, RED, -1); }},
        {"textured quad, NaN corner", [&] { raster.Quad(nanCorner, texture, red, WHITE, -1); }},
        {"textured quad, NaN texture point", [&] { raster.Quad(texture, nanTexture, red, WHITE, -1); }},
        {"quad, infinite corners", [&] { raster.Quad(infCorners, texture, {}, RED, -1); }},
        {"clip, NaN corner", [&] { raster.Fill({8, 8, 16, 16}, RED, raster.AddClip(nanCorner, 4)); }},
        {"clip, infinite corners", [&] { raster.Fill({8, 8, 16, 16}, RED, raster.AddClip(infCorners, 4)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                Begin();
                c.draw();
                Finish();
                std::exit(GuardsTouched() == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
