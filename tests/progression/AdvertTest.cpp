// The advert button and manager: no advert is ever shown, the button follows
// the connection and the top colour, and a watched advert (raised by hand,
// as a linked network would) pays its reward.
#include <gtest/gtest.h>

#include "core/ActionsModel.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "progression/AdsManager.h"
#include "services/ConnectivityManager.h"
#include "tests/support/EngineTest.h"
#include "ui/WatchADButtonController.h"

using namespace game;
using engine::Color;
using engine::SceneObject;

namespace {

// Puts an image, a button, a colour transition and the controller on one object under a canvas, so
// that events raised by hand reach the real listeners. SetUp leaves the image a settled red, and
// the tests compare against that colour afterwards.
class AdvertTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        SceneObject* o = SceneObject::Create("WatchAdButton", canvas);
        image = o->AddComponent<engine::Image>();
        button = o->AddComponent<engine::Button>();
        colour = o->AddComponent<TopColorTransitionController>();
        extra = SceneObject::Create("ExtraCurrency", o);
        controller = o->AddComponent<WatchADButtonController>();
        // Both fields are filled in before the first frame runs, so they are in place by the time
        // Start is called.
        controller->ColorDisabled = grey;
        controller->ExtraCurrency = extra;
        platform.StepFrame();  // Start: the click and the connection are wired
        ActionsModel::OnTopColorChanged.Invoke(red);
        // The quarter second lets the transition finish. Without it a test could begin while the
        // image is still on its way to red.
        platform.StepSeconds(0.25);
    }
    const Color red{1, 0, 0}, blue{0, 0, 1}, grey{0.5f, 0.5f, 0.5f};
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    TopColorTransitionController* colour = nullptr;
    SceneObject* extra = nullptr;
    WatchADButtonController* controller = nullptr;
};

TEST_F(AdvertTest, OfflineThenOnlineTheButtonKeepsItsDisabledColourUntilTheTopColourChanges) {
    ASSERT_EQ(WatchADButtonController::instance, controller);
    ASSERT_EQ(image->color, red);

    ConnectivityManager::OnConnectivityChanged.Invoke(false);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(extra->activeSelf());
    EXPECT_EQ(image->color, grey);  // at once
    ActionsModel::OnTopColorChanged.Invoke(blue);  // only stored while offline
    platform.StepSeconds(0.25);
    EXPECT_EQ(image->color, grey);

    ConnectivityManager::OnConnectivityChanged.Invoke(true);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(extra->activeSelf());
    platform.StepSeconds(0.25);
    // Coming back online restores the button and the extra currency but not the colour. The blue
    // raised while offline is not applied either, so the image waits for the next change of the
    // top colour.
    EXPECT_EQ(image->color, grey);

    ActionsModel::OnTopColorChanged.Invoke(red);
    // Two frames fall inside the transition, so the image has left grey without reaching red. The
    // longer step below completes it.
    platform.StepFrames(2);
    EXPECT_NE(image->color, grey);  // animating towards the new colour
    EXPECT_NE(image->color, red);
    platform.StepSeconds(0.25);
    EXPECT_EQ(image->color, red);
}

TEST_F(AdvertTest, AClickShowsNoAdvertPaysNothingAndChangesNothing) {
    int rewards = 0;
    AdsManager::AdWatchSuccess.Add([&] { ++rewards; });
    ConnectivityManager::OnConnectivityChanged.Invoke(true);
    // Counted after the connection event, so that only messages caused by the click can make a
    // difference.
    const std::size_t logsBefore = logs.size();
    button->onClick.Invoke();
    platform.StepFrame();
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(image->color, red);
    EXPECT_EQ(logs.size(), logsBefore);
}

TEST_F(AdvertTest, TheManagerShowsNothingAndAfterAWatchedAdvertSetsTheButtonByShowAds) {
    int initialized = 0;
    // Added before Init, because Init itself raises this event, and exactly once.
    AdsManager::AdManagerInitialized.Add([&] { ++initialized; });
    AdsManager ads;
    ads.Init();
    EXPECT_TRUE(ads.HasInitialized());
    EXPECT_EQ(initialized, 1);
    EXPECT_FALSE(ads.ShouldShowAds());
    ads.ShowRewardedAd();
    ads.ShowInterstitial();
    ads.ShowMoreApps();
    EXPECT_TRUE(button->interactable);

    AdsManager::AdWatchSuccess.Invoke();  // ShowAds is false: the button goes offline-looking
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(image->color, grey);
    // The flag is read again at each watched advert, so the same event that disabled the button
    // now enables it.
    ads.ShowAds = true;
    AdsManager::AdWatchSuccess.Invoke();
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(extra->activeSelf());
}

TEST_F(AdvertTest, AButtonThatIsGoneIsLeftAlone) {
    AdsManager ads;
    ads.Init();
    // Destroying the object also clears the static instance. The two events below then run with no
    // button to update, and the test passes if neither of them crashes.
    SceneObject::DestroyImmediate(controller->gameObject());
    EXPECT_EQ(WatchADButtonController::instance, nullptr);
    AdsManager::AdWatchSuccess.Invoke();
    ConnectivityManager::OnConnectivityChanged.Invoke(false);
}

}  // namespace
