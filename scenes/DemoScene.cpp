/*
 * Builds a canvas with a title, six cards in two columns and a partly filled bar. MakeCard
 * assembles each card from a base image, a coloured face and a level label, then hands the last
 * two to a DemoCard, which redraws them when its level changes. From then on each card reacts to
 * pointer events by changing its own object, with no state shared between cards. Creation order
 * matters: later children are drawn over earlier ones, so the label is made last.
 */
#include "scenes/DemoScene.h"

#include <string>

#include "engine/UI.h"

namespace game {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

namespace {

const Color PALETTE[] = {{0.96f, 0.55f, 0.42f}, {0.98f, 0.78f, 0.36f}, {0.47f, 0.78f, 0.55f},
                         {0.40f, 0.66f, 0.90f}, {0.66f, 0.52f, 0.86f}, {0.93f, 0.45f, 0.64f}};
// Counted from the array, so a colour can be added without touching the wrap-around that uses it.
constexpr int PALETTE_SIZE = sizeof(PALETTE) / sizeof(PALETTE[0]);
const Color EMPTY_CARD{0.90f, 0.88f, 0.84f};
const Color INK{0.27f, 0.25f, 0.30f};

// A card that shrinks a little while pressed, follows a drag, and on a tap
// goes up one level with the next colour.
class DemoCard : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler {
public:
    engine::Image* face = nullptr;
    engine::Text* label = nullptr;
    int level = 1;

    void Show() {
        label->text = std::to_string(level);
        // Levels count from 1: level 1 takes index 0, level 6 index 5, and level 7 wraps to index
        // 0 again. A level below 1 would give a negative index.
        face->color = PALETTE[(level - 1) % PALETTE_SIZE];
    }
    void OnPointerDown(engine::PointerEventData&) override {
        // The pressed card moves to the end of the board's children, so it stays over the others
        // while it is dragged across them.
        gameObject()->SetAsLastSibling();
        gameObject()->localScale = {0.94f, 0.94f, 1};
    }
    void OnPointerUp(engine::PointerEventData&) override { gameObject()->localScale = {1, 1, 1}; }
    void OnPointerClick(engine::PointerEventData&) override {
        ++level;
        Show();
    }
    // Nothing to remember at the start: OnDrag adds each movement to the current position instead
    // of measuring from a grab point.
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData& e) override {
        // Screen pixels to the canvas's reference units.
        float scale = gameObject()->parent()->lossyScale().x;
        // At a canvas scale of 0.5, a move of 10 pixels is 20 units, which keeps the card under
        // the pointer. A scale of zero is skipped, as there is nothing to divide by.
        if (scale > 0) gameObject()->anchoredPosition += e.delta / scale;
    }
};

SceneObject* MakeImage(const std::string& name, SceneObject* parent, const std::string& sprite, Color color) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    return o;
}

SceneObject* MakeText(const std::string& name, SceneObject* parent, const std::string& text, int size, Color color,
                      bool bold) {
    SceneObject* o = SceneObject::Create(name, parent);
    // Fills the parent by default; a caller that wants another place sets the anchors afterwards,
    // as the title does.
    o->StretchToParent();
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return o;
}

enum class Look { Plain, Shadowed, HalfFilled, Masked };

// Builds one card whose base image takes the pointer while the layers over it are decoration. The
// look changes the layers only at build time; a tap later recolours the face alone.
void MakeCard(SceneObject* parent, Vector2 position, int level, Look look) {
    // The empty card beneath shows where a half fill stops.
    SceneObject* card = MakeImage("Card " + std::to_string(level), parent, "rounded", EMPTY_CARD);
    card->sizeDelta = {300, 300};
    card->anchoredPosition = position;
    auto* cardImage = card->GetComponent<engine::Image>();

    SceneObject* faceObject = MakeImage("Face", card, "rounded", PALETTE[0]);
    faceObject->StretchToParent();
    auto* face = faceObject->GetComponent<engine::Image>();
    // The face covers the whole card, so it must let the pointer through to the image beneath.
    face->raycastTarget = false;
    if (look == Look::HalfFilled) {
        face->type = engine::ImageType::Filled;
        face->fillMethod = engine::FillMethod::Vertical;
        face->fillOrigin = engine::OriginBottom;
        // The lower half shows the level's colour and the upper half the pale base.
        face->fillAmount = 0.5f;
    }
    if (look == Look::Shadowed) {
        auto* shadow = card->AddComponent<engine::Shadow>();
        shadow->effectDistance = {0, -18};
        shadow->effectColor = {0.2f, 0.15f, 0.1f, 0.35f};
    }
    if (look == Look::Masked) {
        // A disc growing from a corner, clipped to the card.
        card->AddComponent<engine::Mask>();
        cardImage->color = PALETTE[(level - 1) % PALETTE_SIZE];
        SceneObject* disc = MakeImage("Circle", card, "circle", PALETTE[4]);
        // Measured from the card's centre, the disc runs from -70 to 290 on both axes, while the
        // card ends at 150, so the mask cuts off its top and right.
        disc->sizeDelta = {360, 360};
        disc->anchoredPosition = {110, 110};
        disc->GetComponent<engine::Image>()->raycastTarget = false;
    }

    SceneObject* label = MakeText("Level", card, "", 120, Color::White(), true);
    auto* demo = card->AddComponent<DemoCard>();
    demo->face = face;
    demo->label = label->GetComponent<engine::Text>();
    demo->level = level;
    // Show writes through both pointers, so it comes after they are set. It replaces the empty
    // label and the placeholder first colour with those of the level.
    demo->Show();
}

}  // namespace

SceneObject* BuildDemoScene() {
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();

    SceneObject* background = MakeImage("Background", canvas, "", {0.97f, 0.95f, 0.91f});
    background->StretchToParent();
    background->GetComponent<engine::Image>()->raycastTarget = false;

    SceneObject* title = MakeText("Title", canvas, "<b>Dyeworks</b>\n<size=46>tap a card to level it up, drag to move it</size>",
                                  110, INK, false);
    // Anchored along the top edge: the width is the canvas's less 80, so 40 stays free on each
    // side, and the top pivot puts the title's upper edge 140 below the canvas's.
    title->SetAnchors({0, 1}, {1, 1});
    title->pivot = {0.5f, 1};
    title->sizeDelta = {-80, 400};
    title->anchoredPosition = {0, -140};

    SceneObject* board = SceneObject::Create("Board", canvas);
    board->StretchToParent();
    // Columns are 340 apart and rows 360, so cards of 300 leave gaps of 40 across and 60 down.
    MakeCard(board, {-170, 300}, 1, Look::Plain);
    MakeCard(board, {170, 300}, 2, Look::Shadowed);
    MakeCard(board, {-170, -60}, 3, Look::HalfFilled);
    MakeCard(board, {170, -60}, 4, Look::Masked);
    MakeCard(board, {-170, -420}, 5, Look::Shadowed);
    MakeCard(board, {170, -420}, 6, Look::Plain);

    SceneObject* bar = MakeImage("Bar", canvas, "rounded", INK);
    bar->SetAnchors({0.5f, 0}, {0.5f, 0});
    bar->sizeDelta = {640, 24};
    bar->anchoredPosition = {0, 180};
    bar->GetComponent<engine::Image>()->raycastTarget = false;
    SceneObject* barFill = MakeImage("Fill", bar, "rounded", PALETTE[1]);
    barFill->StretchToParent();
    auto* fill = barFill->GetComponent<engine::Image>();
    fill->type = engine::ImageType::Filled;
    fill->fillAmount = 0.65f;
    fill->raycastTarget = false;
    return canvas;
}

}  // namespace game
