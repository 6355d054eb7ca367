#pragma once
// Where the game's web services live and what their bare-number replies
// mean. The base address is a setting: `--service-url`, else the
// DYEWORKS_SERVICE_URL environment variable, else the local leaderboard
// server that ./run.sh starts.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Http.h"
#include "services/ServiceCode.h"

namespace game {

class ServicesModel {
public:
    static constexpr const char* DEFAULT_SERVICE_BASE_URL = "http://127.0.0.1:8479";
    static constexpr const char* SERVICE_URL_VARIABLE = "DYEWORKS_SERVICE_URL";
    static constexpr const char* ADD_LEADERBOARD_SERVICE_PATH =
        "/Projects/Quennel/Services/RegisterLeaderboardService.php";
    static constexpr const char* GET_LEADERBOARDS_SERVICE_PATH = "/Projects/Quennel/Services/GetLeaderboardService.php";
    static constexpr const char* REGISTER_EXCEPTION_PATH = "/Projects/Quennel/Services/RegisterExceptionService.php";

    // Every request may take this long: a player waiting on a dead server
    // gets the connection alert instead of a spinner that never ends.
    static constexpr engine::HttpLimits REQUEST_LIMITS{.connectSeconds = 5, .totalSeconds = 15};

    static const std::map<int, ServiceCode> serviceCodesDict;

    static std::string SERVICE_BASE_URL();
    // False (and the setting unchanged) unless `url` is an http or https address.
    static bool SetServiceBaseUrl(const std::string& url);
    static std::string ADD_LEADERBOARD_SERVICE_URL();
    static std::string GET_LEADERBOARDS_SERVICE_URL();
    static std::string REGISTER_EXCEPTION_URL();

    // The service's address by its class name, or "" for a class not listed.
    static std::string GetUrlFromService(std::string_view serviceName);
    // NULL for any number not in the table.
    static ServiceCode GetEnumFromCode(int value);

    // `url` without trailing slashes when it is an http or https address with
    // a host and no spaces or control characters; nothing otherwise.
    static std::optional<std::string> CheckWebAddress(const std::string& url);
};

}  // namespace game
