/*
 * Reads the shipped upgrade list on first demand and answers every later lookup from the kept
 * copy. A lookup by effect walks GetList, which triggers the read while the optional holds
 * nothing. A failed read still leaves an empty list there, so it is not tried again until the
 * registered reset clears the optional or ReadUpgradesList is called directly.
 */
#include "progression/UpgradesModel.h"

#include <string>

#include "core/GameSessionData.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Statics.h"

namespace game {

std::optional<UpgradesCollection> UpgradesModel::upgradesList;

namespace {
const bool kReset = engine::Statics::Register([] { UpgradesModel::upgradesList.reset(); });

void Complain(const std::string& what) {
    engine::Log::Error(std::string("The upgrade list ") + UpgradesModel::UpgradesPath + ": " + what);
}
}  // namespace

void UpgradesModel::ReadUpgradesList() {
    // Set before the early returns below: GetList dereferences the optional right after this call,
    // whatever the outcome.
    upgradesList = UpgradesCollection{};
    // Also set before them, so a lookup through the session gives null rather than finding no
    // function.
    GameSessionData::upgradeLookup = [](UpgradeEffect effect) -> std::shared_ptr<const UpgradeData> {
        return GetUpgradeByEffect(effect);
    };
    // Looked up first, so a missing list is one error, ours.
    if (!engine::Resources::Exists(UpgradesPath)) return Complain("cannot be found");
    std::optional<std::string> text = engine::Resources::Load(UpgradesPath);
    if (!text) return Complain("cannot be read");
    std::string error;
    std::optional<engine::Json> json = engine::Json::Parse(*text, &error);
    if (!json) return Complain("cannot be read: " + error);
    std::vector<std::string> problems;
    upgradesList = UpgradesCollection::FromJson(*json, &problems);
    for (const std::string& p : problems) Complain(p);
}

const std::vector<std::shared_ptr<UpgradeData>>& UpgradesModel::GetList() {
    if (!upgradesList) ReadUpgradesList();
    return upgradesList->data;
}

std::shared_ptr<UpgradeData> UpgradesModel::GetUpgradeByEffect(UpgradeEffect effect) {
    for (const auto& u : GetList())
        if (u->GetEffectEnum() == effect) return u;
    return nullptr;
}

}  // namespace game
