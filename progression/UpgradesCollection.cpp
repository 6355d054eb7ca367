/*
 * Builds the upgrade list from JSON entry by entry, dropping the unusable ones instead of failing
 * as a whole. Problem judges each entry before UpgradeData::FromJson reads it, so that reader's
 * fallback values do not hide a missing field. Reasons go to problems when the caller passes a
 * list.
 */
#include "progression/UpgradesCollection.h"

#include <cmath>

namespace game {
namespace {

bool IsWholeNumber(const engine::Json& v) {
    // The limit applies to both signs, so -2147483648 is refused although an int could hold it.
    // Numbers that pass can be read as int without loss.
    return v.isNumber() && std::isfinite(v.asNumber()) && std::floor(v.asNumber()) == v.asNumber() &&
           std::fabs(v.asNumber()) <= 2147483647.0;
}

// Why the entry cannot be used, or empty.
std::string Problem(const engine::Json& entry) {
    // The order matters: members are looked up only once the entry is known to be an object, and
    // the level's sign is tested only once it is a whole number.
    if (!entry.isObject()) return "it is not an object";
    if (!IsWholeNumber(entry["id"])) return "its id is not a whole number";
    if (!IsWholeNumber(entry["level"])) return "its level is not a whole number";
    if (entry["level"].asNumber() < 0) return "its level " + std::to_string(entry["level"].asInt()) + " is negative";
    if (!entry["effect"].isString()) return "it has no effect name";
    const std::string& name = entry["effect"].asString();
    auto effect = ParseEnum<UpgradeEffect>(name, true);
    if (!effect) return "its effect '" + name + "' is not an upgrade effect";
    if (*effect == UpgradeEffect::NoEffect) return "its effect '" + name + "' would equip nothing";
    return "";
}

}  // namespace

UpgradesCollection UpgradesCollection::FromJson(const engine::Json& json, std::vector<std::string>* problems) {
    UpgradesCollection c;
    const engine::Json& list = json["data"];
    if (!list.isArray()) {
        if (problems) problems->push_back("it has no \"data\" list");
        return c;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const engine::Json& entry = list[i];
        if (std::string why = Problem(entry); !why.empty()) {
            if (problems) {
                // Counted from 1 for the reader, so index 0 with id 7 and level -2 gives "entry 1
                // (id 7) is left out: its level -2 is negative".
                std::string name = "entry " + std::to_string(i + 1);
                if (entry.isObject() && IsWholeNumber(entry["id"])) name += " (id " + std::to_string(entry["id"].asInt()) + ")";
                problems->push_back(name + " is left out: " + why);
            }
            continue;
        }
        auto upgrade = std::make_shared<UpgradeData>(UpgradeData::FromJson(entry));
        // Level 0 passes the check above and is raised to 1, so kept upgrades have a level of at
        // least 1.
        if (upgrade->level == 0) upgrade->level = 1;
        c.data.push_back(std::move(upgrade));
    }
    return c;
}

engine::Json UpgradesCollection::ToJson() const {
    engine::Json list = engine::Json::MakeArray();
    for (const auto& u : data)
        if (u) list.Push(u->ToJson());
    engine::Json root = engine::Json::MakeObject();
    root.Set("data", std::move(list));
    return root;
}

}  // namespace game
