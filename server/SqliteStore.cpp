/*
 * Keeps scores and error reports in one SQLite file over a single connection. The constructor
 * opens the file, sets the journal mode, creates the schema if needed and then prepares the
 * statements that later calls reuse. Since those statements and the connection are shared, each
 * call that uses them holds mutex_ from binding to the last read. Failures are thrown as
 * StoreError, except that Ping answers false.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

namespace server {

namespace {

// Bumped with every schema change; each step below upgrades from the one before.
constexpr int SCHEMA_VERSION = 1;

// AUTOINCREMENT keeps SQLite from giving a deleted row's id to a new one. received_at holds
// seconds since 1970.
const char* const SCHEMA_V1 = R"sql(
CREATE TABLE IF NOT EXISTS leaderboard (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    level INTEGER NOT NULL,
    device_id TEXT NOT NULL,
    date_stamp INTEGER NOT NULL,
    platform TEXT NOT NULL,
    version TEXT NOT NULL,
    received_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now'))
);
CREATE INDEX IF NOT EXISTS leaderboard_by_day_level ON leaderboard (date_stamp, level DESC, id);
CREATE INDEX IF NOT EXISTS leaderboard_by_level ON leaderboard (level DESC, id);
CREATE TABLE IF NOT EXISTS exception_report (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    condition TEXT NOT NULL,
    stack_trace TEXT NOT NULL,
    platform TEXT NOT NULL,
    received_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now'))
);
)sql";

// ReadRows takes the columns by position, so a change of order here needs the same change there.
const char* const COLUMNS = "id, name, level, device_id, date_stamp, platform, version";

// Asks for the text before its size, so that the size is that of the UTF-8 form. Copying by length
// keeps any zero bytes inside the text, and NULL becomes an empty string.
std::string Column(sqlite3_stmt* s, int i) {
    const unsigned char* text = sqlite3_column_text(s, i);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s, i)) : std::string();
}

// Resets a statement whichever way the caller leaves.
struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        // A reset alone keeps the bound values, so they are cleared separately.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the message, so the
        // text is copied before the handle is closed; a null handle means there was no memory for
        // one.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open the SQLite database: " + message);
    }
    try {
        // Another process on the same file (a second server, a backup) may
        // hold the lock for a moment: wait for it rather than fail the post.
        sqlite3_busy_timeout(db_, 5000);
        // In WAL mode readers in other processes don't block a writer, nor a writer them. With
        // synchronous=FULL each commit is synced to disk, so a stored score survives a power cut.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        sqlite3_stmt* version = Prepare("PRAGMA user_version");
        // A new file reports user_version 0 and so goes through the schema step below.
        int current = sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int(version, 0) : 0;
        sqlite3_finalize(version);
        if (current > SCHEMA_VERSION) throw StoreError("the database was made by a newer server");
        if (current < 1) {
            // Takes the write lock at once. The version was read before it, so two processes may
            // both have seen 0; the second waits here and then runs the script again, where IF NOT
            // EXISTS makes the repeat harmless. The version number is part of the same
            // transaction.
            Exec("BEGIN IMMEDIATE");
            Exec(SCHEMA_V1);
            Exec(("PRAGMA user_version=" + std::to_string(SCHEMA_VERSION)).c_str());
            Exec("COMMIT");
        }
        // Preparing looks up the tables, so these lines have to come after the schema step.
        addScore_ = Prepare(
            "INSERT INTO leaderboard (name, level, device_id, date_stamp, platform, version) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        bestSince_ = Prepare((std::string("SELECT ") + COLUMNS +
                              " FROM leaderboard WHERE date_stamp >= ?1 ORDER BY level DESC, id LIMIT ?2").c_str());
        bestOfAllTime_ = Prepare(
            (std::string("SELECT ") + COLUMNS + " FROM leaderboard ORDER BY level DESC, id LIMIT ?1").c_str());
        addReport_ = Prepare("INSERT INTO exception_report (condition, stack_trace, platform) VALUES (?1, ?2, ?3)");
        ping_ = Prepare("SELECT 1");
    } catch (...) {
        // The destructor won't run when the constructor throws, so the handle and the statements
        // prepared so far are released here.
        Close();
        throw;
    }
}

SqliteStore::~SqliteStore() { Close(); }

// Works on a half-built store too, since finalizing a null statement does nothing. Statements go
// first, because sqlite3_close refuses to close a connection that still has some.
void SqliteStore::Close() {
    for (sqlite3_stmt** s : {&addScore_, &bestSince_, &bestOfAllTime_, &addReport_, &ping_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

// The message is that of the latest failed call on the connection, so call this before any other
// SQLite call. It is copied into the exception before unwinding runs a Reset.
void SqliteStore::Fail(const char* what) {
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

void SqliteStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        // SQLite allocated the message, so it must be freed with sqlite3_free, after the copy is
        // made.
        sqlite3_free(message);
        throw StoreError("SQLite: " + text);
    }
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // The flag tells SQLite that the statement will be kept for a long time and reused.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        Fail("SQLite prepare");
    return statement;
}

// No transaction is opened, so SQLite commits the row by itself as the step completes.
std::int64_t SqliteStore::AddScore(const game::LeaderboardData& row) {
    std::lock_guard lock(mutex_);
    // Declared after the lock, so it is destroyed first: the statement is reset while the mutex is
    // still held.
    Reset reset{addScore_};
    // Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes SQLite
    // take its own copy of the text.
    sqlite3_bind_text(addScore_, 1, row.name.data(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(addScore_, 2, row.level);
    sqlite3_bind_text(addScore_, 3, row.deviceId.data(), static_cast<int>(row.deviceId.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(addScore_, 4, row.dateStamp);
    sqlite3_bind_text(addScore_, 5, row.platform.data(), static_cast<int>(row.platform.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(addScore_, 6, row.version.data(), static_cast<int>(row.version.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(addScore_) != SQLITE_DONE) Fail("SQLite insert");
    // This id belongs to the connection, not to the statement, so the mutex must still be held or
    // another thread's insert could change it.
    return sqlite3_last_insert_rowid(db_);
}

// Expects a bound statement and the caller's lock.
std::vector<game::LeaderboardData> SqliteStore::ReadRows(sqlite3_stmt* s) {
    std::vector<game::LeaderboardData> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        game::LeaderboardData row;
        row.id = static_cast<int>(sqlite3_column_int64(s, 0));
        row.name = Column(s, 1);
        row.level = sqlite3_column_int(s, 2);
        row.deviceId = Column(s, 3);
        row.dateStamp = sqlite3_column_int(s, 4);
        row.platform = Column(s, 5);
        row.version = Column(s, 6);
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error, such as a lock held too long, so the last code is checked;
    // otherwise a partial list would pass for a complete one.
    if (rc != SQLITE_DONE) Fail("SQLite query");
    return rows;
}

// Rows dated firstDay itself count, and equal levels come in order of id.
std::vector<game::LeaderboardData> SqliteStore::BestSince(int firstDay, int limit) {
    std::lock_guard lock(mutex_);
    Reset reset{bestSince_};
    sqlite3_bind_int(bestSince_, 1, firstDay);
    sqlite3_bind_int(bestSince_, 2, limit);
    return ReadRows(bestSince_);
}

std::vector<game::LeaderboardData> SqliteStore::BestOfAllTime(int limit) {
    std::lock_guard lock(mutex_);
    Reset reset{bestOfAllTime_};
    sqlite3_bind_int(bestOfAllTime_, 1, limit);
    return ReadRows(bestOfAllTime_);
}

std::int64_t SqliteStore::AddReport(const game::ExceptionData& report) {
    std::lock_guard lock(mutex_);
    Reset reset{addReport_};
    auto bind = [&](int i, const std::string& text) {
        sqlite3_bind_text(addReport_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    };
    bind(1, report.condition);
    bind(2, report.stackTrace);
    bind(3, report.platform);
    if (sqlite3_step(addReport_) != SQLITE_DONE) Fail("SQLite insert");
    return sqlite3_last_insert_rowid(db_);
}

// Shares the mutex with the other calls, so it waits for a running query or insert to finish.
bool SqliteStore::Ping() {
    std::lock_guard lock(mutex_);
    Reset reset{ping_};
    return sqlite3_step(ping_) == SQLITE_ROW;
}

}  // namespace server
