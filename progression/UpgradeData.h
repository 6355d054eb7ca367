#pragma once
// One upgrade of the shipped list: the level that unlocks it (and whose
// colour it wears), the effect it equips and the line that explains it.
#include <optional>
#include <string>

#include "cards/CardColor.h"
#include "core/Enums.h"
#include "engine/Json.h"

namespace game {

enum class UpgradeItemStatus : std::int32_t { Available = 0, Locked = 1, Active = 2 };

class UpgradeData {
public:
    int id = 0;
    int level = 0;
    std::string effect;
    std::string description;

    // `effect` read as an effect name in any letter case; NoEffect when it
    // names none (the model never keeps such an entry).
    UpgradeEffect GetEffectEnum() const;
    std::optional<UpgradeEffect> ParseEffect() const;
    std::optional<CardColor> GetCardColor() const;
    // The player's best level ever has reached this upgrade's level.
    bool IsUnlocked() const;
    // This upgrade's effect is the one the player has equipped.
    bool isActive() const;
    std::string ToString() const;

    // Missing or mistyped fields read as 0 or empty.
    static UpgradeData FromJson(const engine::Json& json);
    engine::Json ToJson() const;
};

}  // namespace game
