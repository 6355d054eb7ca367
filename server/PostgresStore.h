#pragma once
// The shared store for deployments with several server processes behind a
// load balancer: the processes keep no state of their own and all read and
// write one PostgreSQL database. Each process holds a small pool of
// connections with the statements prepared on each.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

namespace server {

class PostgresStore : public Store {
public:
    PostgresStore(const std::string& address, int connections);
    ~PostgresStore() override;

    std::int64_t AddScore(const game::LeaderboardData& row) override;
    std::vector<game::LeaderboardData> BestSince(int firstDay, int limit) override;
    std::vector<game::LeaderboardData> BestOfAllTime(int limit) override;
    std::int64_t AddReport(const game::ExceptionData& report) override;
    bool Ping() override;
    std::string Kind() const override { return "postgresql"; }

private:
    class Lease;
    struct Connection;  // a pqxx connection, kept out of this header
    std::unique_ptr<Connection> Connect();
    template <class Work>
    auto WithConnection(Work&& work);

    std::string address_;
    std::size_t maxConnections_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
};

}  // namespace server
