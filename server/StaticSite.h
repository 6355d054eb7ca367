#pragma once
// The browser build's files, served from one folder beside the services so
// the page's own requests stay on one origin. Read-only: GET and HEAD, never
// a file outside the folder (a symbolic link pointing out is outside), never
// a dot file. Replies carry an ETag and Last-Modified with "no-cache", so the
// browser and the page's service worker keep their copies and ask again with
// a cheap conditional request.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "server/Service.h"

namespace server {

struct SiteRequest {
    std::string method;
    std::string path;  // already percent-decoded, without the query
    std::string ifNoneMatch;
    std::string ifModifiedSince;
};

class StaticSite {
public:
    // The site in `root`, or nothing with `error` set when it is not a folder.
    static std::optional<StaticSite> Open(const std::string& root, std::string& error);

    Reply Answer(const SiteRequest& request) const;

    const std::filesystem::path& root() const { return root_; }

    // Larger files are not ours to serve; nothing the page ships comes near.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;

private:
    explicit StaticSite(std::filesystem::path root) : root_(std::move(root)) {}
    // The file a request path names, when it is inside the folder.
    std::optional<std::filesystem::path> Resolve(const std::string& path, int& status) const;

    std::filesystem::path root_;  // canonical
};

// The content type the page's files are sent with, by their extension.
std::string SiteContentType(const std::filesystem::path& file);

// "Sun, 06 Nov 1994 08:49:37 GMT" and back; nothing for a text that is not one.
std::string HttpDate(long long unixSeconds);
std::optional<long long> ParseHttpDate(const std::string& text);

}  // namespace server
