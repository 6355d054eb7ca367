#pragma once
// Which special card types the player has had explained, one stored flag
// per type under "BLOCK TYPE REVEAL - " + the type's name.
#include <string>

#include "core/Enums.h"

namespace game {

class CardTypeModel {
public:
    static constexpr const char* BLOCK_TYPE_REVEAL_KEY = "BLOCK TYPE REVEAL - ";

    static std::string RevealKey(CardType value);
    // True only for a stored 1; a missing flag is stored as 0 first.
    static bool GetCardTypeRevealed(CardType value);
    static void SetCardTypeRevealed(CardType value);
};

}  // namespace game
