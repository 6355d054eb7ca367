// The server as a process, on each back end: round trips over HTTP, restarts
// and kills that must keep every acknowledged row, two servers sharing one
// PostgreSQL database, and the abuse that only a real socket shows.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/Http.h"
#include "engine/Json.h"
#include "server/Service.h"
#include "server/Store.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TempDir.h"

namespace servertest {
namespace {

// Whole days since the Unix epoch, in UTC: 172900 seconds divided by 86400 gives day 2.
int Today() {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() /
                            86400);
}

game::LeaderboardData Score(const std::string& name, int level, const std::string& device = "device-1") {
    game::LeaderboardData row;
    row.name = name;
    row.level = level;
    row.deviceId = device;
    row.dateStamp = Today();
    row.platform = "Linux";
    row.version = "0.1.0";
    return row;
}

// The id the server gave a posted row, or 0 when it did not acknowledge it.
int Post(httplib::Client& client, const game::LeaderboardData& row) {
    auto reply = client.Post(server::SCORE_PATH, engine::Http::EncodeForm(row.GetForm()),
                             "application/x-www-form-urlencoded");
    // A lost connection and an error status both count as not acknowledged.
    if (!reply || reply->status != 200) return 0;
    // Parses without throwing: malformed text gives a value that is no object. A refused score
    // also arrives with status 200 but with a bare number as its body, so it ends as 0 too.
    auto json = nlohmann::json::parse(reply->body, nullptr, false);
    return json.is_object() ? json.value("id", 0) : 0;
}

std::vector<std::string> ListedNames(httplib::Client& client) {
    std::vector<std::string> names;
    auto reply = client.Get(server::LIST_PATH);
    if (!reply || reply->status != 200) {
        // ASSERT macros need a void function, so the failure is recorded here and an empty list
        // returned, which then fails the caller's comparison as well.
        ADD_FAILURE() << "list: " << (reply ? std::to_string(reply->status) + " " + reply->body : httplib::to_string(reply.error()));
        return names;
    }
    auto json = nlohmann::json::parse(reply->body);
    for (auto& row : json.at("data")) names.push_back(row.at("name"));
    // Drops the server's ranking, so callers compare against names in alphabetical order.
    std::sort(names.begin(), names.end());
    return names;
}

// One database of the back end under test, empty at the start.
class BackEndTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            // The admin address stays empty on this path, which tells TearDown there is nothing to
            // drop.
            database = "sqlite:" + dir.File("board.sqlite3");
            return;
        }
        admin = PostgresAddress();
        if (admin.empty())
            GTEST_SKIP() << "no PostgreSQL cluster: set DYEWORKS_TEST_POSTGRES (./test.sh starts one with "
                            "scripts/postgres.sh)";
        database = CreateDatabase(admin);
    }
    void TearDown() override {
        // Runs after a skipped SetUp too, when both strings are empty; the database alone is empty
        // if creating it threw.
        if (!admin.empty() && !database.empty()) DropDatabase(admin, database);
    }
    // No limits and no cached list: these tests post fast and read at once.
    std::vector<std::string> Args() {
        // Every call within a test names the same database, so a second server started with these
        // arguments opens what the first one left.
        return {"--db", database, "--post-limit", "0", "--device-limit", "0", "--list-limit", "0",
                "--list-cache-ms", "0", "--threads", "4"};
    }

    TempDir dir;
    std::string admin;
    std::string database;
};

// The parameter picks the back end, becomes the test name's suffix, and is the value the health
// reply must report. Suffixes may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, BackEndTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST_P(BackEndTest, PostAndListRoundTripAndARestartKeepsEveryRow) {
    std::vector<std::string> posted;
    {
        ServerProcess server(Args());
        ASSERT_GT(server.port(), 0);
        httplib::Client client("127.0.0.1", server.port());
        for (int i = 0; i < 20; ++i) {
            // Counting from 100 keeps every number at three digits, so the posting order is also
            // the sorted order that ListedNames gives. With plain numbers "player 9" would sort
            // after "player 10".
            posted.push_back("player " + std::to_string(100 + i));
            ASSERT_GT(Post(client, Score(posted.back(), 1 + i % 9)), 0);
        }
        EXPECT_EQ(ListedNames(client), posted);
        auto health = client.Get(server::HEALTH_PATH);
        ASSERT_TRUE(health);
        EXPECT_EQ(nlohmann::json::parse(health->body).at("database"), GetParam());
        // Stopped by hand because the destructor discards the wait status. WIFEXITED tells an
        // orderly exit from a death by the signal itself.
        int status = server.Stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a stop signal ends the server cleanly";
    }
    ServerProcess again(Args());
    ASSERT_GT(again.port(), 0);
    httplib::Client client("127.0.0.1", again.port());
    // A new process has nothing in memory from the first, so these rows must come from the
    // database.
    EXPECT_EQ(ListedNames(client), posted);
}

TEST_P(BackEndTest, AKilledServerLosesNoAcknowledgedRow) {
    auto server = std::make_unique<ServerProcess>(Args());
    ASSERT_GT(server->port(), 0);
    std::mutex mutex;
    // Shared by the posting threads and the main thread; guarded by mutex until the threads are
    // joined.
    std::map<int, std::string> acknowledged;  // id → name
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        // The port is copied into each thread because Stop resets the server's own field while the
        // threads are still posting. The thread number is copied because the loop changes it.
        posters.emplace_back([&, t, port = server->port()] {
            httplib::Client client("127.0.0.1", port);
            // These limits keep a poster from hanging on the killed server, so that the joins
            // below return.
            client.set_connection_timeout(2);
            client.set_read_timeout(5);
            for (int i = 0; !stop; ++i) {
                std::string name = "poster " + std::to_string(t) + " row " + std::to_string(i);
                int id = Post(client, Score(name, 1 + i % 20, "poster-" + std::to_string(t)));
                if (id == 0) return;  // the server is gone
                // Taken only after the reply is in, so the posts themselves overlap. A row enters
                // the map only once the server has given its id.
                std::lock_guard lock(mutex);
                acknowledged[id] = name;
            }
        });
    }
    // Kill it in the middle of the stream, once a good number of rows is in.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 300) break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the posts stopped coming";
        std::this_thread::yield();
    }
    // SIGKILL cannot be caught, so no shutdown code runs in the server. Stop also reaps the
    // process, so it is gone before the store is opened below.
    server->Stop(SIGKILL);
    stop = true;
    for (auto& poster : posters) poster.join();

    // Reads the database directly, without a server in between.
    auto store = server::OpenStore(database, 1);
    std::map<int, std::string> stored;
    // The limit is far above what the posters can be expected to write, so that no row is missing
    // merely because the list was cut.
    for (auto& row : store->BestOfAllTime(1000000)) stored[row.id] = row.name;
    // Checked in one direction only: the store may also hold rows whose reply was cut off by the
    // kill, but each acknowledged one must be there under its id and name.
    for (auto& [id, name] : acknowledged) {
        auto found = stored.find(id);
        ASSERT_NE(found, stored.end()) << "acknowledged row " << id << " is lost";
        EXPECT_EQ(found->second, name);
    }
    // And the server comes back up on what the kill left.
    ServerProcess again(Args());
    ASSERT_GT(again.port(), 0);
    httplib::Client client("127.0.0.1", again.port());
    // An id above 0 shows that the database still takes writes, not just reads.
    EXPECT_GT(Post(client, Score("after the kill", 3)), 0);
}

TEST(PostgresServers, TwoServersOnOneDatabaseSeeEachOthersRows) {
    std::string admin = PostgresAddress();
    if (admin.empty()) GTEST_SKIP() << "no PostgreSQL cluster: set DYEWORKS_TEST_POSTGRES (./test.sh starts one)";
    std::string database = CreateDatabase(admin);
    {
        // Started together, so both migrate the fresh database at once.
        std::vector<std::string> args = {"--db", database, "--list-cache-ms", "0", "--device-limit", "0"};
        ServerProcess a(args), b(args);
        ASSERT_GT(a.port(), 0);
        ASSERT_GT(b.port(), 0);
        httplib::Client toA("127.0.0.1", a.port()), toB("127.0.0.1", b.port());
        ASSERT_GT(Post(toA, Score("posted to a", 4)), 0);
        ASSERT_GT(Post(toB, Score("posted to b", 5)), 0);
        // Each server took one of the two rows, so each list must include a row that the other
        // process wrote. The names stand in sorted order, as ListedNames returns them.
        std::vector<std::string> both = {"posted to a", "posted to b"};
        EXPECT_EQ(ListedNames(toA), both);
        EXPECT_EQ(ListedNames(toB), both);
    }
    // The scope above has ended, so both servers are stopped before their database is dropped.
    DropDatabase(admin, database);
}

// Each test gets its own server on a fresh SQLite file. The read limit of one second makes stalled
// requests end quickly, and with four threads one stalled connection leaves others free to answer.
class HttpAbuseTest : public ::testing::Test {
protected:
    HttpAbuseTest()
        : server({"--db", "sqlite:" + dir.File("board.sqlite3"), "--read-timeout", "1", "--threads", "4"}) {}
    std::string Raw(const std::string& request) { return RawExchange(server.port(), request); }
    // Opens the same file beside the running server and counts its rows, up to 1000.
    std::size_t Stored() { return server::OpenStore("sqlite:" + dir.File("board.sqlite3"), 1)->BestOfAllTime(1000).size(); }

    // Must stay above server: the server's arguments use this folder, and destruction in reverse
    // order stops the process before the folder goes.
    TempDir dir;
    ServerProcess server;
};

TEST_F(HttpAbuseTest, BrokenAndOversizedRequestsAreRefusedOnTheWire) {
    ASSERT_GT(server.port(), 0);
    std::string path = server::SCORE_PATH;
    struct Case {
        const char* what;
        std::string request;
        // The start of the expected reply; "HTTP/1.1 4" accepts any client error.
        const char* status;
    };
    // The first case sends only headers, so the declared length alone must bring the refusal. In
    // the chunked one the size 10000 is hexadecimal and matches the 65536 letters that follow.
    // Asking for a closed connection lets RawExchange return at once and not wait out its time
    // limit.
    const Case cases[] = {
        {"a declared gigabyte, body never sent",
         "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Content-Length: 1073741824\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 413"},
        {"a chunked body over the limit",
         "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                          "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n10000\r\n" + std::string(65536, 'a') +
             "\r\n0\r\n\r\n",
         "HTTP/1.1 413"},
        {"garbage request line", "HELLO\r\n\r\n", "HTTP/1.1 400"},
        {"unknown method", "BREW /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 400"},
        {"unknown path", "GET /etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 404"},
        {"headers without end", "GET /health HTTP/1.1\r\nX: " + std::string(20000, 'y'), "HTTP/1.1 4"},
    };
    for (const Case& c : cases) {
        std::string reply = Raw(c.request);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; an empty reply fails it.
        EXPECT_EQ(reply.rfind(c.status, 0), 0u) << c.what << ": " << reply.substr(0, 80);
    }
    // Counted before the valid post below, which adds a row of its own.
    EXPECT_EQ(Stored(), 0u);
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_GT(Post(client, Score("still serving", 2)), 0);
}

TEST_F(HttpAbuseTest, ASlowClientIsCutOffWhileOthersAreServed) {
    ASSERT_GT(server.port(), 0);
    std::string reply;
    // The thread writes reply and the test reads it only after the join, so it needs no lock. Only
    // 10 of the 200 declared body bytes are sent.
    std::thread slow([&] {
        // Half a request, and then nothing: the read time limit ends it.
        reply = RawExchange(server.port(), std::string("POST ") + server::SCORE_PATH + " HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\n\r\nid=0&name=", 15000);
    });
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_GT(Post(client, Score("served meanwhile", 2)), 0);
    slow.join();
    // The cut-off may come with an error reply or with none at all; only a success is ruled out.
    EXPECT_EQ(reply.find("200 OK"), std::string::npos) << reply;
    // The one row is the other client's; the half request stored nothing.
    EXPECT_EQ(Stored(), 1u);
}

// The game's own HTTP client and record, against the server it ships with.
TEST_F(HttpAbuseTest, TheGamesClientPostsAndListsScores) {
    ASSERT_GT(server.port(), 0);
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    // Requests finish in the background of the caller, so this loop keeps calling Poll until the
    // request is done. It returns false after 20 seconds, which fails the caller's assertion.
    auto wait = [](const std::shared_ptr<engine::HttpRequest>& request) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request->done() && std::chrono::steady_clock::now() < deadline) {
            engine::Http::Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return request->done();
    };
    // The name has a non-ASCII letter and spaces, so the form encoding, the store and the JSON
    // reply must all keep its bytes.
    game::LeaderboardData row = Score("Zoë the Dyer", 11, "4c1d-9e");
    auto post = engine::Http::PostForm(base + server::SCORE_PATH, row.GetForm());
    ASSERT_TRUE(wait(post));
    ASSERT_TRUE(post->ok()) << post->error();
    auto stored = engine::Json::Parse(post->text());
    ASSERT_TRUE(stored && stored->isObject()) << post->text();
    // The reply is the stored row itself, with the id the server assigned.
    EXPECT_GT((*stored)["id"].asInt(), 0);
    EXPECT_EQ((*stored)["name"].asString(), row.name);
    EXPECT_EQ((*stored)["level"].asInt(), 11);
    EXPECT_EQ((*stored)["dateStamp"].asInt(), row.dateStamp);

    auto list = engine::Http::Get(base + server::LIST_PATH);
    ASSERT_TRUE(wait(list));
    auto json = engine::Json::Parse(list->text());
    ASSERT_TRUE(json && (*json)["data"].isArray()) << list->text();
    ASSERT_EQ((*json)["data"].size(), 1u);
    EXPECT_EQ((*json)["data"][0]["deviceId"].asString(), "4c1d-9e");

    // A refused post reads as the failure code the game handles without a network alert.
    row.level = 0;
    auto refused = engine::Http::PostForm(base + server::SCORE_PATH, row.GetForm());
    ASSERT_TRUE(wait(refused));
    // The refusal is not an HTTP error: the request counts as successful and the code is the whole
    // body.
    EXPECT_TRUE(refused->ok());
    EXPECT_EQ(refused->text(), "3");

    game::ExceptionData report;
    report.condition = "boom";
    report.platform = "Linux";
    auto reported = engine::Http::PostForm(base + server::REPORT_PATH, report.GetForm());
    ASSERT_TRUE(wait(reported));
    // A report is answered with a bare number, unlike an accepted score, which gets its row back
    // as JSON.
    EXPECT_EQ(reported->text(), "1");
}

}  // namespace
}  // namespace servertest
