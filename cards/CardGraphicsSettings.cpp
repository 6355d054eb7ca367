/*
 * Maps a card type to its sprite id; types without a case of their own, plain cards among them,
 * get the passive picture.
 */
#include "cards/CardGraphicsSettings.h"

namespace game {

const std::string& CardGraphicsSettings::GetSpriteByType(CardType value) const {
    switch (value) {
        case CardType::OBSTACLE: return obstacle;
        case CardType::HEAVY: return heavy;
        case CardType::BOMB: return bomb;
        case CardType::STRIPE_H: return stripeHorizontal;
        case CardType::STRIPE_V: return stripeVertical;
        default: return passive;
    }
}

}  // namespace game
