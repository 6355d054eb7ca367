#pragma once
// Where the server keeps scores and error reports. The service talks only to
// this interface; SQLite serves one machine, PostgreSQL several server
// processes sharing one database. Every method is safe to call from many
// request threads at once and throws StoreError when the database fails.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/ExceptionData.h"
#include "services/LeaderboardData.h"

namespace server {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;

    // Stores the row durably before returning; gives the row's new id.
    virtual std::int64_t AddScore(const game::LeaderboardData& row) = 0;
    // The highest levels posted on `firstDay` or later, highest first, then oldest id.
    virtual std::vector<game::LeaderboardData> BestSince(int firstDay, int limit) = 0;
    // The highest levels of all time, highest first, then oldest id.
    virtual std::vector<game::LeaderboardData> BestOfAllTime(int limit) = 0;
    virtual std::int64_t AddReport(const game::ExceptionData& report) = 0;
    // True when the database answers.
    virtual bool Ping() = 0;
    // "sqlite" or "postgresql": what the log may say about the database.
    virtual std::string Kind() const = 0;
};

// Opens "sqlite:PATH" or a "postgresql://" / "postgres://" address, creating
// or migrating the schema. `connections` bounds the PostgreSQL pool. Throws
// StoreError with a message that never repeats the address (it may hold a
// password).
std::unique_ptr<Store> OpenStore(const std::string& address, int connections);

}  // namespace server
