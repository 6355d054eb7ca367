/*
 * Fetches the ping address and turns the outcome into one online flag, broadcast through a static
 * event. Awake and both CheckConnection overloads lead to StartCheck, which runs CheckRoutine as a
 * coroutine. The instance pointer, the event and the address override are static state, put back
 * to their starting values by the registered reset hook.
 */
#include "services/ConnectivityManager.h"

#include <cstdlib>
#include <optional>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Statics.h"
#include "services/AbstractService.h"
#include "services/ServicesModel.h"

namespace game {

ConnectivityManager* ConnectivityManager::instance = nullptr;
engine::Event<bool> ConnectivityManager::OnConnectivityChanged;

namespace {
std::optional<std::string> g_pingUrl;
// A check needs an answer soon or none: a dialog waits on it.
constexpr engine::HttpLimits PING_LIMITS{.connectSeconds = 4, .totalSeconds = 8};
const bool kReset = engine::Statics::Register([] {
    ConnectivityManager::instance = nullptr;
    ConnectivityManager::OnConnectivityChanged.Clear();
    g_pingUrl.reset();
});
}  // namespace

std::string ConnectivityManager::PING_URL() {
    // An address from SetPingUrl wins over the environment variable, which wins over the default.
    // This is resolved anew for each check, so a change counts from the next one. An empty
    // variable is treated as unset, without a warning.
    if (g_pingUrl) return *g_pingUrl;
    if (const char* env = std::getenv(PING_URL_VARIABLE); env && *env) {
        if (ServicesModel::CheckWebAddress(env)) return env;
        engine::Log::Warning(std::string(PING_URL_VARIABLE) + " is not an http or https address, using " +
                             DEFAULT_PING_URL);
    }
    return DEFAULT_PING_URL;
}

bool ConnectivityManager::SetPingUrl(const std::string& url) {
    if (!ServicesModel::CheckWebAddress(url)) return false;
    g_pingUrl = url;
    return true;
}

void ConnectivityManager::Awake() {
    if (!instance) instance = this;
    // The climb ends at the topmost object, so the whole tree the manager sits in is kept across
    // scene loads.
    engine::SceneObject* root = gameObject();
    while (root->parent()) root = root->parent();
    engine::SceneManager::DontDestroyOnLoad(root);
    StartCheck();
}

void ConnectivityManager::OnDestroy() {
    // A manager that never claimed the pointer must not clear it for the one that did.
    if (instance == this) instance = nullptr;
}

void ConnectivityManager::CheckConnection() {
    engine::Log::Info(std::string("Checking connection, pinging: ") + (PingInProgress ? "True" : "False"));
    if (!PingInProgress) StartCheck();
}

void ConnectivityManager::CheckConnection(const std::function<void(bool)>&) {
    if (!PingInProgress) StartCheck();
}

void ConnectivityManager::StartCheck() { StartRoutine(CheckRoutine()); }

engine::Routine ConnectivityManager::CheckRoutine() {
    service_detail::RequestGuard guard(engine::Http::Get(PING_URL(), PING_LIMITS));
    // Set before the wait, so CheckConnection calls made meanwhile do not start a second request.
    PingInProgress = true;
    engine::WaitUntil finished = guard.Finished();
    co_await finished;
    // Flag and result are both settled before the event, so a listener can read IsConnected or ask
    // for a new check from its handler.
    PingInProgress = false;
    Connected = guard.request().ok();
    OnConnectivityChanged.Invoke(Connected);
}

}  // namespace game
