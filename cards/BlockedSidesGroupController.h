#pragma once
// One bar per blocked side of a card, faded in and out as the card's flags
// change. The flags are for show: links ignore them.
#include "core/BlockedSidesData.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace game {

class BlockedSidesGroupController : public engine::Component {
public:
    static constexpr float FADE_DURATION = 0.2f;

    // Each bar carries an Image; the left one's colour is the bars' colour.
    engine::ObjectRef topBlockLink, leftBlockLink, rightBlockLink, bottomBlockLink;
    engine::Color blockedColor = engine::Color::Black();
    BlockedSidesData currentData;

    void HideBlockedLinksInstantly();
    // Fades only the sides whose flag differs from what is shown.
    void SetBlockActive(const BlockedSidesData& data);
    void ShowBlockedLink(engine::SceneObject* bar);
    void HideBlockedLink(engine::SceneObject* bar);
    // Every bar takes the colour at once.
    void ChangeColor(engine::Color newColor);

protected:
    void Awake() override;

private:
    engine::Routine Fade(engine::ObjectRef bar, bool in);
};

}  // namespace game
