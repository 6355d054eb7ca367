// The menu's entries to the time trial, the challenges and the rating.
#include <gtest/gtest.h>

#include "engine/PlatformInfo.h"
#include "engine/UI.h"
#include "flow/GameModel.h"
#include "scenes/ModeParts.h"
#include "services/ConnectivityManager.h"
#include "tests/support/MenuFixture.h"
#include "ui/DialogsManager.h"
#include "ui/DialogId.h"

using namespace game;

namespace {

class MenuModesTest : public testsupport::MenuFixture {};

TEST_F(MenuModesTest, TheRateButtonOpensTheStorePageOnlyWhileOnline) {
    std::vector<std::string> opened;
    // Pages the game asks to open land in `opened`, so the test can compare both how many there
    // were and their exact address.
    engine::PlatformInfo::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    auto* connectivity = ConnectivityManager::GetInstance();
    ASSERT_NE(connectivity, nullptr);
    engine::Button* button = FindButton(modebuttons::RATE)->GetComponent<engine::Button>();

    // The flag and the event change together, so code that reads the field and code that listens
    // for the event get the same answer.
    connectivity->Connected = false;
    ConnectivityManager::OnConnectivityChanged.Invoke(false);
    EXPECT_FALSE(button->interactable) << "offline, it greys out";
    // The tap goes to the greyed button on purpose: a false `interactable` alone would not prove
    // that nothing opens.
    TapButton(modebuttons::RATE);
    EXPECT_TRUE(opened.empty());

    connectivity->Connected = true;
    ConnectivityManager::OnConnectivityChanged.Invoke(true);
    EXPECT_TRUE(button->interactable);
    TapButton(modebuttons::RATE);
    // Comparing the whole list also shows that the offline tap was not kept and opened later,
    // since that would make two entries.
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.dyeworks.game"});
    EXPECT_TRUE(Settled(screen->menu)) << "rating leaves the menu where it is";
}

TEST_F(MenuModesTest, TheChallengesListGoesBackToTheMenuByItsButtonOrEscape) {
    auto* list = DialogsManager::GetDialog(DialogId::ChallengesDialog);
    // Both ways back run on the same menu, so the second round also proves that the list opens
    // again after it was closed once.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Back");
        TapButton(modebuttons::CHALLENGES);
        ASSERT_TRUE(RunUntil([&] { return Settled(list); }, 2));
        EXPECT_EQ(screen->menu->status, DialogStatus::Hidden);
        if (escape) {
            platform.PressKey(engine::Key::Escape);
            platform.StepFrame();
        } else {
            TapButton(modebuttons::CHALLENGES_BACK);
        }
        ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
        EXPECT_EQ(list->status, DialogStatus::Hidden);
        EXPECT_EQ(State(), GameState::INITIALIZED) << "nothing was dealt";
    }
}

}  // namespace
