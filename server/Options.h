#pragma once
// The command line of dyeworks-server.
#include <optional>
#include <string>
#include <vector>

#include "server/HttpFrontEnd.h"
#include "server/Service.h"

namespace server {

inline constexpr const char* DEFAULT_LISTEN = "127.0.0.1:8479";

struct Options {
    std::string host = "127.0.0.1";
    int port = 8479;
    std::string database;  // empty: the SQLite file in the default data folder
    std::string webRoot;   // empty: no site, the services alone
    FrontEndOptions frontEnd;
    ServiceConfig service;
    bool help = false;
    bool version = false;
};

// The options, or nothing with `error` saying which argument is wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string HelpText();

// $XDG_DATA_HOME/dyeworks-server/leaderboard.sqlite3, or under
// ~/.local/share when XDG_DATA_HOME is unset.
std::string DefaultDatabasePath();

}  // namespace server
