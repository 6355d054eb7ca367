/*
 * Holds the one live set of card pictures and sounds and creates it on demand. Waking claims the
 * shared `instance`, fills in the sounds, takes the current theme colour and then listens for
 * theme changes; destruction stops the listening and gives the instance up. Both ways of creating
 * it return `instance` and not the new component, so they rely on Awake having run by the time
 * AddComponent returns.
 */
#include "cards/CardResourcesController.h"

#include "audio/CardSounds.h"
#include "cards/ColorThemeManager.h"
#include "engine/Log.h"
#include "engine/Statics.h"

namespace game {

CardResourcesController* CardResourcesController::instance = nullptr;

namespace {
const bool kReset = engine::Statics::Register([] { CardResourcesController::instance = nullptr; });

CardAudioSettings Sound(CardSound which, float volume, float pitch = 1) {
    return {CardSounds::Get(which), volume, pitch};
}
}  // namespace

CardResourcesController* CardResourcesController::GetInstance() {
    if (!instance) engine::SceneObject::Create("CardResources")->AddComponent<CardResourcesController>();
    return instance;
}

CardResourcesController* CreateCardResources(engine::SceneObject* parent) {
    // A live controller is returned where it stands; `parent` counts only when a new one is made.
    if (CardResourcesController::instance) return CardResourcesController::instance;
    engine::SceneObject::Create("CardResources", parent)->AddComponent<CardResourcesController>();
    return CardResourcesController::instance;
}

void CardResourcesController::Awake() {
    // The first controller keeps the role. A second one leaves before it subscribes, so its token
    // stays 0 and OnDestroy has nothing to remove for it.
    if (instance && instance != this) {
        engine::Log::Warning("A second CardResourcesController is ignored");
        return;
    }
    instance = this;
    SynthesizeSounds();
    // A theme picked before we woke is taken now; later ones arrive by the event.
    if (ColorThemeManager* themes = ColorThemeManager::GetInstance()) OnColorThemeChanged(themes->GetActiveColor());
    // The handler captures `this`, so it must be removed before the object goes.
    themeToken_ = ColorThemeManager::OnColorThemeChangedEvent.Add([this](engine::Color c) { OnColorThemeChanged(c); });
}

void CardResourcesController::OnDestroy() {
    if (themeToken_) ColorThemeManager::OnColorThemeChangedEvent.Remove(themeToken_);
    themeToken_ = 0;
    // The check keeps an ignored duplicate from clearing the pointer to the live controller.
    if (instance == this) instance = nullptr;
}

void CardResourcesController::OnColorThemeChanged(engine::Color color) {
    // Writes into the shared settings object and does not replace it, so holders of the pointer
    // see the new colour.
    pastelGraphics->empty_card_color = color;
    pastelGraphics->textColor = color;
}

void CardResourcesController::SynthesizeSounds() {
    // Volumes leave headroom for the erase combo, which adds 0.01 a step.
    standardOnFill = Sound(CardSound::STANDARD_FILL, 0.7f);
    obstacleOnFill = Sound(CardSound::OBSTACLE_FILL, 0.7f);
    stripeOnFill = Sound(CardSound::STRIPE_FILL, 0.65f);
    heavyOnFill = Sound(CardSound::HEAVY_FILL, 0.75f);
    bombOnFill = Sound(CardSound::BOMB_FILL, 0.75f);
    standardOnErase = Sound(CardSound::STANDARD_ERASE, 0.6f);
    obstacleOnErase = Sound(CardSound::OBSTACLE_ERASE, 0.6f);
    stripeOnErase = Sound(CardSound::STRIPE_ERASE, 0.55f);
    heavyOnErase = Sound(CardSound::HEAVY_ERASE, 0.6f);
    heavyOnDeny = Sound(CardSound::HEAVY_DENY, 0.7f);
}

}  // namespace game
