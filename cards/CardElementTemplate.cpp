#include "cards/CardElementTemplate.h"

#include "cards/CardElementController.h"
#include "engine/UI.h"

namespace game {
namespace {
engine::SceneObject* Stretched(const char* name, engine::SceneObject* parent) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    o->StretchToParent();
    return o;
}
}  // namespace

engine::SceneObject* CreateCardElement(engine::SceneObject* parent) {
    using namespace engine;
    // Built inactive so the cell wakes up with all its parts in place.
    SceneObject* root = SceneObject::Create("Card", parent);
    root->SetActive(false);

    CardElementParts parts;
    SceneObject* background = SceneObject::Create("Background", root);
    auto* backgroundImage = background->AddComponent<Image>();
    backgroundImage->sprite = "rounded";
    backgroundImage->type = ImageType::Filled;
    backgroundImage->fillMethod = FillMethod::Vertical;
    parts.background = background;
    parts.backgroundImage = backgroundImage;

    SceneObject* empty = Stretched("EmptyBackground", background);
    auto* emptyImage = empty->AddComponent<Image>();
    emptyImage->sprite = "rounded";
    emptyImage->type = ImageType::Filled;
    emptyImage->fillMethod = FillMethod::Vertical;
    emptyImage->raycastTarget = false;
    parts.emptyBackgroundImage = emptyImage;

    SceneObject* mask = Stretched("CircleMask", background);
    auto* maskImage = mask->AddComponent<Image>();
    maskImage->sprite = "rounded";
    maskImage->raycastTarget = false;
    mask->AddComponent<Mask>()->showMaskGraphic = false;
    parts.circleMask = mask;

    SceneObject* circle = SceneObject::Create("Circle", mask);
    auto* circleImage = circle->AddComponent<Image>();
    circleImage->sprite = "circle";
    circleImage->raycastTarget = false;
    // Big enough to cover the card from any corner once scaled to 1.
    circle->sizeDelta = {800, 800};
    parts.circle = circle;
    parts.circleImage = circleImage;

    SceneObject* label = Stretched("LevelText", root);
    auto* text = label->AddComponent<Text>();
    text->fontSize = 90;
    text->bold = true;
    parts.levelText = text;

    root->AddComponent<CardElementController>(parts);
    root->SetActive(true);
    return root;
}

}  // namespace game
