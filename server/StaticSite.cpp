/*
 * Turns a request for a site path into a reply carrying one file, a 304 or an error. Opening the
 * site fixes a canonical root; each answer then resolves the path against it, stats the resulting
 * file, builds the validators from that stat and weighs the request's conditions before reading
 * any content. Nothing is remembered between requests, so a file changed on disk is noticed by the
 * next one.
 */
#include "server/StaticSite.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace server {

namespace fs = std::filesystem;

namespace {

Reply Status(int status, const char* message) {
    Reply reply;
    reply.status = status;
    reply.body = std::string(message) + "\n";
    reply.note = message;
    return reply;
}

// The validator changes whenever the file is rewritten: its size and its
// modification time to the nanosecond.
std::string EntityTag(const struct stat& info) {
    char buffer[64];
    // The quotes belong to the tag and take part in the comparison. Three hex fields of up to 16
    // digits, two dashes, two quotes and the terminator need at most 53 bytes. A 255-byte file
    // modified at second 16 exactly gives "10-0-ff".
    std::snprintf(buffer, sizeof buffer, "\"%llx-%lx-%llx\"", static_cast<unsigned long long>(info.st_mtim.tv_sec),
                  static_cast<long>(info.st_mtim.tv_nsec), static_cast<unsigned long long>(info.st_size));
    return buffer;
}

std::string Trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// If-None-Match holds "*" or a comma-separated list of tags, weak or strong;
// for a GET both compare by their opaque part.
bool TagMatches(const std::string& header, const std::string& tag) {
    std::size_t at = 0;
    // The bound includes size() so that an empty header or a trailing comma yields one last empty
    // item, which matches nothing because a tag starts with a quote.
    while (at <= header.size()) {
        std::size_t comma = header.find(',', at);
        std::string item = Trim(header.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (item == "*") return true;
        if (item.rfind("W/", 0) == 0) item = item.substr(2);
        if (item == tag) return true;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return false;
}

}  // namespace

std::string SiteContentType(const fs::path& file) {
    std::string ext = file.extension().string();
    // Lowercased so that "LOGO.PNG" finds ".png". The unsigned char parameter matters: tolower is
    // undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Type {
        const char* ext;
        const char* type;
    };
    static const Type types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const Type& t : types)
        if (ext == t.ext) return t.type;
    // Fonts and the packed data file are read by the game's own code, never
    // shown by the browser; so is anything else.
    return "application/octet-stream";
}

std::string HttpDate(long long unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // Fills the local tm; plain gmtime returns shared storage that another thread could overwrite.
    gmtime_r(&t, &tm);
    // Fixed English names: the format is the protocol's, not the locale's.
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday], tm.tm_mday,
                  months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::optional<long long> ParseHttpDate(const std::string& text) {
    static const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char day[4] = {}, month[4] = {}, zone[4] = {};
    int mday = 0, year = 0, hour = 0, minute = 0, second = 0;
    int read = 0;
    // %n stores how many characters were consumed but is not counted among the 8 conversions.
    // Comparing it with the text's size refuses anything after the zone. An empty text converts
    // nothing and so gives no date.
    if (std::sscanf(text.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d %3s%n", day, &mday, month, &year, &hour,
                    &minute, &second, zone, &read) != 8 ||
        static_cast<std::size_t>(read) != text.size() || std::string(zone) != "GMT")
        return std::nullopt;
    const char* found = std::strstr(months, month);
    // The offset must be a multiple of 3: "Feb" is found at 3 and becomes month 1, while "anF" is
    // found at 1 and is refused. Second 60 admits a leap second, which timegm carries into the
    // next minute.
    if (!found || (found - months) % 3 != 0 || mday < 1 || mday > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = static_cast<int>((found - months) / 3);
    tm.tm_mday = mday;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<long long>(timegm(&tm));
}

std::optional<StaticSite> StaticSite::Open(const std::string& root, std::string& error) {
    std::error_code ec;
    // The root has to be canonical because Resolve compares it, component by component, with
    // canonical file paths.
    fs::path canonical = fs::canonical(root, ec);
    if (ec || !fs::is_directory(canonical, ec)) {
        error = "the web root " + root + " is not a folder";
        return std::nullopt;
    }
    return StaticSite(canonical);
}

std::optional<fs::path> StaticSite::Resolve(const std::string& path, int& status) const {
    // Every refusal below is a 404 unless the path itself is malformed, so a dot file answers just
    // like a missing one.
    status = 404;
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
        path.find('\\') != std::string::npos) {
        status = 400;
        return std::nullopt;
    }
    // Built part by part: appending "/etc" to a path would replace it whole.
    fs::path file = root_;
    std::size_t at = 1;
    // For "/js/app.js" the parts are "js" and "app.js". Empty parts are skipped, so "/js//app.js"
    // names the same file and "/" stays at the root folder.
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (part == "..") {
            status = 400;
            return std::nullopt;
        }
        if (!part.empty() && part.front() == '.') return std::nullopt;
        if (!part.empty()) file /= part;
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    std::error_code ec;
    // A folder stands for its index page and is never listed; without that page canonical fails
    // and the answer is 404.
    if (fs::is_directory(file, ec)) file /= "index.html";
    fs::path real = fs::canonical(file, ec);
    if (ec) return std::nullopt;
    // Links are followed, but only to what is inside the folder.
    auto [rootEnd, realAt] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    // The file is inside only when every root component was matched. With root /srv/site, the path
    // /srv/site2/a differs at the third component, where a plain string prefix test would let it
    // through.
    if (rootEnd != root_.end()) return std::nullopt;
    if (!fs::is_regular_file(real, ec)) return std::nullopt;
    return real;
}

Reply StaticSite::Answer(const SiteRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        Reply reply = Status(405, "the site is read-only");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }
    int status = 404;
    auto file = Resolve(request.path, status);
    if (!file) return Status(status, status == 400 ? "bad path" : "not found");
    struct stat info {};
    if (stat(file->c_str(), &info) != 0) return Status(404, "not found");
    // Checked before reading, since the whole file is loaded into memory. A file of exactly the
    // limit is still served.
    if (static_cast<std::uintmax_t>(info.st_size) > MAX_FILE_BYTES) return Status(404, "file too large to serve");

    Reply reply;
    // These headers are set before the 304 decision so that a 304 carries them too.
    std::string tag = EntityTag(info);
    reply.headers.emplace_back("ETag", tag);
    reply.headers.emplace_back("Last-Modified", HttpDate(info.st_mtim.tv_sec));
    // Kept, but asked about each time: a new build shows on the next load.
    reply.headers.emplace_back("Cache-Control", "no-cache");
    reply.contentType = SiteContentType(*file);

    bool notModified = false;
    // When a tag list is sent the date is ignored, even if no tag matches. Dates have whole
    // seconds only: two writes within one second share a Last-Modified but differ in the tag's
    // nanoseconds.
    if (!request.ifNoneMatch.empty()) {
        notModified = TagMatches(request.ifNoneMatch, tag);
    } else if (auto since = ParseHttpDate(request.ifModifiedSince)) {
        notModified = info.st_mtim.tv_sec <= *since;
    }
    if (notModified) {
        reply.status = 304;
        return reply;
    }
    // A HEAD is answered as a GET; the front end sends its headers only.
    std::ifstream in(*file, std::ios::binary);
    reply.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return Status(500, "cannot read the file");
    return reply;
}

}  // namespace server
