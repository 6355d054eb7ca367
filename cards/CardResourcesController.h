#pragma once
// The card pictures and sounds, one set for the whole game. The sounds are
// synthesised when the controller wakes; the graphics follow the colour
// theme while the controller exists.
#include <memory>

#include "cards/CardGraphicsSettings.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/SceneObject.h"

namespace game {

struct CardAudioSettings {
    std::shared_ptr<const engine::AudioClip> audioClip;
    float volume = 1;
    float pitch = 1;
};

class CardResourcesController : public engine::Component {
public:
    static CardResourcesController* instance;
    // The live controller; one is made on its own root object when none is,
    // so a cell always finds its pictures and sounds.
    static CardResourcesController* GetInstance();

    std::shared_ptr<CardGraphicsSettings> pastelGraphics = std::make_shared<CardGraphicsSettings>();

    CardAudioSettings standardOnFill, obstacleOnFill, stripeOnFill, heavyOnFill, bombOnFill;
    CardAudioSettings standardOnErase, obstacleOnErase, stripeOnErase, heavyOnErase;
    CardAudioSettings heavyOnDeny;

    const std::shared_ptr<CardGraphicsSettings>& GetDefaultGraphics() const { return pastelGraphics; }
    // Empty cells and level numbers take the theme colour.
    void OnColorThemeChanged(engine::Color color);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SynthesizeSounds();
    engine::EventToken themeToken_ = 0;
};

// For the screen that builds the game: the card resources under `parent`.
CardResourcesController* CreateCardResources(engine::SceneObject* parent);

}  // namespace game
