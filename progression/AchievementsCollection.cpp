/*
 * Turns the parsed achievement list into typed goals, all or nothing. FromJson hands each of the
 * five lists to ReadList, which fills the shared fields through ReadBase and the goal's own fields
 * through a callback. A null member leaves its field at the default, while a wrong type throws
 * Mistyped. FromJson catches that, passes the text out through error and returns nothing, so a
 * caller never sees a half-read collection.
 */
#include "progression/AchievementsCollection.h"

#include <cmath>
#include <climits>

namespace game {
namespace {

// Carries the finished error text up through the nested readers; FromJson catches it, so it stays
// inside this unit.
struct Mistyped {
    std::string where;
};

void ReadString(const engine::Json& entry, const char* key, std::string& out, const std::string& where) {
    const engine::Json& v = entry[key];
    if (v.isNull()) return;
    if (!v.isString()) throw Mistyped{where + "." + key + " is not a string"};
    out = v.asString();
}

void ReadInt(const engine::Json& entry, const char* key, int& out, const std::string& where) {
    const engine::Json& v = entry[key];
    if (v.isNull()) return;
    const double n = v.asNumber(NAN);
    // NaN differs from its own floor and infinity lies outside the int range, so both are refused
    // here, as 2.5 is, while 3.0 passes as 3. The range test must come before the cast, which is
    // undefined for a double that does not fit an int.
    if (!v.isNumber() || n != std::floor(n) || n < INT_MIN || n > INT_MAX)
        throw Mistyped{where + "." + key + " is not a whole number"};
    out = static_cast<int>(n);
}

void ReadBase(const engine::Json& entry, BaseAchievement& goal, const std::string& where) {
    ReadString(entry, "Id", goal.Id, where);
    ReadString(entry, "Name", goal.Name, where);
    ReadInt(entry, "Reward", goal.Reward, where);
}

// Each entry of the member `key`, read by `fill`.
template <typename Goal, typename Fill>
void ReadList(const engine::Json& root, const char* key, std::vector<Goal>& out, Fill fill) {
    const engine::Json& list = root[key];
    if (list.isNull()) return;
    if (!list.isArray()) throw Mistyped{std::string(key) + " is not a list"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Zero-based, so a bad Length in the third chain goal is reported as
        // "ChainAchievements[2].Length is not a whole number".
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        const engine::Json& entry = list[i];
        if (!entry.isObject()) throw Mistyped{where + " is not an object"};
        Goal goal;
        ReadBase(entry, goal, where);
        fill(entry, goal, where);
        out.push_back(std::move(goal));
    }
}

}  // namespace

std::size_t AchievementsCollection::Count() const {
    return ReachLevelAchievements.size() + OnlyBlocksAchievements.size() + SpecificChainAchievements.size() +
           ChainAchievements.size() + ComboAchievements.size();
}

std::optional<AchievementsCollection> AchievementsCollection::FromJson(const engine::Json& json, std::string& error) {
    if (!json.isObject()) {
        error = "the list is not a JSON object";
        return std::nullopt;
    }
    AchievementsCollection c;
    try {
        // Generic over the goal type, so the three kinds that have only a Value of their own can
        // share it.
        auto value = [](const engine::Json& e, auto& g, const std::string& w) { ReadInt(e, "Value", g.Value, w); };
        ReadList(json, "ReachLevelAchievements", c.ReachLevelAchievements, value);
        ReadList(json, "OnlyBlocksAchievements", c.OnlyBlocksAchievements, value);
        ReadList(json, "SpecificChainAchievements", c.SpecificChainAchievements,
                 [](const engine::Json& e, SpecificChainAchievement& g, const std::string& w) {
                     ReadInt(e, "BlockLevel", g.BlockLevel, w);
                     ReadInt(e, "Length", g.Length, w);
                 });
        ReadList(json, "ChainAchievements", c.ChainAchievements,
                 [](const engine::Json& e, ChainAchievement& g, const std::string& w) { ReadInt(e, "Length", g.Length, w); });
        ReadList(json, "ComboAchievements", c.ComboAchievements, value);
    } catch (const Mistyped& m) {
        error = m.where;
        return std::nullopt;
    }
    return c;
}

}  // namespace game
