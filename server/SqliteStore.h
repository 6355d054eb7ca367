#pragma once
// The embedded store: one SQLite file in WAL mode. One connection serves all
// threads under a lock; a commit is on disk (synchronous=FULL) before a post
// is acknowledged, so a killed server loses nothing it answered for.
#include <mutex>
#include <string>

#include "server/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStore : public Store {
public:
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int64_t AddScore(const game::LeaderboardData& row) override;
    std::vector<game::LeaderboardData> BestSince(int firstDay, int limit) override;
    std::vector<game::LeaderboardData> BestOfAllTime(int limit) override;
    std::int64_t AddReport(const game::ExceptionData& report) override;
    bool Ping() override;
    std::string Kind() const override { return "sqlite"; }

private:
    void Close();
    void Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    [[noreturn]] void Fail(const char* what);
    std::vector<game::LeaderboardData> ReadRows(sqlite3_stmt* statement);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* addScore_ = nullptr;
    sqlite3_stmt* bestSince_ = nullptr;
    sqlite3_stmt* bestOfAllTime_ = nullptr;
    sqlite3_stmt* addReport_ = nullptr;
    sqlite3_stmt* ping_ = nullptr;
};

}  // namespace server
