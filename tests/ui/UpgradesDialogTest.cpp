/*
 * Plays the upgrades dialog in a launched game through simulated taps, wheel, drags and keys, then
 * checks what it shows, equips and stores. Every test first goes through Start, directly or by
 * OpenShippedList, which writes a save and launches the app on it; OpenUpgrades then needs the
 * menu on screen. State is read in two places: GameModel holds the player in memory, while Stored
 * reads the save again, so a test can tell a choice that was only shown from one that was written.
 */
#include <gtest/gtest.h>


#include "core/GameStateManager.h"
#include "engine/Keyboard.h"
#include "engine/Resources.h"
#include "flow/GameModel.h"
#include "persistence/Preferences.h"
#include "persistence/StorageManager.h"
#include "progression/UpgradesModel.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/DialogFocusController.h"
#include "ui/MenuDialogController.h"
#include "ui/UpgradeItemController.h"
#include "ui/UpgradesDialogController.h"
#include "ui/UpgradesListController.h"

using namespace game;

namespace {

// Four upgrades at levels 0, 5, 5 and 9; two of them share an effect.
constexpr const char* LIST = R"({"data": [
  {"id": 1, "level": 0, "effect": "NoObstaclesAtStart", "description": "clean start"},
  {"id": 2, "level": 5, "effect": "MoreBombs", "description": "bombs"},
  {"id": 3, "level": 5, "effect": "morebombs", "description": "bombs again"},
  {"id": 4, "level": 9, "effect": "HigherLevels", "description": "higher"}]})";

class UpgradesDialogTest : public testsupport::GameScreenFixture {
protected:
    // A returning player whose best level is `best`, with `equipped` stored.
    void Start(int best, UpgradeEffect equipped, const char* list = LIST) {
        // With a null list nothing is served here, so the game loads its shipped list instead of a
        // test one.
        if (list) ServeResource("Upgrades/Upgrades.json", list);
        TutorialModel::SetTutorialStarted(true);
        auto player = std::make_shared<PlayerData>();
        player->gameSession->allTimeHighestLevel = best;
        player->selectedUpgrade = equipped;
        GameModel::SetPlayerData(player);
        // The save has to be written before Launch, which starts the app from it. A failed ASSERT
        // inside this helper leaves only the helper, and the calling test runs on.
        ASSERT_TRUE(StorageManager::SaveGame());
        Launch();
        Wait(0.5);
    }
    void OpenUpgrades() {
        TapButton(buttons::UPGRADES);
        Wait(0.5);
        // Taps on items mean something only once the dialog has finished opening, hence the wait
        // before this check.
        ASSERT_EQ(Dialog().status, DialogStatus::Visible);
    }
    static UpgradesDialogController& Dialog() { return *UpgradesDialogController::GetInstance(); }
    // Builds a new vector on each call, in the order of the list controller's own entries. With
    // LIST, index 0 is id 1 and index 3 is id 4. The pointers are borrowed from the list, so they
    // must not be deleted or kept across a relaunch.
    static std::vector<UpgradeItemController*> Items() {
        std::vector<UpgradeItemController*> items;
        for (auto& ref : UpgradesListController::GetInstance()->itemControllersList) items.push_back(ref.get());
        return items;
    }
    // Reads the save, not GameModel, so a change made only in memory does not show up here.
    static UpgradeEffect Stored() { return StorageManager::ReadPlayerData()->selectedUpgrade; }
    // The shipped list open for a player whose best level is `best`; `scrollEnd`
    // gets how far its content scrolls.
    UpgradesListController* OpenShippedList(int best, float& scrollEnd) {
        Start(best, UpgradeEffect::NoEffect, nullptr);
        OpenUpgrades();
        auto* list = UpgradesListController::GetInstance();
        engine::Vector2 lo, hi;
        list->Bounds(lo, hi);
        // The upper y bound is the content offset at which the last item shows; offset 0 is the
        // top of the list.
        scrollEnd = hi.y;
        return list;
    }
    // Taps the place where the item stands instead of calling its button, so a locked item gets a
    // real tap too.
    void TapItem(UpgradeItemController* item) { platform.Tap(item->gameObject()->position().xy()); }
};

TEST_F(UpgradesDialogTest, ItemsShowLockedAvailableAndEquippedByTheBestLevel) {
    Start(5, UpgradeEffect::MoreBombs);
    OpenUpgrades();
    auto items = Items();
    ASSERT_EQ(items.size(), 4u);
    using S = UpgradeItemStatus;
    // With a best level of 5, level 0 is unlocked and level 9 is not. Ids 2 and 3 are both active
    // although their effects are spelt \"MoreBombs\" and \"morebombs\": the match ignores case,
    // and status goes by effect, not by id.
    const S expected[] = {S::Available, S::Active, S::Active, S::Locked};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->status, expected[i]) << "item " << i;
    EXPECT_EQ(items[0]->levelText->text, "1") << "level 0 is shown as 1";
    EXPECT_EQ(items[1]->levelText->text, "5") << "unlocked at exactly its level";
    EXPECT_EQ(items[3]->levelText->text, "?");
    EXPECT_EQ(items[3]->nameText->text, "");
    EXPECT_FALSE(items[3]->button->interactable);
    EXPECT_EQ(Dialog().selectedData->id, 2) << "the first upgrade of the equipped effect";
    EXPECT_TRUE(Dialog().selectedUpgradeContent.get()->activeSelf());
    EXPECT_EQ(Dialog().selectedUpgradeDescriptionText->text, "bombs");

    TapItem(items[3]);
    EXPECT_EQ(GameModel::GetPlayerData()->selectedUpgrade, UpgradeEffect::MoreBombs) << "a locked item taps nothing";
    TapItem(items[0]);
    EXPECT_EQ(items[0]->status, S::Active);
    // Equipping one effect releases the other: id 2 falls back from active to available because
    // its level is still reached.
    EXPECT_EQ(items[1]->status, S::Available);
    EXPECT_EQ(Dialog().selectedUgradeLevelText->text, "1");
}

TEST_F(UpgradesDialogTest, EquippingFromAnItemSavesButTheDialogsOwnRestoreDoesNot) {
    Start(9, UpgradeEffect::NoEffect);
    // Memory now says HigherLevels while the save still says NoEffect. Had opening the dialog
    // saved the player, Stored would return HigherLevels below.
    GameModel::GetPlayerData()->selectedUpgrade = UpgradeEffect::HigherLevels;  // in memory only
    OpenUpgrades();
    EXPECT_EQ(Dialog().selectedData->id, 4);
    EXPECT_EQ(Stored(), UpgradeEffect::NoEffect) << "showing what is equipped writes nothing";
    // Index 1 is id 2, level 5, unlocked by the best level of 9.
    TapItem(Items()[1]);
    EXPECT_EQ(Stored(), UpgradeEffect::MoreBombs);
}

TEST_F(UpgradesDialogTest, AStoredEffectNoUpgradeCarriesShowsNothingEquipped) {
    // A best level of 9 unlocks all four items, so none can miss being active merely because it is
    // locked.
    Start(9, UpgradeEffect::EraserChance);
    OpenUpgrades();
    EXPECT_TRUE(Dialog().noUpgradeSelectedObject.get()->activeSelf());
    EXPECT_FALSE(Dialog().selectedUpgradeContent.get()->activeSelf());
    for (auto* item : Items()) EXPECT_NE(item->status, UpgradeItemStatus::Active);
}

TEST_F(UpgradesDialogTest, ABrokenListShowsTheDialogEmpty) {
    // The only entry carries the equipped effect but has level -1, which gets it left out. The
    // dialog must then act as if nothing were equipped, even though the player's stored effect is
    // MoreBombs.
    Start(9, UpgradeEffect::MoreBombs, "{\"data\": [{\"id\": 1, \"level\": -1, \"effect\": \"MoreBombs\"}]}");
    OpenUpgrades();
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(Dialog().noUpgradeSelectedObject.get()->activeSelf());
    EXPECT_EQ(CountLogs(engine::LogLevel::Error, "entry 1 (id 1) is left out"), 1);
}

TEST_F(UpgradesDialogTest, BackAndEscapeReturnToTheMenu) {
    Start(5, UpgradeEffect::NoEffect);
    // Both ways of closing run in one launch, so the second pass also shows that the dialog opens
    // again after it was closed.
    for (bool escape : {false, true}) {
        OpenUpgrades();
        EXPECT_NE(screen->menu->status, DialogStatus::Visible);
        if (escape)
            platform.PressKey(engine::Key::Escape);
        else
            TapButton(buttons::CLOSE);
        Wait(0.5);
        EXPECT_EQ(Dialog().status, DialogStatus::Hidden);
        EXPECT_EQ(screen->menu->status, DialogStatus::Visible);
    }
}

TEST_F(UpgradesDialogTest, TheShippedListScrollsUnderWheelAndDragWithinItsItems) {
    float end = 0;
    auto* list = OpenShippedList(1, end);
    ASSERT_GT(end, 0) << "the shipped list is longer than its window";
    const engine::Vector2 middle = list->gameObject()->position().xy();
    // The wheel step is meant to overshoot: the offset must stop exactly at the end, not beyond
    // it.
    platform.Scroll(middle, {0, -100});
    platform.StepFrame();
    EXPECT_FLOAT_EQ(list->ContentPosition().y, end) << "the last item shows at the window's bottom";
    platform.Press(middle);
    platform.StepFrame();
    // Drags down in five moves of 400, one a frame, 2000 in all. That is more than the way back to
    // the top, so the offset must stop at 0 instead of going negative.
    for (int i = 1; i <= 5; ++i) {
        platform.Move(middle + engine::Vector2{0, -400.0f * static_cast<float>(i)});
        platform.StepFrame();
    }
    // Lets go where the last move ended, -400 * 5 = -2000, so the release adds no movement of its
    // own.
    platform.Release(middle + engine::Vector2{0, -2000});
    platform.StepFrame();
    EXPECT_FLOAT_EQ(list->ContentPosition().y, 0);
    EXPECT_EQ(Dialog().status, DialogStatus::Visible) << "a drag over an item does not tap it";
}

// With keys alone every item of the list is in reach: the focus walks on
// past the window's edge and scrolls the item it lands on into view.
TEST_F(UpgradesDialogTest, KeysReachAnItemScrolledOutOfTheListAndBringItIntoView) {
    float end = 0;
    // The best level of 40 is there to unlock the last shipped item, since Enter must be able to
    // equip it; the check of its button below guards this if the list grows.
    auto* list = OpenShippedList(40, end);
    ASSERT_GT(end, 0) << "the shipped list is longer than its window";
    DialogFocusController* focus = nullptr;
    for (auto& child : screen->scene.canvas->children())
        if (child->name() == "DialogFocus") focus = child->GetComponent<DialogFocusController>();
    ASSERT_NE(focus, nullptr);
    UpgradeItemController* last = Items().back();
    ASSERT_TRUE(last->button->interactable);
    // Whole inside the list's window.
    auto inView = [&](const engine::SceneObject* o) {
        engine::Vector2 item[4], window[4];
        o->GetWorldCorners(item);
        list->gameObject()->GetWorldCorners(window);
        // Corner 0 gives the bottom edge and corner 2 the top one. The 0.01 margin absorbs
        // rounding when an item lies flush with the window's edge.
        return item[0].y >= window[0].y - 0.01f && item[2].y <= window[2].y + 0.01f;
    };
    EXPECT_FALSE(inView(last->gameObject())) << "the window opens on the top of the list";

    // The cap of 40 presses turns an item the focus never reaches into a failed check instead of
    // an endless loop. A list that needs more presses than that needs a higher cap.
    for (int i = 0; i < 40 && focus->Focused() != last->gameObject(); ++i) platform.PressKey(engine::Key::Down);
    ASSERT_EQ(focus->Focused(), last->gameObject()) << "the last item is in the walk";
    platform.StepFrame();
    EXPECT_TRUE(inView(last->gameObject())) << "the focus brought it into view";
    EXPECT_GT(list->ContentPosition().y, 0);
    platform.PressKey(engine::Key::Enter);
    // The shipped list's effects are not fixed here, so the expected one is taken from the item
    // itself.
    EXPECT_EQ(Stored(), last->data->GetEffectEnum()) << "Enter equips it";

    // Back up to the first: the list follows the focus up again.
    for (int i = 0; i < 40 && focus->Focused() != Items().front()->gameObject(); ++i) platform.PressKey(engine::Key::Up);
    ASSERT_EQ(focus->Focused(), Items().front()->gameObject());
    platform.StepFrame();
    EXPECT_TRUE(inView(Items().front()->gameObject()));
}

// Reach a level in play, equip its upgrade from the menu, and the next game
// (and the saved game, across a restart of the app) carries it.
TEST_F(UpgradesDialogTest, AnUpgradeReachedInPlayIsEquippedForTheNextGame) {
    // Starting from a best level of 1 leaves id 2, which needs level 5, locked until play has
    // raised the best level.
    Start(1, UpgradeEffect::NoEffect);
    TapButton(buttons::PLAY);
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    ASSERT_TRUE(PlayUntil([] { return GameModel::gameSession()->allTimeHighestLevel >= 5; }, 600));
    // Runs on a little after the level is reached and makes sure the game is still in play, as the
    // pause button is tapped next.
    platform.StepSeconds(1);
    ASSERT_EQ(State(), GameState::PLAYING) << ToString(State());
    TapButton(buttons::PAUSE);
    Wait(0.5);
    TapButton(buttons::MENU);
    Wait(0.5);
    OpenUpgrades();
    ASSERT_EQ(Items()[1]->status, UpgradeItemStatus::Available);
    TapItem(Items()[1]);
    EXPECT_EQ(Stored(), UpgradeEffect::MoreBombs);
    TapButton(buttons::CLOSE);
    Wait(0.5);
    TapButton(buttons::PLAY);  // back to the paused game
    ASSERT_TRUE(RunUntilState(GameState::PLAYING));
    Wait(0.5);  // the menu has gone
    TapButton(buttons::PAUSE);
    Wait(0.5);
    TapButton(buttons::RESTART);
    // Waits for a session with content as well as the state, so the checks below see the restarted
    // game and not an empty one.
    ASSERT_TRUE(RunUntil([] { return State() == GameState::PLAYING && GameModel::gameSession()->IsEmpty() == false; }));
    EXPECT_EQ(GameModel::gameSession()->upgradeEffect, UpgradeEffect::MoreBombs);
    ASSERT_NE(GameModel::gameSession()->GetUpgrade(), nullptr);
    // Ids 2 and 3 share the effect; the session resolves it to the first, as the dialog does.
    EXPECT_EQ(GameModel::gameSession()->GetUpgrade()->id, 2);

    // The test itself saves nothing after Start, so both values must come from saves the app made:
    // the player's choice and the effect held by the running session.
    Launch();  // the app again, from the saved game
    EXPECT_EQ(GameModel::GetPlayerData()->selectedUpgrade, UpgradeEffect::MoreBombs);
    EXPECT_EQ(GameModel::GetPlayerData()->gameSession->upgradeEffect, UpgradeEffect::MoreBombs);
}

}  // namespace
