#pragma once
// The pictures and colours cards are drawn with. One instance is shared by
// every cell, so a theme change recolours them all at their next redraw.
#include <string>

#include "core/Enums.h"
#include "engine/Math.h"

namespace game {

struct CardGraphicsSettings {
    // Empty cells and the hole of a pipeline card; the theme colour once a theme is active.
    engine::Color empty_card_color = engine::Color::White();
    engine::Color obstacle_card_color = engine::Color::White();
    engine::Color half_card_color = engine::Color::White();
    // The level number of plain, heavy and bomb cards; the theme colour too.
    engine::Color textColor = engine::Color::White();

    // Sprite ids the renderer draws (see the card sprites of platform/sdl).
    std::string empty = "rounded";
    std::string preparing = "card_passive";
    std::string passive = "card_passive";
    std::string active = "card_active";
    std::string obstacle = "card_obstacle";
    std::string heavy = "card_heavy";
    std::string bomb = "card_bomb";
    std::string stripeHorizontal = "card_stripe_h";
    std::string stripeVertical = "card_stripe_v";

    // The type picture: every card but a plain one looks like its type in
    // every state; plain cards are `passive` here and `active` while linked.
    const std::string& GetSpriteByType(CardType value) const;
};


}  // namespace game
