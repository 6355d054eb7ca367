/*
 * Resolves the base address of the web services, appends a fixed path for each service and
 * translates numeric replies into service codes. Addresses are built anew on request, so a base
 * that is set or reset later takes effect on the next call. A base from the setter or the
 * environment passes the same check before use; the built-in default does not.
 */
#include "services/ServicesModel.h"

#include <cctype>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Statics.h"
#include "services/LeaderboardServices.h"

namespace game {

namespace {
std::optional<std::string> g_baseUrl;  // set from the command line
// The services' statics are reset here: a file holding nothing but a reset
// would be left out of the link, and its reset with it.
const bool kReset = engine::Statics::Register([] {
    g_baseUrl.reset();
    AddLeaderboardService::ResetService();
    GetLeaderboardListService::ResetService();
});
}  // namespace

const std::map<int, ServiceCode> ServicesModel::serviceCodesDict = {
    {1, ServiceCode::RESULT_SUCCESS},
    {9967, ServiceCode::CONNECTION_FAILED},
};

std::optional<std::string> ServicesModel::CheckWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t hostAt = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (hostAt == 0 || url.size() > 2048) return std::nullopt;
    // Unsigned bytes keep characters above 0x7f from comparing as negative and being refused as
    // control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    std::string out = url;
    while (out.size() > hostAt && out.back() == '/') out.pop_back();
    if (out.size() == hostAt || out[hostAt] == '/' || out[hostAt] == ':') return std::nullopt;
    return out;
}

std::string ServicesModel::SERVICE_BASE_URL() {
    if (g_baseUrl) return *g_baseUrl;
    // An empty variable counts as unset and leads to the default without a warning.
    if (const char* env = std::getenv(SERVICE_URL_VARIABLE); env && *env) {
        if (auto checked = CheckWebAddress(env)) return *checked;
        engine::Log::Warning(std::string(SERVICE_URL_VARIABLE) + " is not an http or https address, using " +
                             DEFAULT_SERVICE_BASE_URL);
    }
    return DEFAULT_SERVICE_BASE_URL;
}

bool ServicesModel::SetServiceBaseUrl(const std::string& url) {
    auto checked = CheckWebAddress(url);
    if (!checked) return false;
    g_baseUrl = *checked;
    return true;
}

std::string ServicesModel::ADD_LEADERBOARD_SERVICE_URL() { return SERVICE_BASE_URL() + ADD_LEADERBOARD_SERVICE_PATH; }
std::string ServicesModel::GET_LEADERBOARDS_SERVICE_URL() {
    return SERVICE_BASE_URL() + GET_LEADERBOARDS_SERVICE_PATH;
}
std::string ServicesModel::REGISTER_EXCEPTION_URL() { return SERVICE_BASE_URL() + REGISTER_EXCEPTION_PATH; }

std::string ServicesModel::GetUrlFromService(std::string_view serviceName) {
    if (serviceName == "AddLeaderboardService") return ADD_LEADERBOARD_SERVICE_URL();
    if (serviceName == "GetLeaderboardListService") return GET_LEADERBOARDS_SERVICE_URL();
    return "";
}

ServiceCode ServicesModel::GetEnumFromCode(int value) {
    auto it = serviceCodesDict.find(value);
    return it == serviceCodesDict.end() ? ServiceCode::NULL_ : it->second;
}

}  // namespace game
