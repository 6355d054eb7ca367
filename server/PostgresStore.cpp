/*
 * Keeps scores and error reports in PostgreSQL through a bounded pool of connections. The
 * constructor brings the schema up to date on a connection of its own; after that each call goes
 * through WithConnection, which borrows a pooled connection by way of a Lease, runs the work on it
 * and turns failures into StoreError. Connections are opened on demand, and Connect prepares the
 * statements that the calls later run by name. The pool's idle_ and open_ are shared between
 * threads and guarded by mutex_.
 */
#include "server/PostgresStore.h"

#include <pqxx/pqxx>

namespace server {

namespace {

// Any fixed number: it names the lock that keeps two servers starting at once
// from migrating the schema together.
constexpr long long MIGRATION_LOCK = 0x6479657773;
// A database marked with a higher number is refused at start. Migrate has a single step, for
// databases below 1, so raising this number calls for another step there.
constexpr int SCHEMA_VERSION = 1;

// There is no IF NOT EXISTS here, so a second run would fail; the version check in Migrate
// prevents that. The index on level and id has the same order as the all-time query, which can
// therefore read its first rows without sorting the table.
const char* const SCHEMA_V1 = R"sql(
CREATE TABLE leaderboard (
    id BIGSERIAL PRIMARY KEY,
    name TEXT NOT NULL,
    level INTEGER NOT NULL,
    device_id TEXT NOT NULL,
    date_stamp INTEGER NOT NULL,
    platform TEXT NOT NULL,
    version TEXT NOT NULL,
    received_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE INDEX leaderboard_by_day_level ON leaderboard (date_stamp, level DESC, id);
CREATE INDEX leaderboard_by_level ON leaderboard (level DESC, id);
CREATE TABLE exception_report (
    id BIGSERIAL PRIMARY KEY,
    condition TEXT NOT NULL,
    stack_trace TEXT NOT NULL,
    platform TEXT NOT NULL,
    received_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
)sql";

// Columns are read by position, so the order here must match the SELECT lists prepared in Connect.
std::vector<game::LeaderboardData> ReadRows(const pqxx::result& result) {
    std::vector<game::LeaderboardData> rows;
    rows.reserve(result.size());
    for (const auto& r : result) {
        game::LeaderboardData row;
        row.id = static_cast<int>(r[0].as<long long>());
        row.name = r[1].as<std::string>();
        row.level = r[2].as<int>();
        row.deviceId = r[3].as<std::string>();
        row.dateStamp = r[4].as<int>();
        row.platform = r[5].as<std::string>();
        row.version = r[6].as<std::string>();
        rows.push_back(std::move(row));
    }
    return rows;
}

void Migrate(pqxx::connection& c) {
    pqxx::work w(c);
    // This must come first: a second server waits here until the first one's transaction ends,
    // then reads version 1 and skips the schema step. PostgreSQL releases the lock by itself on
    // commit or rollback.
    w.exec_params("SELECT pg_advisory_xact_lock($1)", MIGRATION_LOCK);
    w.exec("CREATE TABLE IF NOT EXISTS dyeworks_schema (version INTEGER NOT NULL)");
    pqxx::result found = w.exec("SELECT version FROM dyeworks_schema");
    // A table without rows was created a moment ago, so it counts as version 0.
    int current = found.empty() ? 0 : found[0][0].as<int>();
    if (current > SCHEMA_VERSION) throw StoreError("the database was made by a newer server");
    if (current < 1) {
        // PostgreSQL runs CREATE TABLE inside the transaction, so if a later statement throws, w
        // is rolled back and no half-made schema stays behind.
        w.exec(SCHEMA_V1);
        // Clearing the table first keeps it at one row, which is what the read above relies on.
        w.exec("DELETE FROM dyeworks_schema");
        w.exec_params("INSERT INTO dyeworks_schema (version) VALUES ($1)", SCHEMA_VERSION);
    }
    w.commit();
}

}  // namespace

struct PostgresStore::Connection {
    explicit Connection(const std::string& address) : c(address) {}
    pqxx::connection c;
};

// A connection taken from the pool for one call. A connection that failed is
// dropped instead of returned, so the next call opens a fresh one.
class PostgresStore::Lease {
public:
    // Takes an idle connection if there is one, or opens a new one while the pool is below its
    // limit, and otherwise waits. With a limit of 2 and both connections lent out, idle_ is empty
    // and open_ is 2, so a third caller sleeps until a Lease ends.
    explicit Lease(PostgresStore& store) : store_(store) {
        std::unique_lock lock(store_.mutex_);
        store_.returned_.wait(lock, [&] { return !store_.idle_.empty() || store_.open_ < store_.maxConnections_; });
        if (!store_.idle_.empty()) {
            connection_ = std::move(store_.idle_.back());
            store_.idle_.pop_back();
            return;
        }
        // open_ counts idle, lent and still opening connections. The place is claimed before the
        // lock is released, so other threads can't exceed the limit while this one is connecting.
        ++store_.open_;
        lock.unlock();
        try {
            connection_ = store_.Connect();
        } catch (...) {
            // The destructor doesn't run for an object whose constructor threw, so the claimed
            // place has to be given back here or the pool would shrink for good.
            Forget();
            throw;
        }
    }
    // Whether the connection goes back to idle_ or is closed, one waiting thread can now go on: it
    // finds either an idle connection or a free place.
    ~Lease() {
        if (!connection_) return;
        std::lock_guard lock(store_.mutex_);
        if (healthy_ && connection_->c.is_open()) {
            store_.idle_.push_back(std::move(connection_));
        } else {
            connection_.reset();
            --store_.open_;
        }
        store_.returned_.notify_one();
    }
    pqxx::connection& operator*() { return connection_->c; }
    void MarkBroken() { healthy_ = false; }

private:
    void Forget() {
        std::lock_guard lock(store_.mutex_);
        --store_.open_;
        store_.returned_.notify_one();
    }
    PostgresStore& store_;
    std::unique_ptr<Connection> connection_;
    bool healthy_ = true;
};

// A count below 1 becomes 1, since with a limit of 0 the wait in Lease would never end. The
// migration has to finish before any pooled connection prepares statements that name the tables.
// The first handler passes Migrate's own StoreError on without adding the prefix.
PostgresStore::PostgresStore(const std::string& address, int connections)
    : address_(address), maxConnections_(static_cast<std::size_t>(connections < 1 ? 1 : connections)) {
    try {
        pqxx::connection c(address_);
        Migrate(c);
    } catch (const StoreError&) {
        throw;
    } catch (const std::exception& e) {
        // libpq's messages name the host and user but never the password.
        throw StoreError(std::string("PostgreSQL: ") + e.what());
    }
}

PostgresStore::~PostgresStore() = default;

// Prepared statements belong to one PostgreSQL session, so each new connection needs all of them.
// The names must match those given to exec_prepared below.
std::unique_ptr<PostgresStore::Connection> PostgresStore::Connect() {
    auto connection = std::make_unique<Connection>(address_);
    pqxx::connection* c = &connection->c;
    c->prepare("add_score",
               "INSERT INTO leaderboard (name, level, device_id, date_stamp, platform, version) "
               "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id");
    // Equal levels are ordered by id, so the row stored earlier comes first.
    c->prepare("best_since",
               "SELECT id, name, level, device_id, date_stamp, platform, version FROM leaderboard "
               "WHERE date_stamp >= $1 ORDER BY level DESC, id LIMIT $2");
    c->prepare("best_of_all_time",
               "SELECT id, name, level, device_id, date_stamp, platform, version FROM leaderboard "
               "ORDER BY level DESC, id LIMIT $1");
    c->prepare("add_report",
               "INSERT INTO exception_report (condition, stack_trace, platform) VALUES ($1, $2, $3) RETURNING id");
    return connection;
}

// The work's transaction is local to its callable, so it has ended before the Lease gives the
// connection back. A lost connection is marked first and then rethrown, so the Lease drops it;
// other errors, such as a failed statement, leave it in the pool. The return type is deduced, so
// this definition must stand above its callers.
template <class Work>
auto PostgresStore::WithConnection(Work&& work) {
    try {
        Lease lease(*this);
        try {
            return work(*lease);
        } catch (const pqxx::broken_connection&) {
            lease.MarkBroken();
            throw;
        }
    } catch (const std::exception& e) {
        throw StoreError(std::string("PostgreSQL: ") + e.what());
    }
}

std::int64_t PostgresStore::AddScore(const game::LeaderboardData& row) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work w(c);
        pqxx::result r = w.exec_prepared("add_score", row.name, row.level, row.deviceId, row.dateStamp,
                                         row.platform, row.version);
        w.commit();
        // The id comes from the RETURNING clause. The result owns its data and can still be read
        // after the commit.
        return static_cast<std::int64_t>(r[0][0].as<long long>());
    });
}

// Rows dated firstDay itself are included. The transaction only reads, so it may end without a
// commit.
std::vector<game::LeaderboardData> PostgresStore::BestSince(int firstDay, int limit) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction w(c);
        return ReadRows(w.exec_prepared("best_since", firstDay, limit));
    });
}

std::vector<game::LeaderboardData> PostgresStore::BestOfAllTime(int limit) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction w(c);
        return ReadRows(w.exec_prepared("best_of_all_time", limit));
    });
}

std::int64_t PostgresStore::AddReport(const game::ExceptionData& report) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work w(c);
        pqxx::result r = w.exec_prepared("add_report", report.condition, report.stackTrace, report.platform);
        w.commit();
        return static_cast<std::int64_t>(r[0][0].as<long long>());
    });
}

// Borrows from the same pool as the other calls, so it also waits when all connections are lent
// out. A failure to connect or to run the query comes back as false instead of an exception.
bool PostgresStore::Ping() {
    try {
        return WithConnection([](pqxx::connection& c) {
            pqxx::nontransaction w(c);
            return w.exec("SELECT 1").size() == 1;
        });
    } catch (const StoreError&) {
        return false;
    }
}

}  // namespace server
