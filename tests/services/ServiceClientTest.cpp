/*
 * Runs whole web service calls against a loopback server and checks the events, logs and decoded
 * data that come out. Services are used through static members: Initialize gives one its host,
 * listeners are added to its events, and Execute starts a call and returns before the reply. The
 * reply is handled while PumpUntil runs frames, and the listeners gather what happened in an
 * Outcome. A few extra frames after the end would expose a second event from the same call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "services/LeaderboardCollection.h"
#include "services/LeaderboardServices.h"
#include "services/ServicesModel.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace game;
using engine::LogLevel;
using testsupport::HttpExchange;
using testsupport::LoopbackHttpServer;

namespace {

// Adds nothing of its own. A service needs a component as its host, and destroying that
// component's object ends the calls running on it.
class Host : public engine::Component {};

// What one call reported through its service's events.
struct Outcome {
    int inProgress = 0;
    std::vector<ServiceCode> fails;
    // A null entry is a success whose reply carried no result, such as the bare code 1.
    std::vector<std::shared_ptr<ServiceResult>> successes;
    // inProgress is left out, so zero means that no call has reported its end yet.
    int events() const { return static_cast<int>(fails.size() + successes.size()); }
};

class ServiceClientTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base goes first because it resets the engine's statics, which must happen before the
        // host is created.
        EngineTest::SetUp();
        host = engine::SceneObject::Create("Host")->AddComponent<Host>();
    }

    // Service cannot be deduced from the argument, so callers name it. The listeners keep a
    // reference to the outcome, which therefore has to live as long as events can still be raised.
    template <class Service>
    void Listen(Outcome& outcome) {
        Service::inProgressEvent.Add([&outcome] { ++outcome.inProgress; });
        Service::failEvent.Add([&outcome](ServiceCode c) { outcome.fails.push_back(c); });
        Service::successEvent.Add([&outcome](std::shared_ptr<ServiceResult> r) { outcome.successes.push_back(r); });
    }

    // Serves `reply` to every request, runs one list fetch to its end and
    // lets a few more frames pass, so a late second event would show.
    Outcome FetchList(const std::string& reply) {
        LoopbackHttpServer server([reply](const HttpExchange&) { return reply; });
        // EXPECT and not ASSERT, because this function returns a value and gtest's fatal checks
        // need a void one.
        EXPECT_TRUE(ServicesModel::SetServiceBaseUrl(server.url()));
        GetLeaderboardListService::Initialize(host);
        Outcome outcome;
        Listen<GetLeaderboardListService>(outcome);
        GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
        // Some replies, such as null or plain words, raise no event at all. For those the end of
        // the routine is the only sign that the call is over, and without that condition the wait
        // would not be met.
        bool ended = testsupport::PumpUntil(platform, [&] {
            return outcome.events() > 0 || !GetLeaderboardListService::lastRoutine.IsRunning();
        });
        EXPECT_TRUE(ended);
        platform.StepFrames(3);
        return outcome;
    }

    Host* host = nullptr;
};

std::string Json200(const std::string& body) { return LoopbackHttpServer::Reply(200, body, "application/json"); }

// The reply table: what each kind of reply body raises, and what it logs.
TEST_F(ServiceClientTest, EachKindOfReplyRaisesItsEvent) {
    struct Case {
        const char* what;
        std::string reply;
        // Empty when no fail event is expected. If success is false as well, the call must end
        // without any event.
        std::optional<ServiceCode> fail;
        bool success;
        bool withResult;
        // Fragments that must each appear in at least one Info line; further lines are allowed.
        std::vector<const char*> logged;
    };
    // Spaces between brackets are legal JSON, so this is an empty list that differs from the small
    // one only in its size.
    const std::string bigButValid = "{\"data\":[" + std::string(100000, ' ') + "]}";
    // A body that is not a JSON object is tried as a number: 1 is a success without a result, 9967
    // a failed connection, and other numbers give NULL_, even 99999999999, which no int can hold.
    // Text that is neither raises nothing. Transport errors come before the body, so a 500
    // carrying "1" is still a failure. The cut-off reply promises 50 bytes and delivers 9.
    const Case cases[] = {
        {"a JSON object", Json200(R"({"data":[{"name":"Ada","level":4}],"extra":true})"), {}, true, true,
         {"SERVICE RESPONSE: ", "SERVICE RESPONSE DATA: "}},
        {"an empty list", Json200(R"({"data":[]})"), {}, true, true, {"SERVICE RESPONSE DATA: "}},
        {"a large reply", Json200(bigButValid), {}, true, true, {"SERVICE RESPONSE DATA: "}},
        {"null", Json200("null"), {}, false, false, {"SERVICE RESPONSE: null"}},
        {"an empty body", Json200(""), {}, false, false, {"SERVICE RESPONSE: "}},
        {"the code 1", Json200("1"), {}, true, false, {"RESPONSE IS NOT JSON : "}},
        {"the code 9967", Json200("9967"), ServiceCode::CONNECTION_FAILED, false, false,
         {"RESPONSE IS NOT JSON : "}},
        {"the code 42", Json200("42"), ServiceCode::NULL_, false, false, {"RESPONSE IS NOT JSON : "}},
        {"a code past int range", Json200("99999999999"), ServiceCode::NULL_, false, false, {}},
        {"plain words", Json200("Service unavailable"), {}, false, false,
         {"RESPONSE IS NOT JSON : ", "Returned result is not int: Service unavailable"}},
        {"a list where an object belongs", Json200(R"([{"name":"Ada"}])"), {}, false, false,
         {"RESPONSE IS NOT JSON : ", "Returned result is not int: "}},
        {"data of the wrong kind", Json200(R"({"data":"rows"})"), {}, false, false,
         {"RESPONSE IS NOT JSON : member \"data\" is not an array"}},
        {"HTML from a proxy", Json200("<html>502</html>"), {}, false, false, {"Returned result is not int: "}},
        {"an HTTP error", LoopbackHttpServer::Reply(500, "1"), ServiceCode::CONNECTION_FAILED, false, false,
         {"Error accessing service at: "}},
        {"a cut-off reply", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"data\":[", ServiceCode::CONNECTION_FAILED,
         false, false, {"Error accessing service at: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one fixture, so lines logged for the previous reply would otherwise
        // satisfy this one's checks.
        logs.clear();
        Outcome outcome = FetchList(c.reply);
        EXPECT_EQ(outcome.inProgress, 1);
        EXPECT_LE(outcome.events(), 1) << "one call, at most one event";
        if (c.fail) {
            // Fatal, because the next line indexes the vector.
            ASSERT_EQ(outcome.fails.size(), 1u);
            EXPECT_EQ(outcome.fails[0], *c.fail);
        } else {
            EXPECT_TRUE(outcome.fails.empty());
        }
        ASSERT_EQ(outcome.successes.size(), c.success ? 1u : 0u);
        if (c.success) {
            EXPECT_EQ(outcome.successes[0] != nullptr, c.withResult) << "a bare 1 carries no result";
        }
        for (const char* line : c.logged) EXPECT_GE(CountLogs(LogLevel::Info, line), 1) << line;
        // The next round initializes the service and adds listeners again, so this round's must
        // not be left to hear its events.
        GetLeaderboardListService::ResetService();
    }
}

TEST_F(ServiceClientTest, AListReplyDecodesItsRowsAndSkipsBrokenOnes) {
    Outcome outcome = FetchList(Json200(R"({"data":[
        {"id":3,"name":"Ada","level":"7","deviceId":"d1","dateStamp":19000,"platform":"Linux","version":"1.0"},
        {"name":"NoLevel"},
        {"name":5},
        "not a row",
        {"name":"Huge","level":1e12},
        {"name":"Negative","level":-1,"unknown":{"nested":[1,2]}}
    ]})"));
    ASSERT_EQ(outcome.successes.size(), 1u);
    const auto* collection = outcome.successes[0]->DataAs<LeaderboardCollection>();
    ASSERT_NE(collection, nullptr);
    ASSERT_TRUE(collection->data.has_value());
    // Of six entries three survive: Ada, NoLevel and Negative. The numeric name, the bare string
    // and the level of 1e12, which is beyond int, are each skipped with one warning, while an
    // unknown member does no harm.
    ASSERT_EQ(collection->data->size(), 3u);
    const LeaderboardData& ada = (*collection->data)[0];
    EXPECT_EQ(ada.id, 3);
    EXPECT_EQ(ada.level, 7) << "a level sent as decimal text is read";
    EXPECT_EQ(ada.deviceId, "d1");
    EXPECT_EQ(ada.dateStamp, 19000);
    EXPECT_EQ((*collection->data)[1].name, "NoLevel");
    EXPECT_EQ((*collection->data)[1].level, 0) << "a missing member keeps the field's start value";
    EXPECT_EQ((*collection->data)[2].level, -1);
    EXPECT_EQ(CountLogs(LogLevel::Warning, "Leaderboard row"), 3);
}

TEST_F(ServiceClientTest, APostSendsTheRecordsFormAndReadsTheRecordBack) {
    LoopbackHttpServer server([](const HttpExchange&) { return Json200(R"({"id":12,"name":"Ada"})"); });
    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl(server.url() + "/"));
    AddLeaderboardService::Initialize(host);
    Outcome outcome;
    Listen<AddLeaderboardService>(outcome);
    LeaderboardData row;
    // The ampersand would split the form if sent as it is, and the ë takes two bytes in UTF-8.
    // Both test the encoding.
    row.name = "Ada & Zoë";
    row.level = 9;
    row.deviceId = "abc";
    row.dateStamp = 20000;
    row.platform = "Linux";
    row.version = "0.1.0";
    AddLeaderboardService::Execute<LeaderboardData>(Serviceable(row));
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return outcome.events() > 0; }));

    auto sent = server.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, ServicesModel::ADD_LEADERBOARD_SERVICE_PATH) << "the trailing slash of the setting is dropped";
    // Spaces become plus signs, the ampersand %26 and the ë %C3%AB. The members follow in a fixed
    // order, with the unset id sent as 0.
    EXPECT_EQ(sent[0].body, "id=0&name=Ada+%26+Zo%C3%AB&level=9&deviceId=abc&dateStamp=20000&platform=Linux&version=0.1.0");
    auto form = ParseForm(sent[0].body);
    ASSERT_TRUE(form);
    auto back = LeaderboardData::FromForm(*form);
    ASSERT_TRUE(back) << "the server's own reader accepts what the game sends";
    // Comparing the whole record shows that encoding and parsing lose nothing, including the
    // non-ASCII name.
    EXPECT_EQ(*back, row);
    // The fragment spans several line breaks, so it matches only if the record is logged as one
    // message.
    EXPECT_EQ(CountLogs(LogLevel::Info, "Executing service AddLeaderboardService with: \nID: 0\nName: Ada & Zoë"), 1);

    ASSERT_EQ(outcome.successes.size(), 1u);
    const auto* reply = outcome.successes[0]->DataAs<LeaderboardData>();
    ASSERT_NE(reply, nullptr);
    // The id was 0 when sent, so 12 can only come from the reply.
    EXPECT_EQ(reply->id, 12);
}

TEST_F(ServiceClientTest, TwoCallsInFlightEachRaiseTheirOwnEvent) {
    // One server plays both roles and tells the calls apart by method: the list is fetched with
    // GET, the record is added with POST.
    LoopbackHttpServer server([](const HttpExchange& e) {
        return e.method == "GET" ? Json200(R"({"data":[{"name":"A"}]})") : Json200("1");
    });
    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl(server.url()));
    GetLeaderboardListService::Initialize(host);
    AddLeaderboardService::Initialize(host);
    Outcome lists, adds;
    Listen<GetLeaderboardListService>(lists);
    Listen<AddLeaderboardService>(adds);
    GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
    GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
    AddLeaderboardService::Execute<LeaderboardData>(Serviceable(LeaderboardData{}));
    // No frame has run yet, so the in-progress event must be raised inside Execute itself.
    EXPECT_EQ(lists.inProgress, 2);
    EXPECT_EQ(lists.events(), 0) << "Execute returns before any reply";
    // Waits for exact counts, since the three replies may finish in any order.
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return lists.events() == 2 && adds.events() == 1; }));
    platform.StepFrames(3);
    EXPECT_EQ(lists.successes.size(), 2u);
    ASSERT_EQ(adds.successes.size(), 1u) << "a listener of one service never hears the other";
    EXPECT_EQ(adds.successes[0], nullptr);
    EXPECT_EQ(server.received().size(), 3u);
}

TEST_F(ServiceClientTest, CallsThatCannotRunSendNothing) {
    Outcome outcome;
    Listen<GetLeaderboardListService>(outcome);
    // The fixture has made a host, but the service has not been given it, so the call stops with
    // an error before the in-progress event.
    GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
    EXPECT_EQ(CountLogs(LogLevel::Error, "Please initialize the service first"), 1);
    EXPECT_EQ(outcome.inProgress, 0);

    // A refused connection is a transport error.
    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl("http://127.0.0.1:1"));
    GetLeaderboardListService::Initialize(host);
    GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return outcome.events() > 0; }));
    EXPECT_EQ(outcome.fails, std::vector<ServiceCode>{ServiceCode::CONNECTION_FAILED});

    // A host destroyed mid-call ends the call: no event, and the request is dropped.
    LoopbackHttpServer slow([](const HttpExchange&) { return std::string(LoopbackHttpServer::HOLD); });
    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl(slow.url()));
    GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
    // The host may go only after the server has the request; destroyed earlier, it would not test
    // a call already under way.
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return slow.received().size() == 1; }));
    engine::SceneObject::Destroy(host->gameObject());
    platform.StepFrames(2);
    EXPECT_EQ(engine::Http::Pending(), 0u);
    // The one event is still the refused connection from above; the dropped call added none.
    EXPECT_EQ(outcome.events(), 1);
}

TEST_F(ServiceClientTest, AddressesAndCodes) {
    EXPECT_EQ(ServicesModel::GetEnumFromCode(1), ServiceCode::RESULT_SUCCESS);
    EXPECT_EQ(ServicesModel::GetEnumFromCode(9967), ServiceCode::CONNECTION_FAILED);
    // Every other value maps to NULL_, including the neighbours of both known codes.
    for (int other : {0, 2, 3, -1, 9968}) EXPECT_EQ(ServicesModel::GetEnumFromCode(other), ServiceCode::NULL_);
    EXPECT_EQ(ToString(ServiceCode::NULL_), "NULL");

    EXPECT_EQ(ServicesModel::GetUrlFromService("SomeOtherService"), "");
    // Covers a foreign scheme, a missing host, a blank, a missing scheme and a trailing line
    // break.
    for (const char* bad : {"", "ftp://host", "http://", "https:///path", "http://a b", "host:8479", "http://x\n"})
        EXPECT_FALSE(ServicesModel::SetServiceBaseUrl(bad)) << bad;
    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl("https://scores.example"));
    // The script is called GetLeaderboardService although the service is
    // GetLeaderboardListService, so the path cannot be built from the service name.
    EXPECT_EQ(ServicesModel::GetUrlFromService("GetLeaderboardListService"),
              "https://scores.example/Projects/Quennel/Services/GetLeaderboardService.php");
    EXPECT_EQ(ServicesModel::REGISTER_EXCEPTION_URL(),
              "https://scores.example/Projects/Quennel/Services/RegisterExceptionService.php");
}

}  // namespace
