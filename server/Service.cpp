/*
 * Turns a request into a reply in two stages: Screen judges path, method, headers and the
 * per-address limits without looking at the body, and Answer passes the rest to the score, report,
 * list or health method. Posted forms are parsed and checked before they are stored. The list is
 * merged from two queries and cached, and a stored score raises generation_, which makes the
 * cached list stale. Where both cache locks are held, buildMutex_ is taken before cacheMutex_.
 */
#include "server/Service.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <set>

#include "services/FormFields.h"

namespace server {

namespace {

using Json = nlohmann::ordered_json;

// Each inner pair starts with a string, so the JSON library builds an object from the list, and
// ordered_json keeps the members in the order written here.
Json RowObject(const game::LeaderboardData& row) {
    return Json{{"id", row.id},         {"name", row.name},         {"level", row.level},
                {"deviceId", row.deviceId}, {"dateStamp", row.dateStamp}, {"platform", row.platform},
                {"version", row.version}};
}

std::string Dump(const Json& json) {
    // Stored text is checked UTF-8; replace is only a guard against a row
    // written to the database by something else.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Reply Error(int status, std::string message) {
    Reply reply;
    reply.status = status;
    // Copied before the next line moves the message away.
    reply.note = message;
    reply.body = std::move(message) + "\n";
    return reply;
}

// The status stays 200, because the game tells a refusal by the body; the reason travels in a
// header and in the log note.
Reply Refused(std::string reason) {
    Reply reply;
    reply.body = std::string(SCORE_REFUSED_REPLY);
    reply.headers.emplace_back("X-Refused", reason);
    reply.note = "refused: " + reason;
    return reply;
}

// Meant for use right after Allow has returned false, with the same limiter, key and time, so that
// the wait is worked out from the bucket that ran dry.
Reply TooMany(RateLimiter& limiter, const std::string& key, std::int64_t nowMs, const char* what) {
    Reply reply = Error(429, std::string("too many requests from this ") + what);
    reply.headers.emplace_back("Retry-After", std::to_string(limiter.RetryAfterSeconds(key, nowMs)));
    return reply;
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: passing std::tolower a negative char, as bytes above
    // 127 can be, is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Parameters, case and spaces don't count: "Application/X-WWW-Form-Urlencoded; charset=UTF-8" is
// accepted. Without a semicolon, find returns npos and the whole text is compared.
bool IsFormType(const std::string& contentType) {
    std::string type = Lower(contentType.substr(0, contentType.find(';')));
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    return type == "application/x-www-form-urlencoded";
}

}  // namespace

// Limits and cache ages use the steady clock, which a change of the system time doesn't move. The
// day comes from the system clock: 1700000000 seconds / 86400 gives day 19675.
Clock Clock::System() {
    return Clock{
        [] {
            return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                 .count());
        },
        [] {
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
            return static_cast<int>(seconds / 86400);
        },
    };
}

std::string RowJson(const game::LeaderboardData& row) { return Dump(RowObject(row)); }

// Only a reference to the store is kept, so the store must outlive the service.
Service::Service(Store& store, ServiceConfig config, Clock clock)
    : store_(store),
      config_(config),
      clock_(std::move(clock)),
      postsByAddress_(config.postsPerAddress),
      postsByDevice_(config.postsPerDevice),
      listsByAddress_(config.listsPerAddress) {}

// The limiters come last, so a request refused for its path, method, type or declared size costs
// its address no token.
std::optional<Reply> Service::Screen(const Request& request) {
    bool isPost = request.path == SCORE_PATH || request.path == REPORT_PATH;
    bool isGet = request.path == LIST_PATH || request.path == HEALTH_PATH;
    if (!isPost && !isGet) return Error(404, "no such service");
    if (isPost && request.method != "POST") {
        Reply reply = Error(405, "use POST");
        reply.headers.emplace_back("Allow", "POST");
        return reply;
    }
    if (isGet && request.method != "GET" && request.method != "HEAD") {
        Reply reply = Error(405, "use GET");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }
    if (!request.contentEncoding.empty() && Lower(request.contentEncoding) != "identity")
        return Error(415, "compressed bodies are not accepted");
    std::size_t maxBody = request.path == SCORE_PATH ? config_.maxScoreBody
                          : request.path == REPORT_PATH ? config_.maxReportBody
                                                        : 0;
    // Paths without a form allow 0 bytes. A request that declares no length passes here, and the
    // post methods measure its body later.
    if (request.contentLength && *request.contentLength > maxBody) return Error(413, "body too large");
    if (isPost && !IsFormType(request.contentType)) return Error(415, "send an application/x-www-form-urlencoded form");

    std::int64_t now = clock_.monotonicMs();
    if (isPost && !postsByAddress_.Allow(request.remoteAddress, now))
        return TooMany(postsByAddress_, request.remoteAddress, now, "address");
    if (request.path == LIST_PATH && !listsByAddress_.Allow(request.remoteAddress, now))
        return TooMany(listsByAddress_, request.remoteAddress, now, "address");
    return std::nullopt;
}

// Relies on Screen having passed: a path that matches none of the three falls through to the
// health check. When the database fails, the client gets a general text and the details go only
// into the note.
Reply Service::Answer(const Request& request) {
    try {
        if (request.path == SCORE_PATH) return PostScore(request);
        if (request.path == REPORT_PATH) return PostReport(request);
        if (request.path == LIST_PATH) return ListScores();
        return Health();
    } catch (const StoreError& e) {
        Reply reply = Error(503, "database unavailable");
        reply.note = std::string("database: ") + e.what();
        return reply;
    }
}

Reply Service::Handle(const Request& request) {
    if (auto refused = Screen(request)) return *refused;
    return Answer(request);
}

Reply Service::PostScore(const Request& request) {
    // A chunked body has no declared length; it is measured once read.
    if (request.body.size() > config_.maxScoreBody) return Error(413, "body too large");
    std::string error;
    auto form = game::ParseForm(request.body, &error);
    if (!form) return Error(400, error);
    auto row = game::LeaderboardData::FromForm(*form, &error);
    if (!row) return Error(400, error);
    // Checked ahead of the device limit, so a player whose score is refused can try again without
    // having spent a device token.
    if (auto reason = CheckScore(*row, clock_.today(), config_.limits)) return Refused(*reason);
    std::int64_t now = clock_.monotonicMs();
    if (!postsByDevice_.Allow(row->deviceId, now)) return TooMany(postsByDevice_, row->deviceId, now, "device");

    row->id = static_cast<int>(store_.AddScore(*row));
    {
        std::lock_guard lock(cacheMutex_);
        // Raised only after the row is stored. If it were raised earlier, a list built in between
        // could lack the row and still count as current.
        ++generation_;
    }
    Reply reply;
    reply.contentType = "application/json";
    reply.body = RowJson(*row);
    return reply;
}

Reply Service::PostReport(const Request& request) {
    if (request.body.size() > config_.maxReportBody) return Error(413, "body too large");
    std::string error;
    auto form = game::ParseForm(request.body, &error);
    if (!form) return Error(400, error);
    auto report = game::ExceptionData::FromForm(*form, &error);
    if (!report) return Error(400, error);
    // Unlike a refused score, a refused report is answered with status 400.
    if (auto reason = CheckReport(*report, config_.limits)) return Error(400, *reason);
    store_.AddReport(*report);
    Reply reply;
    reply.body = std::string("1");
    return reply;
}

// On day 19675 with recentDays 7, the first query starts at day 19668. The second adds the
// all-time best whose ids aren't listed yet, since insert reports false for a known id. With the
// default sizes the list holds at most 150 + 50 rows, the recent ones first.
std::string Service::BuildList() {
    int firstDay = clock_.today() - config_.recentDays;
    std::vector<game::LeaderboardData> rows = store_.BestSince(firstDay, config_.recentRows);
    std::set<int> listed;
    for (auto& row : rows) listed.insert(row.id);
    for (auto& row : store_.BestOfAllTime(config_.allTimeRows))
        if (listed.insert(row.id).second) rows.push_back(std::move(row));
    Json data = Json::array();
    for (auto& row : rows) data.push_back(RowObject(row));
    return Dump(Json{{"data", std::move(data)}});
}

Reply Service::ListScores() {
    Reply reply;
    reply.contentType = "application/json";
    // Call only with cacheMutex_ held. cachedGeneration_ starts at the largest value while
    // generation_ starts at 0, so nothing counts as fresh before the first build.
    auto fresh = [&](std::int64_t now) {
        return cachedGeneration_ == generation_ && now - cachedAtMs_ < config_.listCacheMs;
    };
    {
        std::lock_guard lock(cacheMutex_);
        if (fresh(clock_.monotonicMs())) {
            reply.body = cachedList_;
            return reply;
        }
    }
    // One thread rebuilds while the others wait for its result instead of
    // all asking the database at once.
    std::lock_guard build(buildMutex_);
    std::uint64_t generation;
    {
        std::lock_guard lock(cacheMutex_);
        // Checked again because a thread that waited for buildMutex_ usually finds the list its
        // predecessor has just stored.
        if (fresh(clock_.monotonicMs())) {
            reply.body = cachedList_;
            return reply;
        }
        // Noted before the queries run: a score stored during the build raises generation_ past
        // this value, so the new list is already stale and the next request rebuilds it.
        generation = generation_;
    }
    // The age counts from before the queries, so time spent building is part of it. If BuildList
    // throws, the old cache fields stay as they were.
    std::int64_t startedMs = clock_.monotonicMs();
    reply.body = BuildList();
    std::lock_guard lock(cacheMutex_);
    cachedList_ = reply.body;
    cachedAtMs_ = startedMs;
    cachedGeneration_ = generation;
    return reply;
}

Reply Service::Health() {
    if (!store_.Ping()) return Error(503, "database unavailable");
    Reply reply;
    reply.contentType = "application/json";
    reply.body = Dump(Json{{"status", "ok"}, {"database", store_.Kind()}});
    return reply;
}

}  // namespace server
