/*
 * Serves level colours from a list loaded at the first lookup that needs it. Raw text, full
 * entries and engine colours all come from EntryFor, which loads the list and wraps the level onto
 * it. Init also installs the three challenge hooks, which lead back into the same lookup.
 */
#include "cards/ColorsModel.h"

#include "cards/ColorsCollection.h"
#include "cards/ColorsUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Statics.h"
// Up to the flow: a challenge names colours through hooks that only this model can fill.
#include "flow/GameModes.h"

namespace game {

std::vector<CardColor> ColorsModel::colorsList;
bool ColorsModel::colorsLoaded = false;

namespace {
// List and flag are cleared together, so the next lookup loads afresh and installs the hooks
// again.
const bool kReset = engine::Statics::Register([] {
    ColorsModel::colorsList.clear();
    ColorsModel::colorsLoaded = false;
    ChallengeGameData::colorFullName = nullptr;
    ChallengeGameData::colorRichName = nullptr;
    ChallengeGameData::colorText = nullptr;
});

void EnsureLoaded() {
    if (!ColorsModel::colorsLoaded) ColorsModel::Init();
}

// The list entry for a level >= 1, or null for an empty list.
const CardColor* EntryFor(int level) {
    EnsureLoaded();
    auto& list = ColorsModel::colorsList;
    // Also guards the modulo below against a size of 0.
    if (list.empty()) return nullptr;
    // With 10 colours, level 10 takes index 9 and level 11 wraps to index 0. Callers must turn
    // away levels below 1: level 0 would give -1, which the cast makes a huge unsigned number. The
    // pointer leads into `colorsList` and does not survive a reload.
    return &list[static_cast<std::size_t>(level - 1) % list.size()];
}
}  // namespace

void ColorsModel::Init() {
    ExtractColorCollection();
    // Set even when the list came out empty, so a failed load is logged once and not at each
    // lookup.
    colorsLoaded = true;
    ChallengeGameData::colorFullName = [](int level) {
        auto color = GetCardColorByLevel(level);
        return color ? color->FullName : std::string();
    };
    ChallengeGameData::colorRichName = [](int level, int textSize) {
        auto color = GetCardColorByLevel(level);
        return color ? color->GetFullNameWithLevelRichText(textSize) : std::string();
    };
    ChallengeGameData::colorText = [](int level) {
        auto color = GetCardColorByLevel(level);
        return color ? color->ToString() : std::string();
    };
}

std::string ColorsModel::ReadJson(const std::string& path) { return engine::Resources::Load(path).value_or(""); }

void ColorsModel::ExtractColorCollection() {
    std::string error;
    auto json = engine::Json::Parse(ReadJson(COLORS_LIST_PATH), &error);
    // Assigned on failure too, so a failed reload drops the earlier colours.
    colorsList = json ? ColorsCollection::FromJson(*json).Colors : std::vector<CardColor>();
    if (!json)
        engine::Log::Error(std::string("The colour list ") + COLORS_LIST_PATH + " cannot be read: " + error);
    else if (colorsList.empty())
        engine::Log::Error(std::string("The colour list ") + COLORS_LIST_PATH + " holds no colours");
}

std::string ColorsModel::GetRawColorByLevel(int level) {
    // Tested before EntryFor, so an empty cell does not trigger the load.
    if (level < 1) return EMPTY_COLOR;
    const CardColor* entry = EntryFor(level);
    // The marker is passed on as the valid text FF00FF, so HexToColor turns it back into magenta
    // without a warning.
    return entry ? entry->ColorValue : ColorsUtils::ColorToHex(ColorsUtils::INVALID_COLOR);
}

std::optional<CardColor> ColorsModel::GetCardColorByLevel(int level) {
    if (level < 1) return std::nullopt;
    const CardColor* entry = EntryFor(level);
    return entry ? std::optional<CardColor>(*entry) : std::nullopt;
}

engine::Color ColorsModel::GetColorByLevel(int level) { return ColorsUtils::HexToColor(GetRawColorByLevel(level)); }

std::string ColorsModel::WriteColorsListJson() {
    EnsureLoaded();
    ColorsCollection collection;
    collection.Colors = colorsList;
    std::string json = collection.ToJson().Dump(2);
    engine::Log::Info("Writing new colors list: " + json);
    return json;
}

}  // namespace game
