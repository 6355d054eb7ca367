/*
 * Turns the command line into an Options value, and supplies the help text and the default
 * database path. ParseOptions walks the arguments once from left to right; two small lambdas fetch
 * an option's value and check its range, and the first bad argument ends the walk with a message
 * in error. Options not named keep the defaults of their structs, and a repeated option overwrites
 * its earlier value.
 */
#include "server/Options.h"

#include <cstdlib>

#include "services/FormFields.h"

namespace server {

namespace {

// Writes to into only when the text parses and lies within both bounds, which are themselves
// allowed, so a refused value leaves the default untouched.
bool ReadCount(const std::string& text, int lowest, int highest, int& into) {
    auto value = game::ParseFormInt(text);
    if (!value || *value < lowest || *value > highest) return false;
    into = *value;
    return true;
}

}  // namespace

// The defaults quoted here are typed by hand, not read from the structs, so a changed default in
// Options or ServiceConfig needs the same change in this text.
std::string HelpText() {
    return "Usage: dyeworks-server [options]\n"
           "Serves the Dyeworks leaderboard and error reports over HTTP.\n"
           "\n"
           "  --listen ADDR:PORT     where to listen (default 127.0.0.1:8479; port 0 picks one)\n"
           "  --db sqlite:PATH       store in one SQLite file (default: the data folder's\n"
           "                         dyeworks-server/leaderboard.sqlite3)\n"
           "  --db postgresql://...  store in PostgreSQL, shared by several servers\n"
           "  --web-root DIR         also serve the browser build's files from DIR, on the\n"
           "                         services' own origin (default: no site)\n"
           "  --threads N            worker threads, also the PostgreSQL connections (default 8)\n"
           "  --read-timeout S       seconds a client may take to send a request (default 5)\n"
           "  --post-limit N         posts per minute per address (default 30, 0 = no limit)\n"
           "  --device-limit N       scores per minute per device (default 6, 0 = no limit)\n"
           "  --list-limit N         list requests per minute per address (default 600, 0 = no limit)\n"
           "  --list-cache-ms N      serve a built list this long (default 1000, 0 = never cache)\n"
           "  --quiet                no request log\n"
           "  --version              print the version\n"
           "  --help                 print this help\n"
           "\n"
           "Each request is logged on standard error as method, path, status and time.\n";
}

std::string DefaultDatabasePath() {
    std::string base;
    // A variable that is set but empty counts as unset; otherwise the path would start at the root
    // folder. With HOME=/home/u and no XDG_DATA_HOME the result is
    // /home/u/.local/share/dyeworks-server/leaderboard.sqlite3.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        // With neither variable the path is relative to the directory the process was started in.
        base = std::string(".");
    }
    return base + "/dyeworks-server/leaderboard.sqlite3";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i on to the value, so the loop's own ++i then steps past it. In "--threads 4" at
        // index 0, i becomes 1 here and the next option is read at index 2. The reference arg
        // still names the option, because args itself does not change.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // Leaves error set on both ways of failing, so a caller only has to return nothing.
        auto count = [&](int lowest, int highest, int& into) {
            const std::string* text = value();
            if (!text) return false;
            if (!ReadCount(*text, lowest, highest, into)) {
                error = arg + " takes a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
                return false;
            }
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this flag, so a wrong argument later in the line still makes
            // the whole parse fail.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--quiet") {
            options.frontEnd.log = nullptr;
        } else if (arg == "--listen") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            if (!SplitListenAddress(*text, options.host, options.port)) {
                error = "--listen takes ADDR:PORT, for example 127.0.0.1:8479";
                return std::nullopt;
            }
        } else if (arg == "--db") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            options.database = *text;
        } else if (arg == "--web-root") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            // An empty webRoot means that no site is served, so an empty value is refused here
            // rather than silently turning the option off.
            if (text->empty()) {
                error = "--web-root takes a folder";
                return std::nullopt;
            }
            options.webRoot = *text;
        } else if (arg == "--threads") {
            if (!count(1, 256, options.frontEnd.threads)) return std::nullopt;
        } else if (arg == "--read-timeout") {
            if (!count(1, 300, options.frontEnd.readTimeoutSeconds)) return std::nullopt;
        } else if (arg == "--post-limit") {
            if (!count(0, 1000000, options.service.postsPerAddress)) return std::nullopt;
        } else if (arg == "--device-limit") {
            if (!count(0, 1000000, options.service.postsPerDevice)) return std::nullopt;
        } else if (arg == "--list-limit") {
            if (!count(0, 1000000, options.service.listsPerAddress)) return std::nullopt;
        } else if (arg == "--list-cache-ms") {
            // The upper bound is one hour in milliseconds. At 0 the age test in
            // Service::ListScores can never hold, so each list is built anew.
            if (!count(0, 3600000, options.service.listCacheMs)) return std::nullopt;
        } else {
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace server
