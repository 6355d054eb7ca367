// The translation table: the language rules, what a bad table leaves, and
// the shipped table against the texts the game screen really shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/Resources.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "localisation/LocalizationManager.h"
#include "tests/support/GameScreenFixture.h"
#include "tutorial/TutorialManager.h"

namespace game {
// Declared here so that the bad-table test can bring the shipped resources back after each case.
void RegisterShippedResources();
}

using namespace game;
using engine::LogLevel;

namespace {

// Sets a locale variable for one case and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before setenv runs, as the pointer from getenv may
        // not stay valid once the variable changes.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, since one set to an empty value is
        // not the same as one that is missing.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class LocalizationTest : public testsupport::EngineTest {
protected:
    void ServeTable(const std::string& text) {
        ServeResource("Localizations/Localization.json", text);
    }
};

TEST_F(LocalizationTest, TheDeviceLanguagePicksTheField) {
    struct Case {
        const char* locale;
        const char* expected;  // the shipped "Play" in that language
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "Jouer"},   {"de_DE.UTF-8", "Spielen"}, {"ja_JP.UTF-8", "プレイ"},
        {"ar_EG.UTF-8", "العب"},    {"zh_CN.UTF-8", "开始游戏"}, {"en_GB.UTF-8", "Play"},
        {"nl_NL.UTF-8", "Play"},    // Dutch is not in the table: English
        {"hi_IN.UTF-8", "Play"},    // carried, but never chosen
        {"C", "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // LC_ALL outranks the other locale variables, so the machine's own settings do not matter.
        // It has to be set before Init, which takes the device language from the locale.
        ScopedEnv all("LC_ALL", c.locale);
        LocalizationManager::Init();
        EXPECT_TRUE(LocalizationManager::IsInit());
        EXPECT_EQ(LocalizationManager::GetLocalizationForId("Play"), c.expected);
    }
}

TEST_F(LocalizationTest, OnlyThePlainChineseNameReadsChineseAndHindiNeverIsChosen) {
    LocalizationManager::Init();
    for (auto [language, expected] : {std::pair{"Chinese", "开始游戏"}, std::pair{"ChineseSimplified", "Play"},
                                      std::pair{"ChineseTraditional", "Play"}, std::pair{"Hindi", "Play"},
                                      std::pair{"Dutch", "Play"}, std::pair{"Turkish", "Oyna"}}) {
        // Changing the language after a single Init is enough: the field is chosen at each lookup,
        // so the table need not be loaded again.
        LocalizationManager::systemLanguage = language;
        EXPECT_EQ(LocalizationManager::GetLocalizationForId("Play"), expected) << language;
    }
}

TEST_F(LocalizationTest, AnUnknownIdGivesDeveloperError) {
    LocalizationManager::Init();
    EXPECT_EQ(LocalizationManager::GetLocalizationForId("NoSuchText"), "Developer Error");
    // An empty id is treated like any unknown one, so a caller gets a visible text instead of a
    // blank.
    EXPECT_EQ(LocalizationManager::GetLocalizationForId(""), "Developer Error");
}

TEST_F(LocalizationTest, TheTutorialTranslationIsTheFirstSixSteps) {
    // The game's own step messages are English, so the locale is fixed to make the comparison
    // below independent of the machine.
    ScopedEnv all("LC_ALL", "en_US.UTF-8");
    LocalizationManager::Init();
    std::vector<std::string> steps = LocalizationManager::GetTutorialTranslation();
    ASSERT_EQ(steps.size(), 6u);
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], TutorialManager::stepsMessages[i]) << i;
}

TEST_F(LocalizationTest, EveryShippedTextIsTranslatedIntoEveryLanguage) {
    LocalizationManager::Init();
    const auto& list = LocalizationManager::localizationCollection.LocalizationList;
    ASSERT_FALSE(list.empty());
    std::set<std::string> ids;
    for (const LocalizationElement& e : list) {
        // insert reports false for an id already in the set, which is how a duplicate row is
        // found.
        EXPECT_TRUE(ids.insert(e.Id).second) << "twice: " << e.Id;
        const auto lines = std::count(e.English.begin(), e.English.end(), '\n');
        for (const auto& [name, field] : LocalizationElement::Languages()) {
            // Languages() pairs each name with a pointer to the member holding its text, so one
            // loop reads the fields. Hindi is not exempt, though the game does not choose it.
            const std::string& text = e.*field;
            EXPECT_FALSE(text.empty()) << e.Id << " in " << name;
            // The layouts leave room for the English line breaks, no more.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines) << e.Id << " in " << name;
        }
    }
    // Every tutorial step the game has, including the last, which the
    // shortcut above leaves out.
    for (int i = 1; i <= TutorialManager::STEPS; ++i)
        EXPECT_TRUE(ids.count("Step" + std::to_string(i) + "Tutorial")) << i;
}

TEST_F(LocalizationTest, ABadTableGivesOneWarningAndNoTexts) {
    struct Case {
        const char* name;
        std::string text;  // empty: no table at all
        const char* reason;
    };
    // One wrong entry costs the whole table: in the sixth case element 0 is sound, yet its text is
    // dropped too. Elements count from 0 in the reason. The last case is blamed on element 1, so a
    // null Id in element 0 is let through while true is not.
    const Case cases[] = {
        {"missing", "", "it was not found"},
        {"not JSON", R"({"LocalizationList": [{"Id": "Play",)", "it is not JSON"},
        {"not an object", R"("Play")", "not a JSON object"},
        {"a list of the wrong type", R"({"LocalizationList": {"Id": "Play"}})", "LocalizationList is not a list"},
        {"an element of the wrong type", R"({"LocalizationList": [["Play"]]})", "LocalizationList[0]: an element is not an object"},
        {"a text of the wrong type", R"({"LocalizationList": [{"Id": "A", "English": "a"}, {"Id": "B", "French": 2}]})",
         "LocalizationList[1]: French is not text"},
        {"an id of the wrong type", R"({"LocalizationList": [{"Id": null}, {"Id": true}]})", "LocalizationList[1]: Id is not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases have logged their own warnings; without clearing them the count of one
        // below would fail from the second case on.
        logs.clear();
        if (c.text.empty()) {
            // Static, so that the array still exists when Init runs below, after this block has
            // ended. Its one row names no file, so the table cannot be found.
            static const engine::EmbeddedFile none[] = {{nullptr, nullptr, 0}};
            engine::Resources::SetEmbedded(none);
            engine::Resources::SetOverrideFolder("");
        } else {
            ServeTable(c.text);
        }
        LocalizationManager::Init();
        EXPECT_TRUE(LocalizationManager::IsInit());
        EXPECT_TRUE(LocalizationManager::localizationCollection.LocalizationList.empty());
        // Together with the next check this means that the only log entry is the warning with the
        // expected reason; a second message about the same table would fail.
        EXPECT_EQ(logs.size(), 1u);
        EXPECT_EQ(CountLogs(LogLevel::Warning, c.reason), 1);
        EXPECT_EQ(LocalizationManager::GetLocalizationForId("Play"), "Developer Error");
        // Puts the shipped resources back, as the missing-table case has replaced them with an
        // empty set that would reach later cases and tests.
        game::RegisterShippedResources();
    }
}

// --- the table against the game screen ------------------------------------------

class ShownTextsTest : public testsupport::GameScreenFixture {};

// Walks the object and its children to any depth. It does not ask whether an object is visible, so
// texts on hidden panels are collected too; the set keeps a repeated text once.
void CollectTexts(const engine::SceneObject* o, std::set<std::string>& out) {
    for (const auto& c : o->components())
        if (auto* text = dynamic_cast<const engine::Text*>(c.get())) out.insert(text->text);
    for (const auto& child : o->children()) CollectTexts(child.get(), out);
}

TEST_F(ShownTextsTest, EveryFixedTextOfTheGameScreenIsInTheTable) {
    Launch();
    std::set<std::string> shown;
    // The texts are gathered from each root of the launched game, then matched against the English
    // column alone, so a label changed on the screen but not in the table is caught.
    for (engine::SceneObject* root : engine::World::Get().RootsInDrawOrder()) CollectTexts(root, shown);
    LocalizationManager::Init();
    std::set<std::string> english;
    for (const auto& e : LocalizationManager::localizationCollection.LocalizationList) english.insert(e.English);
    int checked = 0;
    for (const std::string& text : shown) {
        // Filled in as the game runs: levels, colour names, the version.
        if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) || text.rfind("v", 0) == 0) continue;
        ++checked;
        EXPECT_TRUE(english.count(text)) << "not in the table: \"" << text << "\"";
    }
    // Guards against an empty pass: if the screen did not build or the skip rule above dropped
    // nearly everything, the loop would check little and still succeed.
    EXPECT_GT(checked, 10);
}

}  // namespace
