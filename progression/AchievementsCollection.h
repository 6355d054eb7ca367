#pragma once
// The root record of the shipped achievement list: five lists of goals.
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "progression/Achievement.h"

namespace game {

class AchievementsCollection {
public:
    std::vector<ReachLevelAchievement> ReachLevelAchievements;
    std::vector<OnlyBlocksAchievement> OnlyBlocksAchievements;
    std::vector<SpecificChainAchievement> SpecificChainAchievements;
    std::vector<ChainAchievement> ChainAchievements;
    std::vector<ComboAchievement> ComboAchievements;

    std::size_t Count() const;

    // The collection, or nothing with `error` naming the first member of the
    // wrong type. A missing list or field is left empty or zero.
    static std::optional<AchievementsCollection> FromJson(const engine::Json& json, std::string& error);
};

}  // namespace game
