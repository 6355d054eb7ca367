/*
 * Picks the store implementation from the start of the database address and constructs it; any
 * other address ends in StoreError.
 */
#include "server/Store.h"

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace server {

std::unique_ptr<Store> OpenStore(const std::string& address, int connections) {
    const std::string sqlitePrefix = "sqlite:";
    // "sqlite:/tmp/a.db" leaves "/tmp/a.db" as the path; the connection count is not used here.
    if (address.rfind(sqlitePrefix, 0) == 0) {
        std::string path = address.substr(sqlitePrefix.size());
        if (path.empty()) throw StoreError("sqlite: needs a file path");
        return std::make_unique<SqliteStore>(path);
    }
    if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresStore>(address, connections);
    throw StoreError("unknown database address: use sqlite:PATH or postgresql://...");
}

}  // namespace server
