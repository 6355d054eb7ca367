/*
 * Checks how upgrades are read from JSON, found by their effect and unlocked by the player's best
 * level. The plain tests parse text straight into an UpgradesCollection, while the fixture's tests
 * go through UpgradesModel, which loads Upgrades/Upgrades from the engine's resources. The model
 * keeps the loaded list in a static member, so a test must put its own text in place before the
 * first lookup or reset that member. Unlocking and equipping are judged against the player data in
 * GameModel, which the last test changes directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameSessionData.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "flow/GameModel.h"
#include "progression/UpgradesCollection.h"
#include "progression/UpgradesModel.h"
#include "tests/support/EngineTest.h"

namespace {

using game::UpgradeEffect;

// A table with nothing but a null entry, so no embedded file can be found in it.
const engine::EmbeddedFile kNothingShipped[] = {{nullptr, nullptr, 0}};
using game::UpgradesModel;

class UpgradesModelTest : public testsupport::EngineTest {
protected:
    // Puts `text` in place of the shipped list.
    void ShipList(const std::string& text) {
        // The folder mirrors the resource name: "Upgrades/Upgrades" is looked up below the
        // override folder with .json added.
        const std::string folder = dataDir + "/resources";
        std::filesystem::create_directories(folder + "/Upgrades");
        std::ofstream(folder + "/Upgrades/Upgrades.json") << text;
        engine::Resources::SetOverrideFolder(folder);
    }
    // Needs player data that already has a game session, since both pointers are followed
    // unchecked.
    static void SetBest(int level) { game::GameModel::GetPlayerData()->gameSession->allTimeHighestLevel = level; }
};

// Text that is not JSON fails the test but does not stop it; an empty value is then read instead.
// Callers that don't need the reasons pass null for problems.
game::UpgradesCollection Parse(const std::string& text, std::vector<std::string>* problems) {
    auto json = engine::Json::Parse(text);
    EXPECT_TRUE(json.has_value()) << text;
    return game::UpgradesCollection::FromJson(json ? *json : engine::Json(), problems);
}

TEST(UpgradesCollection, KeepsUsableEntriesAndNamesEachOneLeftOut) {
    struct Case {
        const char* entry;
        const char* problem;  // empty: kept
    };
    // The number after "entry" is the position in the list counted from one, not the id, which is
    // added in brackets where it could be read. Upper and lower case don't matter in effect names.
    // NoEffect is refused with a reason of its own, different from the one for an unknown name.
    const Case cases[] = {
        {R"({"id": 1, "level": 5, "effect": "MoreBombs", "description": "d"})", ""},
        {R"({"id": 2, "level": 5, "effect": "morebombs"})", ""},
        {R"({"id": 3, "level": 5, "effect": "Teleport"})", "entry 1 (id 3) is left out: its effect 'Teleport'"},
        {R"({"id": 4, "level": -2, "effect": "MoreBombs"})", "entry 1 (id 4) is left out: its level -2 is negative"},
        {R"({"id": 5, "level": 2.5, "effect": "MoreBombs"})", "its level is not a whole number"},
        {R"({"id": 6, "level": 5, "effect": "NoEffect"})", "would equip nothing"},
        {R"({"id": 7, "level": 5})", "it has no effect name"},
        {R"({"level": 5, "effect": "MoreBombs"})", "entry 1 is left out: its id"},
        {R"("MoreBombs")", "entry 1 is left out: it is not an object"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        // The entry is the only one in its list, so the result holds either one upgrade and no
        // problem or no upgrade and one problem.
        auto list = Parse(std::string(R"({"data": [)") + c.entry + "]}", &problems);
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(list.data.size(), 1u) << c.entry;
            EXPECT_TRUE(problems.empty()) << c.entry;
        } else {
            EXPECT_TRUE(list.data.empty()) << c.entry;
            ASSERT_EQ(problems.size(), 1u) << c.entry;
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

TEST(UpgradesCollection, ALowerCaseEffectIsTheSameEffectAndLevelZeroReadsAsOne) {
    auto list = Parse(R"({"data": [{"id": 1, "level": 0, "effect": "extralevelsatgameover"},
                                   {"id": 2, "level": 3, "effect": "ExtraLevelsAtGameOver"}]})",
                      nullptr);
    ASSERT_EQ(list.data.size(), 2u);
    EXPECT_EQ(list.data[0]->GetEffectEnum(), list.data[1]->GetEffectEnum());
    EXPECT_EQ(list.data[0]->GetEffectEnum(), UpgradeEffect::ExtraLevelsAtGameOver);
    // Zero is raised to 1 and kept, whereas a negative level such as -2 gets its entry left out.
    EXPECT_EQ(list.data[0]->level, 1);
}

TEST(UpgradesCollection, ABadEntryLeavesTheOthersInOrder) {
    std::vector<std::string> problems;
    auto list = Parse(R"({"data": [{"id": 1, "level": 2, "effect": "MoreBombs"},
                                   {"id": 2, "level": 2, "effect": "Nope"},
                                   {"id": 3, "level": 4, "effect": "FewerHeavies"}]})",
                      &problems);
    ASSERT_EQ(list.data.size(), 2u);
    EXPECT_EQ(list.data[0]->id, 1);
    // The kept entries close up, so id 3 moves to index 1. The problem text still gives the
    // position in the file, which is 2.
    EXPECT_EQ(list.data[1]->id, 3);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("entry 2 (id 2)"), std::string::npos);
}

TEST_F(UpgradesModelTest, TheShippedListHasAnUpgradeForEveryEffectARuleReads) {
    const auto& list = UpgradesModel::GetList();
    EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
    // Starts at 1, so the effect with value 0 is not looked up. The index is cast straight to an
    // effect, which relies on the enum's values running without gaps.
    for (int e = 1; e < static_cast<int>(game::EnumNames<UpgradeEffect>::names.size()); ++e) {
        auto effect = static_cast<UpgradeEffect>(e);
        if (effect == UpgradeEffect::EraserChance) continue;  // no rule reads it yet
        EXPECT_NE(UpgradesModel::GetUpgradeByEffect(effect), nullptr) << game::ToString(effect);
    }
    // The comparison is strict, so two shipped upgrades with the same level would fail as well as
    // two in the wrong order.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1]->level, list[i]->level) << "the dialog lists them from the first unlocked";
}

TEST_F(UpgradesModelTest, AMissingOrBrokenFileIsOneErrorAndNoUpgrades) {
    // Three ways to fail: no file at all, JSON that breaks off, and valid JSON whose top level is
    // an array instead of an object.
    for (const char* text : {"", "{\"data\": [", "[1, 2]"}) {
        // Without the reset, the result of the previous pass would be returned and the new text
        // never read, so no error would be logged.
        UpgradesModel::upgradesList.reset();
        logs.clear();
        if (*text) ShipList(text);
        else engine::Resources::SetEmbedded(kNothingShipped);
        EXPECT_TRUE(UpgradesModel::GetList().empty()) << text;
        EXPECT_EQ(CountLogs(engine::LogLevel::Error, "Upgrades/Upgrades"), 1) << text;
        EXPECT_EQ(UpgradesModel::GetUpgradeByEffect(UpgradeEffect::MoreBombs), nullptr);
    }
}

TEST_F(UpgradesModelTest, TheFirstUpgradeOfAnEffectIsTheOneFoundAndTheSessionFindsIt) {
    ShipList(R"({"data": [{"id": 10, "level": 4, "effect": "MoreBombs", "description": "first"},
                          {"id": 11, "level": 9, "effect": "MOREBOMBS", "description": "second"}]})");
    // Ignoring case, both entries name the same effect, and the earlier one, id 10, is returned.
    EXPECT_EQ(UpgradesModel::GetUpgradeByEffect(UpgradeEffect::MoreBombs)->id, 10);
    game::GameSessionData session;
    session.upgradeEffect = UpgradeEffect::MoreBombs;
    ASSERT_NE(session.GetUpgrade(), nullptr) << "loading the list teaches the records the lookup";
    EXPECT_EQ(session.GetUpgrade()->description, "first");
    // A real effect that neither listed entry has, so the lookup gives null rather than some other
    // upgrade.
    session.upgradeEffect = UpgradeEffect::FewerHeavies;
    EXPECT_EQ(session.GetUpgrade(), nullptr);
}

TEST_F(UpgradesModelTest, AnUpgradeUnlocksAtExactlyItsLevel) {
    game::UpgradeData upgrade;
    upgrade.level = 12;
    upgrade.effect = "HigherLevels";
    // Just below, exactly at and well above level 12, so the best level has to be at least the
    // upgrade's. Only the first element spells out std::pair; the other braces take their type
    // from it.
    for (auto [best, unlocked] : {std::pair{11, false}, {12, true}, {40, true}}) {
        SetBest(best);
        EXPECT_EQ(upgrade.IsUnlocked(), unlocked) << "best " << best;
    }
    // The best level is 40 by now, so the upgrade is unlocked and still not active. Only the
    // player's selected effect makes it so.
    EXPECT_FALSE(upgrade.isActive());
    game::GameModel::GetPlayerData()->selectedUpgrade = UpgradeEffect::HigherLevels;
    EXPECT_TRUE(upgrade.isActive());
}

}  // namespace
