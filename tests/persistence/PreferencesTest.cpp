#include <gtest/gtest.h>

#include "core/ActionsModel.h"
#include "engine/Prefs.h"
#include "persistence/Preferences.h"
#include "tests/support/EngineTest.h"

using namespace game;

namespace {

class PreferencesTest : public testsupport::EngineTest {};

TEST_F(PreferencesTest, TheFirstReadStoresTheDefault) {
    EXPECT_TRUE(SoundModel::soundEnabled());
    EXPECT_EQ(engine::Prefs::GetInt("Sound Enabled", -1), 1);
    EXPECT_FALSE(TutorialModel::tutorialStarted());
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial Started", -1), 0);
}

TEST_F(PreferencesTest, OnlyAStoredOneReadsAsTrueAndOtherWritersAreSeen) {
    for (auto [stored, expected] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        engine::Prefs::SetInt("Sound Enabled", stored);
        engine::Prefs::SetInt("Tutorial Started", stored);
        EXPECT_EQ(SoundModel::soundEnabled(), expected) << stored;
        EXPECT_EQ(TutorialModel::tutorialStarted(), expected) << stored;
    }
}

TEST_F(PreferencesTest, WritesAreStoredAtOnceAndOnlySoundAnnounces) {
    int announced = 0;
    ActionsModel::OnSoundSettingsChange.Add([&] { ++announced; });
    SoundModel::SetSoundEnabled(false);
    TutorialModel::SetTutorialStarted(true);
    engine::Prefs::Close();  // as after a restart
    EXPECT_FALSE(SoundModel::soundEnabled());
    EXPECT_TRUE(TutorialModel::tutorialStarted());
    EXPECT_EQ(announced, 1);
}

}  // namespace
