/*
 * Checks the connection ping, the controls that react to it and the exception report, with
 * loopback addresses in place of real ones. The network tests set an address, trigger a request,
 * pump frames until it has ended, and then compare the events, the logs and what the server
 * received. Listeners are attached before the request they observe. The controls test needs no
 * network, because it raises the connectivity event itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Http.h"
#include "engine/PlatformInfo.h"
#include "engine/SceneObject.h"
#include "engine/UI.h"
#include "services/ConnectivityManager.h"
#include "services/ConnectivityObjectController.h"
#include "services/ExceptionCatcherManager.h"
#include "services/RegisterExceptionService.h"
#include "services/ServicesModel.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace game;
using testsupport::HttpExchange;
using testsupport::LoopbackHttpServer;

namespace {

class ConnectivityTest : public testsupport::EngineTest {
protected:
    // The address is set before the component is added, because adding it starts the first check.
    // EXPECT is used since gtest's ASSERT macros work only in functions returning void.
    ConnectivityManager* StartManager(const std::string& pingUrl) {
        EXPECT_TRUE(ConnectivityManager::SetPingUrl(pingUrl));
        return engine::SceneObject::Create("Connectivity")->AddComponent<ConnectivityManager>();
    }
    bool Settle(ConnectivityManager* m) {
        return testsupport::PumpUntil(platform, [m] { return !m->PingInProgress; });
    }
    // Answers in the order they were raised. The listener writes here through this, so it must not
    // be called once the fixture is gone.
    std::vector<bool> heard;
    void Listen() {
        ConnectivityManager::OnConnectivityChanged.Add([this](bool c) { heard.push_back(c); });
    }
};

TEST_F(ConnectivityTest, ChecksAreAnsweredEvenWhenNothingChanged) {
    LoopbackHttpServer server([](const HttpExchange&) { return LoopbackHttpServer::Reply(204, ""); });
    Listen();
    auto* manager = StartManager("http://127.0.0.1:1/");
    EXPECT_TRUE(manager->PingInProgress) << "the first check starts with the manager";
    ASSERT_TRUE(Settle(manager));
    EXPECT_EQ(heard, std::vector<bool>{false}) << "the first answer is raised though it equals the start value";

    ASSERT_TRUE(ConnectivityManager::SetPingUrl(server.url("/ping")));
    // Two dialogs asking in one frame: one request, one answer both hear.
    manager->CheckConnection();
    manager->CheckConnection();
    // The logs are not cleared in this test, so the count also covers the manager's own first
    // check.
    EXPECT_EQ(CountLogs(engine::LogLevel::Info, "Checking connection, pinging: True"), 1);
    ASSERT_TRUE(Settle(manager));
    // The first check went to port 1 and never reached this server, so the single request comes
    // from the two calls above.
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(manager->IsConnected());
    EXPECT_FALSE(ConnectivityManager::SetPingUrl("ping.example"));
}

TEST_F(ConnectivityTest, ControlsFollowTheConnection) {
    engine::SceneObject* hidden = engine::SceneObject::Create("RateButton");
    hidden->AddComponent<engine::Button>();
    hidden->AddComponent<ConnectivityObjectController>()->behaviour = ConnectivityBehaviour::DisableSceneObject;
    engine::SceneObject* greyed = engine::SceneObject::Create("AdvertButton");
    auto* button = greyed->AddComponent<engine::Button>();
    // The behaviour is left at its default, which switches the button's interactable flag and
    // leaves the object active.
    greyed->AddComponent<ConnectivityObjectController>();

    // The middle step matters most: the first false has already deactivated RateButton, so its
    // controller must still hear the event while inactive to bring it back.
    for (bool connected : {false, true, false}) {
        ConnectivityManager::OnConnectivityChanged.Invoke(connected);
        EXPECT_EQ(hidden->activeSelf(), connected);
        EXPECT_EQ(button->interactable, connected);
    }
    EXPECT_EQ(CountLogs(engine::LogLevel::Info, "Connectivity object changed: RateButton|True"), 1);
}

TEST_F(ConnectivityTest, AnErrorReportPostsItsFormOnlyOnceInitializedAndOnlyForExceptions) {
    LoopbackHttpServer server([](const HttpExchange&) { return LoopbackHttpServer::Reply(200, "1"); });
    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl(server.url()));
    int successes = 0, serverFails = 0;
    RegisterExceptionService::registerSuccess.Add([&] { ++successes; });
    RegisterExceptionService::serverFail.Add([&] { ++serverFails; });
    auto* catcher = engine::SceneObject::Create("Catcher")->AddComponent<ExceptionCatcherManager>();

    catcher->HandleException("boom", "at main", LogEntryType::Exception);
    EXPECT_EQ(engine::Http::Pending(), 0u) << "without a host nothing is sent";

    RegisterExceptionService::Initialize(catcher);
    catcher->HandleException("just a line", "", LogEntryType::Log);
    catcher->HandleException("boom", "at main", LogEntryType::Exception);
    // Waiting for either event lets a failed report end the wait at once and show up in the next
    // check.
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return successes + serverFails > 0; }));
    EXPECT_EQ(successes, 1);
    auto sent = server.received();
    // One request in total also proves that the Log entry was not sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, ServicesModel::REGISTER_EXCEPTION_PATH);
    // The body is form-encoded, so the space in "at main" becomes a plus sign. The platform name
    // differs between systems and is encoded the same way here.
    EXPECT_EQ(sent[0].body, "id=0&condition=boom&stackTrace=at+main&platform=" +
                                engine::Http::UrlEncode(engine::PlatformInfo::platformName()));

    ASSERT_TRUE(ServicesModel::SetServiceBaseUrl("http://127.0.0.1:1"));
    catcher->HandleException("boom", "", LogEntryType::Exception);
    // successes is still 1 from the first report, so this wait has to look at serverFails alone.
    ASSERT_TRUE(testsupport::PumpUntil(platform, [&] { return serverFails > 0; }));
    EXPECT_GE(CountLogs(engine::LogLevel::Info, "Error accessing service: "), 1);
}

}  // namespace
