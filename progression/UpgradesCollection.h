#pragma once
// The root record of the shipped upgrade list: { "data": [ ... ] }, in the
// order the upgrades dialog shows them.
#include <memory>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "progression/UpgradeData.h"

namespace game {

class UpgradesCollection {
public:
    std::vector<std::shared_ptr<UpgradeData>> data;

    // The usable entries in list order. An entry that is not an object, lacks
    // a whole-number id or level, has a negative level, or names no effect is
    // left out, with one line naming it added to `problems`. A level of 0
    // reads as 1: every player has reached that. A missing or mistyped "data"
    // gives an empty list and a problem.
    static UpgradesCollection FromJson(const engine::Json& json, std::vector<std::string>* problems = nullptr);
    engine::Json ToJson() const;
};

}  // namespace game
