/*
 * Keeps a stored flag per card type under a key built from the type's name, so renaming a type
 * would lose its flag.
 */
#include "cards/CardTypeModel.h"

#include "engine/Prefs.h"

namespace game {

std::string CardTypeModel::RevealKey(CardType value) { return BLOCK_TYPE_REVEAL_KEY + game::ToString(value); }

bool CardTypeModel::GetCardTypeRevealed(CardType value) {
    std::string key = RevealKey(value);
    if (engine::Prefs::HasKey(key)) return engine::Prefs::GetInt(key) == 1;
    // Asking also writes: after the first query the key exists.
    engine::Prefs::SetInt(key, 0);
    return false;
}

void CardTypeModel::SetCardTypeRevealed(CardType value) { engine::Prefs::SetInt(RevealKey(value), 1); }

}  // namespace game
