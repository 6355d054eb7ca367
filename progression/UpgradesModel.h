#pragma once
// The upgrade list, read from the shipped resource on first use and kept for
// the process. Loading it also teaches the session records how to find the
// upgrade of an effect.
#include <memory>
#include <optional>
#include <vector>

#include "core/Enums.h"
#include "progression/UpgradesCollection.h"

namespace game {

class UpgradesModel {
public:
    static constexpr const char* UpgradesPath = "Upgrades/Upgrades";

    // Nothing until the first read; empty when the resource is missing or broken.
    static std::optional<UpgradesCollection> upgradesList;

    // Reads and decodes the resource. Each unusable entry, and a missing or
    // undecodable file, is one logged error; the usable entries are kept.
    static void ReadUpgradesList();
    static const std::vector<std::shared_ptr<UpgradeData>>& GetList();
    // The first upgrade in list order with that effect, or null.
    static std::shared_ptr<UpgradeData> GetUpgradeByEffect(UpgradeEffect effect);
};

}  // namespace game
