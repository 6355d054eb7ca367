#pragma once
// The three web services and the health check, apart from any HTTP library:
// a request comes in as method, path, headers of interest and body, and
// leaves as status, body and headers. The HTTP front end screens a request
// before reading its body and answers it after; tests and the fuzz target
// call Handle, which does both.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/RateLimiter.h"
#include "server/Store.h"
#include "server/Validation.h"

namespace server {

inline constexpr const char* SCORE_PATH = "/Projects/Quennel/Services/RegisterLeaderboardService.php";
inline constexpr const char* LIST_PATH = "/Projects/Quennel/Services/GetLeaderboardService.php";
inline constexpr const char* REPORT_PATH = "/Projects/Quennel/Services/RegisterExceptionService.php";
inline constexpr const char* HEALTH_PATH = "/health";

// The game reads any integer reply other than 1 and 9967 as a refused post:
// its controls come back so the player can change the name and try again,
// without the "check your internet connection" alert an HTTP error brings.
inline constexpr const char* SCORE_REFUSED_REPLY = "3";

struct Request {
    std::string method;
    std::string path;
    std::string remoteAddress;
    std::string contentType;
    std::string contentEncoding;
    // The declared body length, when the request declared one.
    std::optional<std::size_t> contentLength;
    std::string body;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    // Why a request was refused or failed, for the log line only.
    std::string note;
};

struct ServiceConfig {
    Limits limits;
    // Per minute, and also the largest burst; 0 turns a limit off.
    int postsPerAddress = 30;
    int postsPerDevice = 6;
    int listsPerAddress = 600;
    std::size_t maxScoreBody = 2048;
    std::size_t maxReportBody = 32768;
    // The list: the best rows of the last days, then the best of all time
    // that are not among them. The game drops rows older than a week first
    // and keeps 50, so the recent part is what it mostly shows.
    int recentDays = 7;
    int recentRows = 150;
    int allTimeRows = 50;
    // How long a built list is served before the database is asked again.
    // Posts through this process clear it at once; other processes' posts
    // show within this time. 0 asks every time.
    int listCacheMs = 1000;
};

struct Clock {
    std::function<std::int64_t()> monotonicMs;
    std::function<int()> today;  // days since 1970-01-01, UTC
    static Clock System();
};

class Service {
public:
    Service(Store& store, ServiceConfig config, Clock clock);

    // Refuses what the request line and headers alone condemn: unknown paths,
    // wrong methods, encoded or oversized bodies, floods from one address.
    std::optional<Reply> Screen(const Request& request);
    // Answers a request that passed Screen.
    Reply Answer(const Request& request);
    Reply Handle(const Request& request);

    const ServiceConfig& config() const { return config_; }

private:
    Reply PostScore(const Request& request);
    Reply ListScores();
    Reply PostReport(const Request& request);
    Reply Health();
    std::string BuildList();

    Store& store_;
    ServiceConfig config_;
    Clock clock_;
    RateLimiter postsByAddress_;
    RateLimiter postsByDevice_;
    RateLimiter listsByAddress_;

    std::mutex cacheMutex_;
    std::mutex buildMutex_;
    std::string cachedList_;
    std::int64_t cachedAtMs_ = 0;
    std::uint64_t generation_ = 0;  // bumped by every post through this process
    std::uint64_t cachedGeneration_ = ~0ull;
};

// The JSON object of one row, with the record's member names.
std::string RowJson(const game::LeaderboardData& row);

}  // namespace server
