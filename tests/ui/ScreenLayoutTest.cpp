/*
 * Plays the game to a chosen screen at a chosen window shape, then checks the geometry of what is
 * drawn there. ShowScreen brings the screen up, Collect walks the live scene into a list of
 * elements in drawing order, MeasureInk swaps each text's rectangle for the pixels it really
 * paints, and CheckLayout compares the results. The elements point into the scene, so no frame may
 * run between collecting and comparing. A second suite uses the same steps to try every top
 * colour's name against its neighbours. Without SDL there is nothing to draw with, and the whole
 * file compiles to nothing.
 */
#if DYEWORKS_HAVE_SDL
// Every screen of the game as our rasteriser draws it, at a tall phone's
// 9:19.5, the reference 9:16 and a tablet's 3:4: everything drawn stays in
// the window, and no text runs into another element. Boxes come from the
// scene; a text's box is its ink, found by drawing it alone. With
// DYEWORKS_DOCS_DIR set the 9:16 pictures (and the board at 3:4) are left
// there for the README.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "animation/FeedbackLayerController.h"
#include "board/GameBoardController.h"
#include "cards/CardElementController.h"
#include "cards/ColorThemeManager.h"
#include "cards/ColorsModel.h"
#include "cards/PipeLineController.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "flow/GameModel.h"
#include "persistence/Preferences.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "tests/support/GameScreenFixture.h"
#include "tutorial/TutorialManager.h"
#include "ui/CardTypeDialogController.h"
#include "ui/DialogController.h"
#include "ui/GameOverClassicDialogController.h"
#include "ui/MenuDialogController.h"
#include "ui/PauseDialogController.h"
#include "ui/TopColorTextController.h"

namespace {

using namespace game;
using engine::SceneObject;
using engine::Vector2;

// An upright rectangle in screen pixels with y growing upwards, as in the scene. The default one
// is empty.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Less than a pixel either way counts as empty. That includes the inside-out box Clip gives
    // for two boxes that do not meet, whose width or height is negative.
    bool Empty() const { return x1 - x0 < 1 || y1 - y0 < 1; }
    Box Clip(const Box& o) const { return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)}; }
    // True only when the boxes share more than `slack` on both axes. With a slack of 1, spans 0-10
    // and 9-20 share one pixel and do not overlap, because 9 + 1 < 10 fails; 0-10 and 8-20 do.
    bool Overlaps(const Box& o, float slack) const {
        return x0 + slack < o.x1 && o.x0 + slack < x1 && y0 + slack < o.y1 && o.y0 + slack < y1;
    }
    // Here the slack is generous the other way: `o` may stick out by up to `slack` on each side
    // and still count as inside.
    bool Contains(const Box& o, float slack) const {
        return o.x0 >= x0 - slack && o.y0 >= y0 - slack && o.x1 <= x1 + slack && o.y1 <= y1 + slack;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

// Takes the least and greatest of all four corners, so a turned or mirrored object still gets an
// upright box around it, larger than the object itself when it is turned.
Box WorldBox(const SceneObject& o) {
    Vector2 c[4];
    o.GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vector2& p : c) b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

// Climbs from the object to its root and puts each name in front, giving "/Root/Child/Leaf" for
// the failure messages. Null gives an empty path.
std::string PathOf(const SceneObject* o) {
    std::string path;
    for (; o; o = o->parent()) path = "/" + o->name() + path;
    return path;
}

// One thing drawn: a picture or a text, with where it shows.
struct Element {
    // Both pointers are borrowed from the scene, which owns what they point to.
    SceneObject* object;
    engine::Graphic* graphic;
    bool text;
    // Kept from the full walk. Collect and MeasureInk later drop elements, so compare this number
    // and not the place in the list.
    int order;  // drawing order
    Box box;    // clipped by the masks it lies in; a text's ink once measured
};

struct Shape {
    const char* name;
    int width, height;
};

enum class Screen { Menu, TutorialStep1, TutorialStep6, BoardLight, BoardDark, Merge, CardType, Pause, GameOverNewBest };

// These names become part of the test names, where gtest takes only letters, digits and
// underscores.
const char* NameOf(Screen s) {
    switch (s) {
        case Screen::Menu: return "Menu";
        case Screen::TutorialStep1: return "TutorialStep1";
        case Screen::TutorialStep6: return "TutorialStep6";
        case Screen::BoardLight: return "BoardLight";
        case Screen::BoardDark: return "BoardDark";
        case Screen::Merge: return "Merge";
        case Screen::CardType: return "CardType";
        case Screen::Pause: return "Pause";
        case Screen::GameOverNewBest: return "GameOverNewBest";
    }
    return "?";
}

// The docs picture each screen leaves at 9:16.
const char* PictureOf(Screen s) {
    switch (s) {
        case Screen::Menu: return "menu.png";
        case Screen::TutorialStep1: return "tutorial.png";
        case Screen::TutorialStep6: return "tutorial-level-8.png";
        case Screen::BoardLight: return "mid-game.png";
        case Screen::BoardDark: return "mid-game-dark.png";
        case Screen::Merge: return "merge.png";
        case Screen::CardType: return "card-type.png";
        case Screen::Pause: return "pause.png";
        case Screen::GameOverNewBest: return "game-over.png";
    }
    return "screen.png";
}

class ScreenLayoutTest : public testsupport::GameScreenFixture,
                         public ::testing::WithParamInterface<std::tuple<Shape, Screen>> {
protected:
    // The size is set before any launch, so the game is laid out for the shape from its first
    // frame. The fixed seed makes the random draws repeat from run to run, so a failure can be
    // played again.
    void SetUp() override {
        GameScreenFixture::SetUp();
        const Shape shape = std::get<0>(GetParam());
        platform.SetScreenSize(shape.width, shape.height);
        engine::Random::InitState(7);
    }

    // The theme and the tutorial flag are stored before Launch so the game finds them as it
    // starts. Without the flag a launch goes into the tutorial, as the tutorial screens below rely
    // on, and not to a menu with a play button.
    void StartClassic(ColorThemeType theme) {
        engine::Prefs::SetString(ColorThemeManager::COLOR_THEME_KEY, ToString(theme));
        TutorialModel::SetTutorialStarted(true);
        Launch();
        Wait(0.5);
        TapButton("PlayButton");
        ASSERT_TRUE(RunUntilState(GameState::PLAYING));
        Wait(1);
    }
    // A few moves in: linked cards, a new top colour, the pipeline moving.
    void PlayAFewMoves() {
        // The condition never holds, so each call plays until its limit runs out. That can end in
        // the middle of a move, hence the wait for PLAYING afterwards.
        for (int i = 0; i < 6; ++i) PlayUntil([] { return false; }, 1);
        ASSERT_TRUE(RunUntilState(GameState::PLAYING));
        Wait(1);
    }
    // Each case starts from a freshly set up fixture and launches the game itself, so run it once
    // per test. The waits at the end of most cases let animations finish, as boxes measured
    // halfway through one would mean nothing.
    void ShowScreen(Screen s) {
        switch (s) {
            case Screen::Menu:
                TutorialModel::SetTutorialStarted(true);
                Launch();
                Wait(0.6);
                ASSERT_EQ(screen->menu->status, DialogStatus::Visible);
                break;
            case Screen::TutorialStep1:
                Launch();
                ASSERT_TRUE(RunUntil([] {
                    // The manager may not exist yet in the first frames, so it is tested for null
                    // before its step is read.
                    auto* t = TutorialManager::GetInstance();
                    return t && t->currentStep == 1 && State() == GameState::PLAYING;
                }));
                Wait(0.3);
                break;
            case Screen::TutorialStep6:
                // Straight on to "Get to level 8", with its count under the instruction.
                Launch();
                ASSERT_TRUE(RunUntil([] { return TutorialManager::GetInstance() && State() == GameState::PLAYING; }));
                TutorialManager::GetInstance()->ChangeStep(6);
                // The jump to another step can take the game out of PLAYING for a while, so the
                // state is waited for again before the picture is judged.
                ASSERT_TRUE(RunUntil([] { return State() == GameState::PLAYING; }));
                Wait(0.5);
                break;
            case Screen::BoardLight:
            case Screen::BoardDark:
                StartClassic(s == Screen::BoardDark ? ColorThemeType::DARK : ColorThemeType::LIGHT);
                PlayAFewMoves();
                break;
            case Screen::Merge: {
                StartClassic(ColorThemeType::LIGHT);
                // Both halves matter: there has to be an active cell to tap, and the game has to
                // be in the state that takes taps. No frame runs before the next line, so
                // FirstCell finds the same cell again.
                ASSERT_TRUE(PlayUntil([this] { return FirstCell(CardElementState::ACTIVE) && State() == GameState::PLAYING; }, 60));
                CardElementController* merged = FirstCell(CardElementState::ACTIVE);
                platform.Tap(merged->gameObject()->position().xy());
                // Only a few frames, unlike the other cases: the burst has to be caught while it
                // still runs, and the check below fails if it is already over.
                platform.StepFrames(6);
                ASSERT_GT(FeedbackLayerController::GetInstance()->running(), 0) << "the merge's burst is on screen";
                break;
            }
            case Screen::CardType:
                StartClassic(ColorThemeType::LIGHT);
                // The dialog is filled and shown directly, as waiting for play to deal this very
                // card would make the test depend on chance. The data goes in before Show.
                screen->cardType->SetData(std::make_shared<CardData>(1, 1, 5, CardType::STRIPE_H));
                screen->cardType->Show(true);
                Wait(0.5);
                break;
            case Screen::Pause:
                StartClassic(ColorThemeType::LIGHT);
                PlayAFewMoves();
                TapButton("PauseButton");
                Wait(0.5);
                ASSERT_EQ(screen->pause->status, DialogStatus::Visible);
                break;
            case Screen::GameOverNewBest:
                // A first game beats the best a new player starts with.
                StartClassic(ColorThemeType::LIGHT);
                // A whole game has to be played out here, so the limit is far above those of the
                // other screens.
                ASSERT_TRUE(PlayUntil([] { return State() == GameState::GAME_OVER; }, 3000));
                // The panel grows as it opens, and a scale of exactly 1 marks its full size.
                ASSERT_TRUE(RunUntil([&] { return screen->hud.gameOverPanel->localScale.x == 1; }, 2));
                Wait(0.5);
                ASSERT_TRUE(screen->hud.gameOver->newBest);
                break;
        }
    }

    // Everything drawn, in drawing order, clipped by the masks above it.
    std::vector<Element> Collect() {
        // Goes through the tree depth first, a parent's graphics before its children's, so that
        // the order in the list is the order of painting.
        std::vector<Element> out;
        int order = 0;
        struct Walker {
            // References, so that every level of the recursion adds to one list and counts with
            // one counter.
            std::vector<Element>& out;
            int& order;
            void Visit(SceneObject* o, Box clip) {
                // An inactive object hides its whole subtree, so its children are not visited
                // either.
                if (!o->activeSelf()) return;
                // Cut by the masks above it but not by its own, which applies to its children
                // only.
                const Box box = WorldBox(*o).Clip(clip);
                for (const auto& c : o->components()) {
                    auto* g = dynamic_cast<engine::Graphic*>(c.get());
                    if (!g || !g->enabled()) continue;
                    auto* text = dynamic_cast<engine::Text*>(g);
                    if (text && text->text.empty()) continue;
                    // Graphics faded to almost nothing cannot be seen, and would only give false
                    // collisions.
                    if (g->color.a < 0.02f) continue;
                    // A mask that does not show its graphic still clips, but its picture is never
                    // painted. A text on the same object is kept.
                    if (auto* mask = o->GetComponent<engine::Mask>(); mask && !mask->showMaskGraphic && !text) continue;
                    if (!box.Empty()) out.push_back({o, g, text != nullptr, order++, box});
                }
                Box inner = clip;
                // `box` is already cut by the outer clip, so nested masks narrow each other: a
                // 0-100 mask holding a 50-150 one leaves 50-100 for the children.
                if (o->GetComponent<engine::Mask>()) inner = box;
                for (const auto& child : o->children()) Visit(child.get(), inner);
            }
        } walker{out, order};
        const Box screenBox{0, 0, float(engine::Screen::width()), float(engine::Screen::height())};
        // Huge, so only masks clip.
        const Box none{-1e6f, -1e6f, 1e6f, 1e6f};
        for (SceneObject* root : engine::World::Get().RootsInDrawOrder()) walker.Visit(root, none);
        // What lies under a shown dialog's near-opaque dim is not seen.
        std::size_t firstSeen = 0;
        // The last picture that fills the screen wins. With a background at 0 and a dim at 12,
        // elements 0 to 11 go and the dim stays as the first. If nothing fills the screen the
        // index stays 0 and nothing is dropped.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!out[i].text && out[i].graphic->color.a >= 0.9f && out[i].box.Contains(screenBox, 0.5f)) firstSeen = i;
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(firstSeen));
        return out;
    }

    // The ink of each text: drawn alone in a colour nothing else has.
    // `only`, when given, is the one text measured; the others keep their boxes.
    void MeasureInk(std::vector<Element>& elements, const engine::Graphic* only = nullptr) {
        const int w = engine::Screen::width(), h = engine::Screen::height();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        platform::sdl::SceneRenderer renderer(surface);
        // Colours are remembered because the measuring overwrites them. Whether a graphic was
        // enabled needs no record: Collect lists only enabled ones, so all of them can be switched
        // back on at the end.
        std::vector<std::pair<engine::Graphic*, engine::Color>> all;
        for (const Element& e : elements) all.push_back({e.graphic, e.graphic->color});
        // Only the listed graphics go dark. What Collect dropped beneath a dim stays enabled,
        // which is why ink is recognised by colour and not by any painted pixel.
        for (auto& [g, c] : all) g->SetEnabled(false);
        for (Element& e : elements) {
            if (!e.text || (only && e.graphic != only)) continue;
            e.graphic->SetEnabled(true);
            e.graphic->color = {1, 0, 1, 1};
            renderer.Draw({0, 0, w, h});
            e.graphic->SetEnabled(false);
            // Starts inside out, so the first ink pixel sets all four sides. If none is found it
            // stays that way and the element gets an empty box.
            Box ink{1e9f, 1e9f, -1e9f, -1e9f};
            const auto* pixels = static_cast<const Uint32*>(surface->pixels);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Uint8 r, g, b;
                    // A pixel has 4 bytes in this format, so the pitch, which is in bytes, is
                    // divided by 4 to step from row to row.
                    SDL_GetRGB(pixels[y * (surface->pitch / 4) + x], surface->format, &r, &g, &b);
                    // The limits leave room for soft glyph edges. With plain blending, an edge at
                    // 40% over black gives red and blue of 102 and is left out, while one at 70%
                    // over white leaves green near 77 and counts.
                    if (r > 120 && b > 120 && g < 100) {
                        // Surface rows run down from the top and scene coordinates run up from the
                        // bottom. In a window 1920 high, row 0 becomes 1919 and its pixels span
                        // 1919 to 1920.
                        const float sy = float(h - 1 - y);
                        ink = {std::min(ink.x0, float(x)), std::min(ink.y0, sy), std::max(ink.x1, float(x + 1)),
                               std::max(ink.y1, sy + 1)};
                    }
                }
            e.box = ink.x1 > ink.x0 ? ink.Clip(e.box.Clip({-1e6f, -1e6f, 1e6f, 1e6f})) : Box{};
        }
        // Puts the scene back as it was, which the next round of measuring and the saved picture
        // both depend on.
        for (auto& [g, c] : all) {
            g->color = c;
            g->SetEnabled(true);
        }
        SDL_FreeSurface(surface);
        // Texts that left no ink drop out here, so a blank label cannot collide with anything.
        elements.erase(std::remove_if(elements.begin(), elements.end(), [](const Element& e) { return e.box.Empty(); }),
                       elements.end());
    }

    // Backgrounds and dims fill the window and lie under every text, so CheckLayout leaves them
    // out of the collisions.
    static bool Covers(const Element& e) {
        return e.box.Contains({0, 0, float(engine::Screen::width()), float(engine::Screen::height())}, 0.5f);
    }
    // The card an object belongs to, found by climbing from the object itself; null for anything
    // that is not part of a card.
    static const CardElementController* CellOf(const SceneObject* o) {
        for (; o; o = o->parent())
            if (auto* cell = o->GetComponent<CardElementController>()) return cell;
        return nullptr;
    }
    static bool InFeedbackLayer(const SceneObject* o) {
        for (; o; o = o->parent())
            if (o->GetComponent<FeedbackLayerController>()) return true;
        return false;
    }

    // Something solid drawn between them holds the whole text: `e` is under it, out of the text's way.
    static bool HiddenUnder(const std::vector<Element>& elements, const Element& e, const Element& t) {
        // Only pictures painted after `e` and before `t` qualify, and they must be nearly opaque
        // and hold all of the text. A plate under just half of it would leave `e` showing beside
        // the other half.
        for (const Element& p : elements)
            if (!p.text && p.order > e.order && p.order < t.order && p.graphic->color.a >= 0.85f &&
                p.box.Contains(t.box, 1))
                return true;
        return false;
    }

    // Measures first and compares afterwards, since a text's rectangle is often much larger than
    // its letters and would collide where nothing is seen to touch. Past the first check for an
    // empty list, failures do not stop the loops, so one run names every offender.
    void CheckLayout() {
        std::vector<Element> elements = Collect();
        ASSERT_FALSE(elements.empty());
        MeasureInk(elements);
        const Box window{0, 0, float(engine::Screen::width()), float(engine::Screen::height())};
        for (const Element& e : elements)
            EXPECT_TRUE(window.Contains(e.box, 1)) << PathOf(e.object) << " at " << e.box << " leaves the window";

        // Every text is held against every other element, picture or text. Pictures are not
        // compared with each other, as they overlap by design.
        for (const Element& t : elements) {
            if (!t.text) continue;
            for (const Element& e : elements) {
                if (&e == &t || Covers(e)) continue;
                // Drawn on it: a label on its button, plate or card.
                if (t.object->IsChildOf(e.object) || t.object == e.object) continue;
                // The text must lie wholly on the element to be excused. A text from 90 to 210 on
                // an unrelated plate from 100 to 200 hangs over both ends and is reported.
                if (e.order < t.order && e.box.Contains(t.box, 1)) continue;
                if (HiddenUnder(elements, e, t)) continue;
                // A card's own parts are drawn together, and a move's burst floats over the board.
                if (CellOf(t.object) && CellOf(t.object) == CellOf(e.object)) continue;
                if (InFeedbackLayer(t.object) || InFeedbackLayer(e.object)) continue;
                EXPECT_FALSE(t.box.Overlaps(e.box, 1))
                    << "\"" << static_cast<engine::Text*>(t.graphic)->text << "\" (" << PathOf(t.object) << " at "
                    << t.box << ") runs into " << PathOf(e.object) << " at " << e.box;
            }
        }
    }

    // Does nothing unless the variable is set. It picks pictures by the shape's name, so renaming
    // "Reference" or "Tablet" in the lists below would silently stop them. The tall phone leaves
    // none.
    void MaybeSavePicture(Screen s) {
        const char* dir = std::getenv("DYEWORKS_DOCS_DIR");
        if (!dir) return;
        const Shape shape = std::get<0>(GetParam());
        std::string name;
        if (std::string(shape.name) == "Reference") name = PictureOf(s);
        if (std::string(shape.name) == "Tablet" && s == Screen::BoardLight) name = "mid-game-3x4.png";
        if (!name.empty()) {
            EXPECT_TRUE(platform::sdl::SaveScreenshot(std::string(dir) + "/" + name));
        }
    }
};

TEST_P(ScreenLayoutTest, StaysInTheWindowAndNoTextRunsIntoAnotherElement) {
    const Screen s = std::get<1>(GetParam());
    ShowScreen(s);
    // An ASSERT leaves only the function it stands in, so a failed ShowScreen returns here as
    // usual. Without this line the wrong screen would be measured and perhaps saved.
    if (HasFatalFailure()) return;
    CheckLayout();
    MaybeSavePicture(s);
}

// The top colour's name, for every colour there is: the level over the name,
// never a third line, and clear of the pipeline's cards and the pause button.
class TopColourNameTest : public ScreenLayoutTest {};

TEST_P(TopColourNameTest, EveryNameStaysOnTwoLinesBetweenThePipelineAndThePauseButton) {
    StartClassic(ColorThemeType::LIGHT);
    TopColorTextController& top = *screen->hud.topColorText;
    auto* text = top.gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    // Without the delay the new name is fully shown within the wait in the loop; the sound has no
    // part in the layout.
    top.waitBeforeAnimation = false;
    top.useSoundEffect = false;
    ColorsModel::Init();
    // An empty list would let the loop below pass without checking a single name.
    ASSERT_FALSE(ColorsModel::colorsList.empty());
    // Collected once, as no moves are played in the loop. Their boxes are still worked out afresh
    // for each colour.
    std::vector<const SceneObject*> neighbours{screen->scene.pauseButton};
    for (auto& card : PipeLineController::elementsList) neighbours.push_back(card->gameObject());
    for (const CardColor& colour : ColorsModel::colorsList) {
        SCOPED_TRACE(colour.FullName);
        top.UpdateColor(colour);
        Wait(0.6);
        // Makes sure the change has finished before anything is measured, and that the text holds
        // exactly one line break.
        ASSERT_EQ(text->text, std::to_string(colour.Level) + "\n" + colour.FullName);
        std::vector<Element> elements = Collect();
        // Only this text needs its ink, so each colour costs one drawing and not one for every
        // text on the board.
        MeasureInk(elements, text);
        auto it = std::find_if(elements.begin(), elements.end(), [&](const Element& e) { return e.graphic == text; });
        ASSERT_NE(it, elements.end());
        // The font size in screen pixels. At size 50 and scale 1 the limit is 140 pixels, a height
        // that two lines stay under and three do not.
        const float em = static_cast<float>(text->fontSize) * top.gameObject()->lossyScale().x;
        EXPECT_LT(it->box.y1 - it->box.y0, 2.8f * em) << "more than two lines at " << it->box;
        for (const SceneObject* n : neighbours)
            EXPECT_FALSE(it->box.Overlaps(WorldBox(*n), 1)) << "runs into " << PathOf(n) << " at " << WorldBox(*n);
    }
}

// The test always starts the light board and never reads the screen parameter, which is there
// because the base class expects the pair. With one screen, the shape's name alone is unique.
INSTANTIATE_TEST_SUITE_P(Shapes, TopColourNameTest,
                         ::testing::Combine(::testing::Values(Shape{"TallPhone", 1080, 2340},
                                                              Shape{"Reference", 1080, 1920},
                                                              Shape{"Tablet", 1440, 1920}),
                                            ::testing::Values(Screen::BoardLight)),
                         [](const auto& info) { return std::string(std::get<0>(info.param).name); });

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayoutTest,
    ::testing::Combine(::testing::Values(Shape{"TallPhone", 1080, 2340}, Shape{"Reference", 1080, 1920},
                                         Shape{"Tablet", 1440, 1920}),
                       ::testing::Values(Screen::Menu, Screen::TutorialStep1, Screen::TutorialStep6, Screen::BoardLight,
                                         Screen::BoardDark,
                                         Screen::Merge, Screen::CardType, Screen::Pause, Screen::GameOverNewBest)),
    [](const auto& info) {
        // Shape and screen together, as in "Tablet_BoardDark", because each shape meets all the
        // screens and test names must not repeat.
        return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
    });

}  // namespace
#endif
