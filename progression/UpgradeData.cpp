/*
 * Answers what an upgrade means for the current player and converts it to and from JSON. The
 * effect is kept as text and parsed at each question, while IsUnlocked and isActive read the
 * player from GameModel each time, so their answers follow the player's progress without any
 * update here.
 */
#include "progression/UpgradeData.h"

#include "cards/ColorsModel.h"
#include "flow/GameModel.h"

namespace game {

std::optional<UpgradeEffect> UpgradeData::ParseEffect() const { return ParseEnum<UpgradeEffect>(effect, true); }

UpgradeEffect UpgradeData::GetEffectEnum() const { return ParseEffect().value_or(UpgradeEffect::NoEffect); }

std::optional<CardColor> UpgradeData::GetCardColor() const { return ColorsModel::GetCardColorByLevel(level); }

bool UpgradeData::IsUnlocked() const {
    // With no player or session, best is 1, so an upgrade of level 1 is unlocked and one of level
    // 2 is not.
    auto player = GameModel::GetPlayerData();
    // A player who never played has a best of 1, as a fresh session does.
    int best = player && player->gameSession ? player->gameSession->allTimeHighestLevel : 1;
    return best >= level;
}

bool UpgradeData::isActive() const {
    auto player = GameModel::GetPlayerData();
    UpgradeEffect selected = player ? player->selectedUpgrade : UpgradeEffect::NoEffect;
    // The NoEffect test is needed because GetEffectEnum also gives NoEffect for an unknown name;
    // without it, such an entry would look active whenever nothing is equipped.
    return selected != UpgradeEffect::NoEffect && selected == GetEffectEnum();
}

std::string UpgradeData::ToString() const {
    return "\nID: " + std::to_string(id) + "\nLevel: " + std::to_string(level) + "\nEffect: " + effect +
           "\nDescription: " + description + "\n";
}

UpgradeData UpgradeData::FromJson(const engine::Json& json) {
    UpgradeData d;
    d.id = json.GetInt("id");
    d.level = json.GetInt("level");
    d.effect = json.GetString("effect");
    d.description = json.GetString("description");
    return d;
}

engine::Json UpgradeData::ToJson() const {
    engine::Json j = engine::Json::MakeObject();
    j.Set("id", id);
    j.Set("level", level);
    j.Set("effect", effect);
    j.Set("description", description);
    return j;
}

}  // namespace game
