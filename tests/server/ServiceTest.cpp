// The services on a real SQLite file and a clock the test moves: what is
// stored, what is listed, and everything that must be refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Http.h"
#include "server/Service.h"
#include "server/SqliteStore.h"
#include "tests/server/TempDir.h"

namespace server {
namespace {

// The day the fixture's clock starts on and the default dateStamp of a test row, so an unchanged
// row is always dated today. Some hand-written form bodies below repeat it as 20000 and would have
// to change with it.
constexpr int TODAY = 20000;

// Builds a row the service accepts, so a test can spoil one field and know what caused the
// refusal. The id stays at its default, which has to be 0 because the service refuses any other.
// Rows share device-1 unless told otherwise, and so count together against the per-device limit.
game::LeaderboardData Score(const std::string& name, int level, const std::string& device = "device-1",
                            int day = TODAY) {
    game::LeaderboardData row;
    row.name = name;
    row.level = level;
    row.deviceId = device;
    row.dateStamp = day;
    row.platform = "Linux";
    row.version = "0.1.0";
    return row;
}

// The declared length is taken from the body, so the two agree until a test sets contentLength
// apart to check the size limits.
Request Post(const char* path, const std::string& body, const std::string& address = "10.0.0.1") {
    Request request;
    request.method = "POST";
    request.path = path;
    request.remoteAddress = address;
    request.contentType = "application/x-www-form-urlencoded";
    request.contentLength = body.size();
    request.body = body;
    return request;
}

// Goes through GetForm and EncodeForm rather than a hand-written string, so names with quotes,
// control bytes or broken UTF-8 reach the service correctly escaped and are judged by its own
// checks.
Request PostScore(const game::LeaderboardData& row, const std::string& address = "10.0.0.1") {
    return Post(SCORE_PATH, engine::Http::EncodeForm(row.GetForm()), address);
}

Request Get(const char* path, const std::string& address = "10.0.0.1") {
    Request request;
    request.method = "GET";
    request.path = path;
    request.remoteAddress = address;
    return request;
}

// Runs the service in-process: a test builds a Request, passes it to Handle and reads the Reply,
// with no socket involved. Rows go to a SQLite file in a temporary folder, and time moves only
// when a test assigns nowMs or today.
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() { Open(); }

    // Can be called again within a test, either to change the configuration or to act out a
    // restart. The file name stays the same, so rows stored earlier are still there, while the
    // Service object is new.
    void Open(ServiceConfig changes = Defaults()) {
        // The service was built on *store, so it goes first. The old store is then closed before
        // the file is opened again; assigning the new pointer directly would construct the second
        // store while the first was still open.
        service.reset();
        store.reset();
        store = std::make_unique<SqliteStore>(dir.File("board.sqlite3"));
        // The lambdas capture this and read the members at the moment of the call, so assigning
        // nowMs or today takes effect on the next request without reopening.
        service = std::make_unique<Service>(*store, changes, Clock{[this] { return nowMs; }, [this] { return today; }});
    }
    // A cache time of 0 lets tests that are not about caching see the database as it is. Tests
    // start from this configuration and change only the limits they are about.
    static ServiceConfig Defaults() {
        ServiceConfig config;
        config.listCacheMs = 0;
        return config;
    }

    // Reads the list as a client would, through Handle and the JSON text. at() throws when a key
    // is missing, so a field dropped from the reply fails the test. The status check is an EXPECT
    // because ASSERT macros cannot be used in a function that returns a value.
    std::vector<game::LeaderboardData> Listed() {
        Reply reply = service->Handle(Get(LIST_PATH));
        EXPECT_EQ(reply.status, 200);
        std::vector<game::LeaderboardData> rows;
        auto json = nlohmann::json::parse(reply.body);
        for (auto& item : json.at("data")) {
            game::LeaderboardData row;
            row.id = item.at("id");
            row.name = item.at("name");
            row.level = item.at("level");
            row.deviceId = item.at("deviceId");
            row.dateStamp = item.at("dateStamp");
            row.platform = item.at("platform");
            row.version = item.at("version");
            rows.push_back(row);
        }
        return rows;
    }
    // Asks the store directly, past the service's cache and list limit, so it shows what was
    // really written. The argument only has to be larger than any number of rows a test stores.
    std::size_t Stored() { return store->BestOfAllTime(1000000).size(); }

    // Members are destroyed in reverse order: service, then store, then dir. Keep dir first and
    // service last, so that the store is closed while its folder object still exists.
    servertest::TempDir dir;
    std::int64_t nowMs = 1000;
    int today = TODAY;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<Service> service;
};

TEST_F(ServiceTest, APostedScoreComesBackAsItsStoredRowAndInTheList) {
    // The name mixes spaces, quotes and a three-byte character, so it comes back equal only if
    // both the form encoding and the JSON escaping keep it intact.
    game::LeaderboardData row = Score("Ada \xE2\x9C\xBF \"quoted\"", 9);
    Reply reply = service->Handle(PostScore(row));
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.contentType, "application/json");
    auto json = nlohmann::json::parse(reply.body);
    EXPECT_GT(json.at("id").get<int>(), 0);
    EXPECT_EQ(json.at("name"), row.name);
    EXPECT_EQ(json.at("level"), 9);
    EXPECT_EQ(json.at("deviceId"), "device-1");
    EXPECT_EQ(json.at("dateStamp"), TODAY);
    EXPECT_EQ(json.at("platform"), "Linux");
    EXPECT_EQ(json.at("version"), "0.1.0");

    // The row was sent with id 0 and numbered by the server, so the expected row takes over that
    // id before whole rows are compared.
    row.id = json.at("id");
    EXPECT_EQ(Listed(), std::vector<game::LeaderboardData>{row});
    // A reopened store still has it.
    Open();
    EXPECT_EQ(Listed(), std::vector<game::LeaderboardData>{row});
}

TEST_F(ServiceTest, TheListIsTheBestRecentRowsThenTheBestOfAllTime) {
    ServiceConfig config = Defaults();
    config.recentRows = 3;
    config.allTimeRows = 2;
    // A limit of 0 switches it off. The eight posts of this test share one device and one address,
    // and the clock's milliseconds stand still, so no allowance would be earned back.
    config.postsPerDevice = 0;
    config.postsPerAddress = 0;
    Open(config);
    // Old rows are posted on their own day, as a player did then.
    auto postOn = [&](int day, int level) {
        // The service's day has to move with the row, because a dateStamp three days behind is
        // already refused. A failed ASSERT in here leaves only the lambda, not the test.
        today = day;
        ASSERT_EQ(service->Handle(PostScore(Score("p", level, "d", day))).status, 200);
    };
    postOn(TODAY - 30, 50);  // best of all time, long ago
    postOn(TODAY - 30, 40);
    postOn(TODAY - 8, 30);   // just outside the week
    postOn(TODAY - 7, 5);    // oldest day still inside
    postOn(TODAY, 7);
    postOn(TODAY, 3);
    postOn(TODAY, 1);
    today = TODAY;
    std::vector<int> levels;
    for (auto& row : Listed()) levels.push_back(row.level);
    // Recent best three (7, 5, 3), then the two best of all time.
    EXPECT_EQ(levels, (std::vector<int>{7, 5, 3, 50, 40}));

    // A recent row that is also among the best of all time is listed once.
    postOn(TODAY, 60);
    levels.clear();
    for (auto& row : Listed()) levels.push_back(row.level);
    // The best recent three are now 60, 7 and 5, and the best two of all time are 60 and 50. The
    // repeated 60 still uses up one of the two places, so 50 is added but 40 does not move up.
    EXPECT_EQ(levels, (std::vector<int>{60, 7, 5, 50}));
}

TEST_F(ServiceTest, AnEmptyBoardListsAnEmptyArray) {
    // Compared as text, so an empty board must give an array and not null or a missing key.
    EXPECT_EQ(service->Handle(Get(LIST_PATH)).body, R"({"data":[]})");
}

TEST_F(ServiceTest, TheListIsCachedUntilItExpiresOrThisServerTakesAPost) {
    ServiceConfig config = Defaults();
    config.listCacheMs = 1000;
    Open(config);
    ASSERT_EQ(service->Handle(PostScore(Score("first", 2))).status, 200);
    ASSERT_EQ(Listed().size(), 1u);
    // A row written by another server process straight into the database...
    store->AddScore(Score("elsewhere", 3));
    // The list was cached at 1000 ms, so 1999 is still inside its 1000 ms and the row added behind
    // the service's back stays unseen. At exactly 2000 the list has expired: the end of the time
    // is exclusive.
    nowMs += 999;
    EXPECT_EQ(Listed().size(), 1u);
    // ...shows once the cached list has expired,
    nowMs += 1;
    EXPECT_EQ(Listed().size(), 2u);
    // and a post through this server shows at once.
    ASSERT_EQ(service->Handle(PostScore(Score("third", 4))).status, 200);
    // The clock has not moved since the previous list was read and cached, so the third row can
    // show only because the post itself dropped the cached list.
    EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(ServiceTest, RefusedScoresAreNotStoredAndTheGameReadsAFailureCode) {
    // One character over the limit of 40. Together with the 80-byte name below it shows that the
    // limit counts code points and not bytes.
    std::string longName(41, 'x');
    std::string fortyWide;
    for (int i = 0; i < 40; ++i) fortyWide += "\xC3\xA9";  // 40 code points, 80 bytes: fine
    struct Case {
        const char* what;
        std::function<void(game::LeaderboardData&)> change;
        const char* reason;  // empty: accepted
    };
    // Each case changes one field of a good row, and the reason must match word for word. The NUL
    // name passes its length because a plain literal would end at the NUL. The direction override
    // is split into two literals because the b would otherwise be read as part of the hex escape.
    // The smallest int tests the date check at its edge: 20000 minus that value does not fit an
    // int.
    const Case cases[] = {
        {"level 0", [](auto& r) { r.level = 0; }, "level out of range"},
        {"negative level", [](auto& r) { r.level = -3; }, "level out of range"},
        {"level 251", [](auto& r) { r.level = 251; }, "level out of range"},
        {"level 250", [](auto& r) { r.level = 250; }, ""},
        {"41 characters", [&](auto& r) { r.name = longName; }, "name is too long"},
        {"40 two-byte characters", [&](auto& r) { r.name = fortyWide; }, ""},
        {"empty name", [](auto& r) { r.name = ""; }, "name is empty"},
        {"blank name", [](auto& r) { r.name = " \xC2\xA0 "; }, "name is empty"},
        {"tab in name", [](auto& r) { r.name = "a\tb"; }, "name has control characters"},
        {"newline in name", [](auto& r) { r.name = "a\nb"; }, "name has control characters"},
        {"NUL in name", [](auto& r) { r.name = std::string("a\0b", 3); }, "name has control characters"},
        {"direction override", [](auto& r) { r.name = "a\xE2\x80\xAE" "b"; }, "name has control characters"},
        {"broken UTF-8", [](auto& r) { r.name = "a\xC3"; }, "name is not UTF-8 text"},
        {"overlong UTF-8", [](auto& r) { r.name = "\xC0\xAF"; }, "name is not UTF-8 text"},
        {"surrogate", [](auto& r) { r.name = "\xED\xA0\x80"; }, "name is not UTF-8 text"},
        {"three days ahead", [](auto& r) { r.dateStamp = TODAY + 3; }, "dateStamp is in the future"},
        {"two days ahead", [](auto& r) { r.dateStamp = TODAY + 2; }, ""},
        {"three days behind", [](auto& r) { r.dateStamp = TODAY - 3; }, "dateStamp is too far in the past"},
        {"far past", [](auto& r) { r.dateStamp = -2147483647 - 1; }, "dateStamp is too far in the past"},
        {"far future", [](auto& r) { r.dateStamp = 2147483647; }, "dateStamp is in the future"},
        {"an id of our own", [](auto& r) { r.id = 5; }, "id must be 0: the server numbers the rows"},
        {"no device", [](auto& r) { r.deviceId = ""; }, "deviceId is empty"},
        {"device with spaces", [](auto& r) { r.deviceId = "a b"; }, "deviceId has characters outside letters, digits and -_.:"},
        {"long device", [](auto& r) { r.deviceId = std::string(65, 'a'); }, "deviceId is too long"},
        {"no platform", [](auto& r) { r.platform = ""; }, "platform is empty"},
        {"markup in version", [](auto& r) { r.version = "<b>1</b>"; }, "version has characters outside letters, digits and .-_+"},
    };
    ServiceConfig config = Defaults();
    // Most cases come from device-1, so the device limit is off. The address limit keeps its
    // default, and refused posts count too while the clock stands still, so the whole table has to
    // fit within that limit.
    config.postsPerDevice = 0;
    Open(config);
    std::size_t accepted = 0;
    for (const Case& c : cases) {
        game::LeaderboardData row = Score("Player", 5);
        c.change(row);
        Reply reply = service->Handle(PostScore(row));
        if (*c.reason == '\0') {
            EXPECT_EQ(reply.status, 200) << c.what;
            EXPECT_EQ(nlohmann::json::parse(reply.body).at("level"), row.level) << c.what;
            ++accepted;
        } else {
            // A score refused for its content still gets status 200. The game learns of the
            // failure from the body 3, and the reason is found only in the reply's note.
            EXPECT_EQ(reply.status, 200) << c.what;
            EXPECT_EQ(reply.body, "3") << c.what;
            EXPECT_EQ(reply.note, std::string("refused: ") + c.reason) << c.what;
        }
        // Checked after every case, so a refused row that was stored anyway is blamed on the right
        // one.
        EXPECT_EQ(Stored(), accepted) << c.what;
    }
}

TEST_F(ServiceTest, MalformedRequestsGetHttpErrorsAndStoreNothing) {
    std::string good = engine::Http::EncodeForm(Score("Player", 5).GetForm());
    struct Case {
        const char* what;
        Request request;
        int status;
    };
    Request wrongType = PostScore(Score("Player", 5));
    wrongType.contentType = "application/json";
    Request multipart = PostScore(Score("Player", 5));
    multipart.contentType = "multipart/form-data; boundary=x";
    Request gzip = PostScore(Score("Player", 5));
    gzip.contentEncoding = "gzip";
    Request declaredHuge = PostScore(Score("Player", 5));
    // The body itself is small, so only the declared length can cause the 413.
    declaredHuge.contentLength = 1u << 30;
    Request chunkedHuge = Post(SCORE_PATH, good + "&pad=" + std::string(3000, 'x'));
    // With no length declared, the size check has to measure the body that arrived.
    chunkedHuge.contentLength.reset();
    Request typeWithCharset = PostScore(Score("Player", 5));
    // Media types ignore case and may carry parameters, so this one must be accepted. It is sent
    // after the table, where the count goes from 0 to 1.
    typeWithCharset.contentType = "Application/X-WWW-Form-Urlencoded; charset=UTF-8";
    Request put = PostScore(Score("Player", 5));
    put.method = "PUT";
    Request getScore = Get(SCORE_PATH);
    Request deleteList = Get(LIST_PATH);
    deleteList.method = "DELETE";
    // Fields that are missing, repeated or not numbers give 400, unlike well-formed scores with
    // bad values, which get 200 and a failure code. Paths must match exactly, including case, and
    // a known path with the wrong method gives 405 instead of 404.
    const Case cases[] = {
        {"bad escape", Post(SCORE_PATH, "id=0&name=%zz"), 400},
        {"empty body", Post(SCORE_PATH, ""), 400},
        {"missing level", Post(SCORE_PATH, "id=0&name=a&deviceId=d&dateStamp=20000&platform=p&version=v"), 400},
        {"repeated level", Post(SCORE_PATH, good + "&level=99"), 400},
        {"level in words", Post(SCORE_PATH, "id=0&name=a&level=nine&deviceId=d&dateStamp=20000&platform=p&version=v"), 400},
        {"level past int", Post(SCORE_PATH, "id=0&name=a&level=99999999999&deviceId=d&dateStamp=20000&platform=p&version=v"), 400},
        {"too many fields", Post(SCORE_PATH, [&] { std::string b = good; for (int i = 0; i < 30; ++i) b += "&x" + std::to_string(i) + "=1"; return b; }()), 400},
        {"JSON body", wrongType, 415},
        {"multipart body", multipart, 415},
        {"compressed body", gzip, 415},
        {"declared 1 GiB", declaredHuge, 413},
        {"oversized without a length", chunkedHuge, 413},
        {"PUT", put, 405},
        {"GET on the post path", getScore, 405},
        {"DELETE on the list", deleteList, 405},
        {"unknown path", Post("/Projects/Quennel/Services/DropTables.php", good), 404},
        {"path with a suffix", Post("/Projects/Quennel/Services/RegisterLeaderboardService.php/x", good), 404},
        {"case-changed path", Post("/projects/quennel/services/registerleaderboardservice.php", good), 404},
    };
    for (const Case& c : cases) {
        Reply reply = service->Handle(c.request);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_FALSE(reply.body.empty()) << c.what;
    }
    EXPECT_EQ(Stored(), 0u);
    EXPECT_EQ(service->Handle(typeWithCharset).status, 200);
    EXPECT_EQ(Stored(), 1u);
    EXPECT_EQ(service->Handle(Get("/health")).status, 200);
}

TEST_F(ServiceTest, FloodsFromOneAddressOrDeviceAreRefusedWhileOthersAreServed) {
    ServiceConfig config = Defaults();
    // Limits are per minute, and the three differ so that the count at which a refusal comes tells
    // which limit caused it.
    config.postsPerAddress = 5;
    config.postsPerDevice = 3;
    config.listsPerAddress = 4;
    Open(config);
    // One device, many addresses: the device limit.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(service->Handle(PostScore(Score("p", 2, "flood"), "10.1.0." + std::to_string(i))).status, 200);
    // The fourth post comes from an address not used before, so only the device limit can refuse
    // it.
    Reply refused = service->Handle(PostScore(Score("p", 2, "flood"), "10.1.0.9"));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.headers.at(0).first, "Retry-After");
    EXPECT_EQ(refused.headers.at(0).second, "20");  // 3 a minute: one every 20 s
    // One address, many devices: the address limit (5), counted before the body is read.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(service->Handle(PostScore(Score("p", 2, "d" + std::to_string(i)), "10.2.0.1")).status, 200);
    // d9 is a new device, so the address limit is what refuses it. The error report after it is
    // refused as well, because scores and reports draw on the same allowance.
    EXPECT_EQ(service->Handle(PostScore(Score("p", 2, "d9"), "10.2.0.1")).status, 429);
    EXPECT_EQ(service->Handle(Post(REPORT_PATH, "id=0&condition=c&stackTrace=&platform=p", "10.2.0.1")).status, 429);
    // Three posts from the flooding device and five from the flooding address; the refused ones
    // stored nothing.
    EXPECT_EQ(Stored(), 8u);
    // Others are still served, and so is the flooder's list.
    EXPECT_EQ(service->Handle(PostScore(Score("p", 2, "calm"), "10.3.0.1")).status, 200);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(service->Handle(Get(LIST_PATH, "10.2.0.1")).status, 200);
    // Lists have their own allowance: four passed although this address had no posts left, and the
    // fifth is over the limit.
    EXPECT_EQ(service->Handle(Get(LIST_PATH, "10.2.0.1")).status, 429);
    EXPECT_EQ(service->Handle(Get(LIST_PATH, "10.4.0.1")).status, 200);
    // Twelve seconds earn the address one post back (5 a minute).
    nowMs += 12000;
    // One post is earned every 60 / 5 = 12 seconds. It is available although two requests were
    // refused in between, so refusals do not use up allowance. This post spends it, and the next
    // is refused.
    EXPECT_EQ(service->Handle(PostScore(Score("p", 2, "d10"), "10.2.0.1")).status, 200);
    EXPECT_EQ(service->Handle(PostScore(Score("p", 2, "d11"), "10.2.0.1")).status, 429);
}

TEST_F(ServiceTest, ErrorReportsAreStoredAndAnsweredWithOne) {
    game::ExceptionData report;
    report.condition = "IndexOutOfRange: cell 7,2";
    // Line breaks and tabs are allowed in a trace, whereas a player's name with either is refused.
    report.stackTrace = "at Board.Slide()\n\tat Input.Drag()";
    report.platform = "Android";
    Reply reply = service->Handle(Post(REPORT_PATH, engine::Http::EncodeForm(report.GetForm())));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "1");
    // Bad reports get a plain 400, not the 200 with a code that bad scores get. The
    // 20000-character trace gets 400 as well, where an oversized score post gets 413.
    const std::pair<const char*, std::string> bad[] = {
        {"no condition", "id=0&condition=&stackTrace=s&platform=p"},
        {"NUL in trace", "id=0&condition=c&stackTrace=a%00b&platform=p"},
        {"missing platform", "id=0&condition=c&stackTrace=s"},
        {"huge trace", "id=0&condition=c&platform=p&stackTrace=" + std::string(20000, 'x')},
        {"broken UTF-8", "id=0&condition=%FF&stackTrace=s&platform=p"},
    };
    for (auto& [what, body] : bad) EXPECT_EQ(service->Handle(Post(REPORT_PATH, body)).status, 400) << what;
}

TEST_F(ServiceTest, HealthSaysWhichDatabase) {
    Reply reply = service->Handle(Get(HEALTH_PATH));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(nlohmann::json::parse(reply.body).at("database"), "sqlite");
}

}  // namespace
}  // namespace server
