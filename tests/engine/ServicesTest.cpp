/*
 * Exercises the engine's basic services through their public calls: stored preferences, random
 * numbers, resource loading, event listeners and the camera's mapping between screen and world.
 * The tests share the EngineTest fixture, which captures logs for counting and lets a test serve
 * resources of its own. In the preference tests the order of calls matters: values are set, the
 * store is closed, and the next read has to come from the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Camera.h"
#include "engine/DataFolder.h"
#include "engine/Event.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class ServicesTest : public testsupport::EngineTest {};

TEST_F(ServicesTest, PreferencesSurviveAReopenedStore) {
    Prefs::SetInt("Sound Enabled", 0);
    Prefs::SetString("Color Theme", "DARK");
    // Records in the file are lines with tab-separated fields, so a tab in the key or a line break
    // in the value would split the record unless it is escaped on writing and restored on reading.
    Prefs::SetString("odd key\twith tab", "line\nbreak \\ slash");
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("Sound Enabled", 1), 0);
    EXPECT_EQ(Prefs::GetString("Color Theme"), "DARK");
    EXPECT_EQ(Prefs::GetString("odd key\twith tab"), "line\nbreak \\ slash");
    EXPECT_EQ(Prefs::GetInt("Color Theme", 7), 7) << "a string key read as an int gives the default";
    Prefs::DeleteKey("Color Theme");
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("Color Theme"));
    // Every write went through a temporary file of its own and left none behind.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Prefs::FilePath()).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(ServicesTest, ADamagedPreferencesFileStartsEmptyAndKeepsWorking) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    const std::string path = Prefs::FilePath();
    std::string good;
    ASSERT_TRUE(DataFolder::ReadFile(path, good));
    const std::string damaged[] = {
        good.substr(0, good.size() - 8),  // cut short: the end line is gone
        "\x01\x02garbage\xff",
        "",
        good + "i\textra\t3\n",          // lines after the end
        "dyeworks-prefs 1\ni\ta\tnot-a-number\nend 1\n",
    };
    for (const std::string& bytes : damaged) {
        Prefs::Close();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        // Dropping earlier logs ties the count of one warning below to this round's damaged bytes.
        logs.clear();
        // This first read after Close loads the bytes. Some variants still contain the record for
        // "a", so its absence shows that a damaged file is dropped whole and not read in part.
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_EQ(CountLogs(LogLevel::Warning, "damaged"), 1);
        Prefs::SetInt("c", 3);
        Prefs::Close();
        EXPECT_EQ(Prefs::GetInt("c"), 3);
    }
}

TEST_F(ServicesTest, RandomRangesFollowTheGameRules) {
    EXPECT_EQ(Random::Range(3, 3), 3);
    // With the bounds reversed the first argument comes back.
    EXPECT_EQ(Random::Range(5, 2), 5);
    std::set<int> seen;
    // The int range leaves out its upper bound while the float range may return it. With 5000
    // draws over ten values, missing one of them is practically impossible.
    for (int i = 0; i < 5000; ++i) {
        int v = Random::Range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        seen.insert(v);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 10u);

    Random::InitState(42);
    int a = Random::Range(0, 1000), b = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST_F(ServicesTest, AMissingResourceIsAnErrorNamingThePath) {
    EXPECT_FALSE(Resources::Load("Nowhere/Missing").has_value());
    EXPECT_EQ(CountLogs(LogLevel::Error, "Nowhere/Missing"), 1);

    ServeResource("Colors/Extra.json", "{\"x\":1}");
    EXPECT_EQ(Resources::Load("Colors/Extra").value_or(""), "{\"x\":1}");
    EXPECT_FALSE(Resources::Load("../etc/passwd").has_value());
}

TEST_F(ServicesTest, EventsAddAndRemoveByToken) {
    Event<int> e;
    e.Invoke(1);  // no listeners: nothing happens
    int sum = 0;
    EventToken t1 = e.Add([&](int v) { sum += v; });
    e.Add([&](int v) { sum += 10 * v; });
    e.Invoke(2);
    EXPECT_EQ(sum, 22);
    EXPECT_TRUE(e.Remove(t1));
    // A token works once. With the first listener gone, Invoke(1) adds only 10, taking the sum
    // from 22 to 32.
    EXPECT_FALSE(e.Remove(t1));
    e.Invoke(1);
    EXPECT_EQ(sum, 32);
}

TEST_F(ServicesTest, CameraConvertsScreenToWorld) {
    Screen::SetSize(1080, 1920);
    Camera& cam = Camera::main();
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);
    Vector3 centre = cam.ScreenToWorldPoint({540, 960, 0});
    EXPECT_FLOAT_EQ(centre.x, 0);
    EXPECT_FLOAT_EQ(centre.y, 0);
    // Screen y grows upwards: the far corner is the top right one, half a view height of 5 above
    // the centre and 5 * 0.5625 = 2.8125 to its right.
    Vector3 corner = cam.ScreenToWorldPoint({1080, 1920, 0});
    EXPECT_FLOAT_EQ(corner.y, 5);
    EXPECT_FLOAT_EQ(corner.x, 5 * 0.5625f);
    Vector3 back = cam.WorldToScreenPoint(corner);
    EXPECT_NEAR(back.x, 1080, 1e-3);
}

}  // namespace
