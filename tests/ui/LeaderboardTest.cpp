/*
 * Follows a score from the end of a game to its row in the leaderboard, over HTTP to a loopback
 * server that keeps its rows in memory. The fixture points ServicesModel at that server and seeds
 * one row from another device. Tests then tap through the game-over panel or the menu and pump the
 * platform until the reply shows in the UI. Failures come from overriding the answer to posts,
 * from a port without a listener, or from calling the list's failure handler directly. The row
 * test at the end needs neither server nor game and feeds data straight to one item.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cards/ColorsModel.h"
#include "engine/Json.h"
#include "engine/Keyboard.h"
#include "engine/Layout.h"
#include "engine/PlatformInfo.h"
#include "flow/GameModel.h"
#include "flow/GameModes.h"
#include "persistence/Preferences.h"
#include "scenes/LeaderboardDialogScene.h"
#include "services/FormFields.h"
#include "services/LeaderboardData.h"
#include "services/LeaderboardThinning.h"
#include "services/ServicesModel.h"
#include "tests/support/GameScreenFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "ui/DialogsManager.h"
#include "ui/LeaderboardContentController.h"
#include "ui/LeaderboardDialogController.h"
#include "ui/LeaderboardItemController.h"
#include "ui/LeaderboardListController.h"
#include "ui/MenuDialogController.h"
#include "ui/MessageAlertController.h"

#if DYEWORKS_HAVE_SDL
#include "platform/sdl/Screenshot.h"
#endif

using namespace game;
using testsupport::HttpExchange;
using testsupport::LoopbackHttpServer;

namespace {

// A leaderboard server in memory: posts are read with the server's own form
// reader and kept; the list is every row kept. `reply` overrides the answer
// to posts when set.
class ScoreServer {
public:
    ScoreServer()
        : http_([this](const HttpExchange& e) { return Answer(e); }) {}
    std::string url() const { return http_.url(); }
    // Returns a copy made under the lock, so a test can look through the rows while requests keep
    // coming in.
    std::vector<LeaderboardData> rows() {
        std::lock_guard lock(mutex_);
        return rows_;
    }
    void Add(LeaderboardData row) {
        std::lock_guard lock(mutex_);
        rows_.push_back(std::move(row));
    }
    std::size_t posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    // Sent with HTTP status 200, so the failure code travels in the body. Such a post is counted
    // but leaves no row.
    std::optional<std::string> postReply;

private:
    std::string Answer(const HttpExchange& e) {
        // Held for the whole answer, so numbering a row and storing it cannot be split by another
        // request.
        std::lock_guard lock(mutex_);
        if (e.method == "POST" && e.path == ServicesModel::ADD_LEADERBOARD_SERVICE_PATH) {
            // Counted before the form is read, so even a malformed post shows up in posts(). A
            // count of 0 thus means that nothing was sent at all.
            ++posts_;
            if (postReply) return LoopbackHttpServer::Reply(200, *postReply);
            auto form = ParseForm(e.body);
            auto row = form ? LeaderboardData::FromForm(*form) : std::nullopt;
            if (!row) return LoopbackHttpServer::Reply(400, "bad form");
            // Ids follow the order of arrival: with the seeded row already kept, the first post
            // gets 2.
            row->id = static_cast<int>(rows_.size()) + 1;
            rows_.push_back(*row);
            return LoopbackHttpServer::Reply(200, "1");
        }
        if (e.method == "GET" && e.path == ServicesModel::GET_LEADERBOARDS_SERVICE_PATH) {
            // The reply is an object whose "data" holds the array of rows, in the order they were
            // stored.
            engine::Json list = engine::Json::MakeArray();
            for (const LeaderboardData& r : rows_) {
                engine::Json o = engine::Json::MakeObject();
                o.Set("id", r.id);
                o.Set("name", r.name);
                o.Set("level", r.level);
                o.Set("deviceId", r.deviceId);
                o.Set("dateStamp", r.dateStamp);
                o.Set("platform", r.platform);
                o.Set("version", r.version);
                list.Push(o);
            }
            engine::Json body = engine::Json::MakeObject();
            body.Set("data", list);
            return LoopbackHttpServer::Reply(200, body.Dump(), "application/json");
        }
        return LoopbackHttpServer::Reply(404, "");
    }

    std::mutex mutex_;
    std::vector<LeaderboardData> rows_;
    std::size_t posts_ = 0;
    // Declared last, so it is built after the mutex and rows its handler uses, and destroyed
    // before them.
    LoopbackHttpServer http_;
};

class LeaderboardTest : public testsupport::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        // Has to happen before a test launches the game, so that its requests go to this server.
        ASSERT_TRUE(ServicesModel::SetServiceBaseUrl(server.url()));
        LeaderboardData other;
        other.name = "Someone Else";
        other.level = 3;
        // Differs from this device's identifier, so the row must never be shown as the player's
        // own.
        other.deviceId = "another-device";
        other.dateStamp = static_cast<int>(LeaderboardThinning::DayStamp());
        server.Add(other);
    }

    // A classic game played to its end, the game-over panel standing.
    void PlayToGameOver() {
        // Set before Launch, so that Play leads to a classic game and not to the tutorial.
        TutorialModel::SetTutorialStarted(true);
        Launch();
        Wait(0.5);
        TapButton(buttons::PLAY);
        ASSERT_TRUE(RunUntilState(GameState::PLAYING));
        ASSERT_TRUE(PlayUntil([] { return State() == GameState::GAME_OVER; }, 3000));
        Wait(0.5);
        // Null until a game has been played to its end here, so TypeName and Interactable may only
        // be used after this.
        posting = LeaderboardContentController::GetInstance();
        ASSERT_NE(posting, nullptr);
    }

    void TypeName(const std::string& name) {
        // The field comes filled with an offered name. The tap gives it focus, Backspace empties
        // it, and the queued text arrives with the next frame.
        engine::InputField* field = posting->leaderboardInput.get();
        platform.Tap(field->gameObject()->position().xy());
        ASSERT_TRUE(field->isFocused());
        while (!field->text().empty()) platform.PressKey(engine::Key::Backspace);
        engine::Keyboard::QueueText(name);
        platform.StepFrame();
    }

    bool Interactable() const {
        // True only when both controls are usable. A false result therefore says that at least one
        // is off, not that both are.
        return posting->leaderboardInput->interactable && posting->submitButton->interactable;
    }

    static bool AlertShows(const std::string& text) {
        auto* alert = MessageAlertController::GetInstance();
        // The controller outlives its alert, and the scale tells the two apart: 1 when shown, 0
        // when hidden. The text alone could be left over from an earlier alert.
        return alert && alert->gameObject()->localScale.x == 1 && alert->descriptionText->text == text;
    }

    static void Picture(const char* name) {
#if DYEWORKS_HAVE_SDL
        // Pictures are saved only when the variable names a directory; an ordinary run writes
        // none.
        if (const char* dir = std::getenv("DYEWORKS_SCREENSHOTS")) {
            EXPECT_TRUE(platform::sdl::SaveScreenshot(std::string(dir) + "/" + name));
        }
#else
        (void)name;
#endif
    }

    ScoreServer server;
    LeaderboardContentController* posting = nullptr;
};

// With DYEWORKS_LEADERBOARD_URL set (say, to a dyeworks-server started by
// hand), the journey posts there instead of to the in-memory server.
TEST_F(LeaderboardTest, AFinishedGamePostsItsScoreAndTheDialogListsItInBold) {
    const char* external = std::getenv("DYEWORKS_LEADERBOARD_URL");
    if (external) {
        // Replaces the address set in SetUp. The in-memory server then sees nothing, which is why
        // the count of its rows is checked only without an external one.
        ASSERT_TRUE(ServicesModel::SetServiceBaseUrl(external));
    }
    PlayToGameOver();
    // Read before the score is sent, to compare with the level that comes back in the list.
    const int reached = posting->topData.Level;
    ASSERT_GT(reached, 0);
    const std::string offered = posting->leaderboardInput->text();
    EXPECT_TRUE(std::find(LeaderboardContentController::ARTISTS_NAMES_LIST.begin(),
                          LeaderboardContentController::ARTISTS_NAMES_LIST.end(),
                          offered) != LeaderboardContentController::ARTISTS_NAMES_LIST.end())
        << "the field offers one of our placeholder names: " << offered;
    TypeName("Ada Lovelace");
    Picture("game-over-name.png");

    TapButton(buttons::SUBMIT_SCORE);
    EXPECT_FALSE(Interactable()) << "a score is posted once";
    const std::string me = engine::PlatformInfo::deviceUniqueIdentifier();
    // Finds our row, but only once there are as many active children as rows of data, so a
    // half-built list does not pass. Name and device must both match, as an external server may
    // hold other people's rows. The pointer leads into the list's own data and holds only while
    // that data stays unchanged.
    auto mine = [&]() -> const LeaderboardData* {
        auto* list = LeaderboardListController::GetInstance();
        if (!list || list->GetActiveChildrenCount() != static_cast<int>(list->dataList.size())) return nullptr;
        for (const LeaderboardData& row : list->dataList)
            if (row.name == "Ada Lovelace" && row.deviceId == me) return &row;
        return nullptr;
    };
    // The reply comes over a real socket, so the test pumps until the row appears instead of
    // trusting a fixed number of frames.
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return mine() != nullptr; }));
    platform.StepFrames(60);  // the rest of the rows, one a frame
    EXPECT_EQ(LeaderboardDialogController::GetInstance()->status, DialogStatus::Visible);
    const LeaderboardData& posted = *mine();
    EXPECT_EQ(posted.level, reached);
    EXPECT_EQ(posted.dateStamp, LeaderboardThinning::DayStamp());
    EXPECT_EQ(posted.platform, engine::PlatformInfo::platformName());
    EXPECT_EQ(posted.version, engine::PlatformInfo::version());
    if (!external) {
        // The seeded row and ours.
        EXPECT_EQ(server.rows().size(), 2u) << "one post, read by the server's own form reader";
    }

    auto* list = LeaderboardListController::GetInstance();
    ASSERT_GE(list->itemsList.size(), 2u) << "ours and the row that was there";
    for (auto& ref : list->itemsList) {
        auto* item = ref->GetComponent<LeaderboardItemController>();
        // Ownership goes by device and not by name, so someone else's row under the same name
        // stays plain.
        bool own = item->GetData().deviceId == me;
        EXPECT_EQ(item->nameText->bold, own) << item->GetData().name;
        EXPECT_EQ(item->levelText->bold, own);
    }
    Wait(0.2);
    Picture("leaderboard.png");

    TapButton(buttons::LEADERBOARD_CLOSE);
    Wait(0.5);
    EXPECT_EQ(LeaderboardDialogController::GetInstance()->status, DialogStatus::Hidden);
    EXPECT_EQ(State(), GameState::GAME_OVER) << "back on the game-over panel";
    // Closing the dialog does not give the controls back, so the same score cannot be sent again.
    EXPECT_FALSE(Interactable());
}

TEST_F(LeaderboardTest, AnEmptyNameShakesTheFieldAndSendsNothing) {
    PlayToGameOver();
    // Blanks alone count as empty too.
    for (const char* empty : {"", "   "}) {
        posting->leaderboardInput->SetText(empty);
        TapButton(buttons::SUBMIT_SCORE);
        engine::SceneObject* field = posting->leaderboardInput->gameObject();
        // Keeps the largest sideways offset seen in 30 frames. The shake should reach 10 units;
        // the half unit of tolerance allows for a peak that falls between two frames.
        float widest = 0;
        for (int frame = 0; frame < 30; ++frame) {
            platform.StepFrame();
            widest = std::max(widest, std::abs(field->anchoredPosition.x));
        }
        EXPECT_NEAR(widest, 10, 0.5f) << "'" << empty << "'";
        EXPECT_FLOAT_EQ(field->anchoredPosition.x, 0) << "the shake ends where it began";
        EXPECT_TRUE(Interactable());
    }
    // Gives a post that was wrongly started time to reach the server before the count is read.
    platform.StepFrames(10);
    EXPECT_EQ(server.posts(), 0u);
}

TEST_F(LeaderboardTest, AFailedPostGivesTheControlsBack) {
    struct Case {
        const char* what;
        std::optional<std::string> reply;  // none: nobody listens
        bool alert;
    };
    // All three failures must release the controls and keep the leaderboard closed; they differ
    // only in whether the player sees the alert.
    const Case cases[] = {
        {"a refused connection", std::nullopt, true},
        {"the server's connection code", "9967", true},
        {"another code", "42", false},
    };
    PlayToGameOver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the alert of the previous round, which would otherwise satisfy AlertShows for
        // the next one.
        MessageAlertController::GetInstance()->HideInstant();
        if (c.reply) {
            server.postReply = c.reply;
            // The first case pointed the service elsewhere, so the address is set again.
            ASSERT_TRUE(ServicesModel::SetServiceBaseUrl(server.url()));
        } else {
            ASSERT_TRUE(ServicesModel::SetServiceBaseUrl("http://127.0.0.1:1"));
        }
        TapButton(buttons::SUBMIT_SCORE);
        // Checked first, so that the wait below sees the controls come back and not merely never
        // having been switched off.
        EXPECT_FALSE(Interactable());
        ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return Interactable(); }));
        EXPECT_EQ(AlertShows(LeaderboardContentController::POST_FAILED_TEXT), c.alert);
        EXPECT_NE(LeaderboardDialogController::GetInstance()->status, DialogStatus::Visible);
    }
}

TEST_F(LeaderboardTest, TheMenuOpensTheDialogAndAFailedFetchSaysSo) {
    TutorialModel::SetTutorialStarted(true);
    Launch();
    Wait(0.5);
    TapButton(buttons::LEADERBOARD);
    auto* dialog = LeaderboardDialogController::GetInstance();
    // One active child is the row seeded in SetUp.
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] {
        auto* list = LeaderboardListController::GetInstance();
        return list && list->GetActiveChildrenCount() == 1;
    }));
    // The dialog remembers where it was opened from, and closing returns there.
    EXPECT_EQ(dialog->previousDialog, DialogId::MenuDialog);
    EXPECT_EQ(LeaderboardListController::GetInstance()->itemsList[0]->GetComponent<LeaderboardItemController>()
                  ->nameText->text,
              "Someone Else");

    // The server goes away: the alert says so and the list keeps its row.
    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl("http://127.0.0.1:1"));
    Wait(0.5);  // presses wait for the pop-in to end
    TapButton(buttons::LEADERBOARD_CLOSE);
    Wait(0.5);
    EXPECT_EQ(MenuDialogController::GetInstance()->status, DialogStatus::Visible) << "closing goes back to the menu";
    TapButton(buttons::LEADERBOARD);
    ASSERT_TRUE(testsupport::PumpUntil(platform, [] { return AlertShows(LeaderboardListController::FETCH_FAILED_TEXT); }));
    // The row from the earlier fetch is kept when a later one fails.
    EXPECT_EQ(LeaderboardListController::GetInstance()->GetActiveChildrenCount(), 1);
    // Called directly, because a refused connection leads to the other text. This code means the
    // alert with EMPTY_TEXT, which replaces the one on screen.
    LeaderboardListController::GetInstance()->OnGetLeaderboardFail(ServiceCode::GET_LEADERBOARD_FAIL);
    EXPECT_TRUE(AlertShows(LeaderboardListController::EMPTY_TEXT));
    Wait(0.5);
    TapButton(buttons::ALERT_OK);
    EXPECT_EQ(MessageAlertController::GetInstance()->gameObject()->localScale.x, 0);

    // Escape takes the alert first, as its OK would, and only then the dialog under it.
    LeaderboardListController::GetInstance()->OnGetLeaderboardFail(ServiceCode::GET_LEADERBOARD_FAIL);
    ASSERT_TRUE(AlertShows(LeaderboardListController::EMPTY_TEXT));
    platform.PressKey(engine::Key::Escape);
    Wait(0.5);
    EXPECT_EQ(MessageAlertController::GetInstance()->status, AlertStatus::Hidden);
    EXPECT_EQ(dialog->status, DialogStatus::Visible) << "the leaderboard stays under the alert";
    platform.PressKey(engine::Key::Escape);
    Wait(0.5);
    EXPECT_NE(dialog->status, DialogStatus::Visible);
    EXPECT_EQ(MenuDialogController::GetInstance()->status, DialogStatus::Visible);
}

// Needs only the engine: no server, no launched game.
class LeaderboardRowTest : public testsupport::EngineTest {};

TEST_F(LeaderboardRowTest, ARowShowsACleanCutNameAndAColourLevel) {
    engine::SceneObject* o = engine::SceneObject::Create("Row");
    auto* item = o->AddComponent<LeaderboardItemController>();
    // The texts are wired by hand and must be in place before SetData writes to them.
    item->nameText = engine::SceneObject::Create("Name", o)->AddComponent<engine::Text>();
    item->levelText = engine::SceneObject::Create("Level", o)->AddComponent<engine::Text>();
    const std::string thirty(30, 'a');
    struct Case {
        std::string name;
        int level;
        std::string shownName;
        int shownLevel;
    };
    // A name of 30 characters stays whole, while 31 become the first 30 plus "...". The tab, the
    // control character and the invalid byte vanish without leaving a space, so "Zoë" and "the"
    // close up, but the tags stay as typed. Levels below 1 show as 1, and a billion shows in full.
    const Case cases[] = {
        {thirty, 5, thirty, 5},
        {thirty + "b", 5, thirty + "...", 5},
        {std::string(10000, 'z'), 2, std::string(30, 'z') + "...", 2},
        {"Zoë\tthe\x01 <b>bold</b>\xff", 0, "Zoëthe <b>bold</b>", 1},
        {"", -1, "", 1},
        {"Big", 1000000000, "Big", 1000000000},
    };
    for (const Case& c : cases) {
        LeaderboardData row;
        row.name = c.name;
        row.level = c.level;
        item->SetData(row);
        EXPECT_EQ(item->nameText->text, c.shownName);
        EXPECT_FALSE(item->nameText->richText) << "a name is shown as typed, never as markup";
        // value() throws when a level has no colour, so the last case also requires one for a
        // level of a billion.
        CardColor colour = ColorsModel::GetCardColorByLevel(c.shownLevel).value();
        EXPECT_EQ(item->levelText->text, colour.FullName + " " + std::to_string(c.shownLevel));
        EXPECT_EQ(item->nameText->color, colour.color());
        // These rows carry no device identifier, so none of them counts as the player's own.
        EXPECT_FALSE(item->nameText->bold);
    }
    LeaderboardData mine;
    // Nothing but the device is filled in, which shows that it alone makes a row bold.
    mine.deviceId = engine::PlatformInfo::deviceUniqueIdentifier();
    item->SetData(mine);
    EXPECT_TRUE(item->nameText->bold);
    EXPECT_TRUE(item->levelText->bold);
}

}  // namespace
