// Fuzzes what dyeworks-server reads from the network: the form reader, the
// records' decoding, the checks and the whole request handling on a store
// in memory. Every input must be answered; whatever is stored must pass the
// checks again and come back out as JSON with the same text.
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "server/Service.h"
#include "services/FormFields.h"

namespace {

class MemoryStore : public server::Store {
public:
    std::int64_t AddScore(const game::LeaderboardData& row) override {
        rows.push_back(row);
        rows.back().id = static_cast<int>(rows.size());
        return rows.back().id;
    }
    std::vector<game::LeaderboardData> BestSince(int, int limit) override { return Best(limit); }
    std::vector<game::LeaderboardData> BestOfAllTime(int limit) override { return Best(limit); }
    std::int64_t AddReport(const game::ExceptionData&) override { return ++reports; }
    bool Ping() override { return true; }
    std::string Kind() const override { return "memory"; }

    std::vector<game::LeaderboardData> Best(int limit) {
        return {rows.begin(), rows.begin() + std::min<std::size_t>(rows.size(), static_cast<std::size_t>(limit))};
    }
    std::vector<game::LeaderboardData> rows;
    std::int64_t reports = 0;
};

constexpr int TODAY = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);

    // The readers alone.
    if (auto form = game::ParseForm(body)) {
        if (auto row = game::LeaderboardData::FromForm(*form)) {
            auto again = game::LeaderboardData::FromForm(row->GetForm());
            if (!again || !(*again == *row)) std::abort();
        }
        game::ExceptionData::FromForm(*form);
    }

    // The whole request, with the path, method and headers picked by the first two bytes.
    static const char* const paths[] = {server::SCORE_PATH, server::REPORT_PATH, server::LIST_PATH,
                                        server::HEALTH_PATH, "/nothing"};
    static const char* const methods[] = {"POST", "GET", "HEAD", "PUT"};
    static const char* const types[] = {"application/x-www-form-urlencoded", "text/plain",
                                        "application/x-www-form-urlencoded; charset=utf-8", ""};
    MemoryStore store;
    server::ServiceConfig config;
    config.postsPerDevice = 0;
    server::Service service(store, config, server::Clock{[] { return std::int64_t{0}; }, [] { return TODAY; }});
    server::Request request;
    request.path = paths[data[0] % 5];
    request.method = methods[(data[0] / 5) % 4];
    request.contentType = types[data[1] % 4];
    if (data[1] & 0x10) request.contentEncoding = "gzip";
    if (!(data[1] & 0x20)) request.contentLength = body.size();
    request.remoteAddress = "127.0.0.1";
    request.body = body;
    server::Reply reply = service.Handle(request);
    if (reply.status < 200 || reply.status > 599) std::abort();

    for (const auto& row : store.rows) {
        game::LeaderboardData posted = row;
        posted.id = 0;
        if (server::CheckScore(posted, TODAY, config.limits)) std::abort();
        auto json = nlohmann::json::parse(server::RowJson(row));
        if (json.at("name") != row.name || json.at("deviceId") != row.deviceId) std::abort();
    }
    if (!store.rows.empty()) {
        auto listed = nlohmann::json::parse(service.Handle(server::Request{"GET", server::LIST_PATH, "1.2.3.4", "", "", {}, ""}).body);
        if (listed.at("data").size() != store.rows.size()) std::abort();
    }
    return 0;
}
