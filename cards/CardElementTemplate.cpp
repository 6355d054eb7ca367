#include "cards/CardElementTemplate.h"

#include <array>

#include "animation/CardFeedbackController.h"
#include "cards/BlockedSidesGroupController.h"
#include "cards/CardElementController.h"
#include "engine/Audio.h"
#include "engine/UI.h"

namespace game {
namespace {

// Blocked-side bars: dark ink, so they read on every level colour.
constexpr engine::Color BAR_COLOR{0.13f, 0.12f, 0.16f, 1};
constexpr float BAR_THICKNESS = 14;
constexpr float BAR_INSET = 10;
constexpr float BAR_SHARE = 0.56f;  // of the card's side
constexpr float CARD_MARGIN = 7;

engine::SceneObject* Stretched(const char* name, engine::SceneObject* parent) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    o->StretchToParent();
    return o;
}

engine::Image* AddImage(engine::SceneObject* o, const char* sprite, bool filled) {
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    if (filled) {
        image->type = engine::ImageType::Filled;
        image->fillMethod = engine::FillMethod::Vertical;
    }
    return image;
}

// A bar along one edge: `edge` is the anchor point of that edge (0..1).
engine::SceneObject* Bar(const char* name, engine::SceneObject* parent, engine::Vector2 edge, bool horizontal) {
    engine::SceneObject* bar = engine::SceneObject::Create(name, parent);
    const float lo = 0.5f - BAR_SHARE / 2, hi = 0.5f + BAR_SHARE / 2;
    if (horizontal) {
        bar->SetAnchors({lo, edge.y}, {hi, edge.y});
        bar->sizeDelta = {0, BAR_THICKNESS};
        bar->anchoredPosition = {0, edge.y > 0.5f ? -BAR_INSET - BAR_THICKNESS / 2 : BAR_INSET + BAR_THICKNESS / 2};
    } else {
        bar->SetAnchors({edge.x, lo}, {edge.x, hi});
        bar->sizeDelta = {BAR_THICKNESS, 0};
        bar->anchoredPosition = {edge.x > 0.5f ? -BAR_INSET - BAR_THICKNESS / 2 : BAR_INSET + BAR_THICKNESS / 2, 0};
    }
    auto* image = AddImage(bar, "rounded", false);
    image->color = BAR_COLOR;
    image->raycastTarget = false;
    return bar;
}

}  // namespace

engine::SceneObject* CreateCardElement(engine::SceneObject* parent) {
    using namespace engine;
    // Built inactive so the cell wakes up with all its parts in place.
    SceneObject* root = SceneObject::Create("Card", parent);
    root->SetActive(false);

    CardElementParts parts;
    SceneObject* content = Stretched("BackgroundContent", root);
    // A little air between neighbouring cards; the cell itself still takes the press.
    content->SetOffsetMin({CARD_MARGIN, CARD_MARGIN});
    content->SetOffsetMax({-CARD_MARGIN, -CARD_MARGIN});
    parts.backgroundContent = content;

    SceneObject* background = Stretched("Background", content);
    auto* backgroundImage = AddImage(background, "card_passive", true);
    auto* shadow = background->AddComponent<Shadow>();
    shadow->effectDistance = {0, 0};
    // Off while the card lies flat: a shadow right under a see-through
    // card would only darken it.
    shadow->SetEnabled(false);
    parts.background = background;
    parts.backgroundImage = backgroundImage;
    parts.shadow = shadow;

    SceneObject* empty = Stretched("EmptyBackground", content);
    auto* emptyImage = AddImage(empty, "rounded", true);
    emptyImage->raycastTarget = false;
    parts.emptyBackgroundImage = emptyImage;

    // Over the empty fill, so an erase's feather shows where the colour has gone.
    SceneObject* edge = Stretched("EraseEdge", content);
    auto* edgeShape = AddImage(edge, "rounded", false);
    edgeShape->raycastTarget = false;
    edge->AddComponent<Mask>()->showMaskGraphic = false;
    std::array<Ref<Image>, CardFeedbackController::EDGE_BANDS> bands;
    for (auto& band : bands) {
        auto* image = AddImage(SceneObject::Create("Band", edge), "", false);
        image->raycastTarget = false;
        band = image;
    }

    SceneObject* mask = Stretched("CircleMask", content);
    auto* maskImage = AddImage(mask, "rounded", false);
    maskImage->raycastTarget = false;
    mask->AddComponent<Mask>()->showMaskGraphic = false;
    parts.circleMask = mask;

    SceneObject* circle = SceneObject::Create("Circle", mask);
    auto* circleImage = AddImage(circle, "circle", false);
    circleImage->raycastTarget = false;
    // Big enough to cover the card from any corner once scaled to 1.
    circle->sizeDelta = {800, 800};
    parts.circle = circle;
    parts.circleImage = circleImage;

    SceneObject* label = Stretched("LevelText", content);
    auto* text = label->AddComponent<Text>();
    text->fontSize = 90;
    text->bold = true;
    parts.levelText = text;

    SceneObject* sides = Stretched("BlockedSides", content);
    sides->SetActive(false);
    auto* group = sides->AddComponent<BlockedSidesGroupController>();
    group->topBlockLink = Bar("Top", sides, {0.5f, 1}, true);
    group->leftBlockLink = Bar("Left", sides, {0, 0.5f}, false);
    group->rightBlockLink = Bar("Right", sides, {1, 0.5f}, false);
    group->bottomBlockLink = Bar("Bottom", sides, {0.5f, 0}, true);
    sides->SetActive(true);
    parts.blockedSides = group;

    parts.audioSource = root->AddComponent<AudioSource>();

    auto* feedback = root->AddComponent<CardFeedbackController>();
    feedback->face = content;
    feedback->edge = edge;
    feedback->bands = bands;
    root->AddComponent<CardElementController>(parts);
    root->SetActive(true);
    return root;
}

}  // namespace game
