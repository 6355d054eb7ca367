#pragma once
// Puts a Service on HTTP with cpp-httplib: a pool of worker threads, read and
// write time limits so a slow client cannot hold a worker for long, a cap on
// every body, and one log line per request. With a site, whatever is not a
// service's path is the site's.
#include <cstdio>
#include <memory>
#include <string>

#include "server/Service.h"

namespace httplib {
class Server;
}

namespace server {

class StaticSite;

struct FrontEndOptions {
    int threads = 8;
    int readTimeoutSeconds = 5;
    // Idle keep-alive connections each hold a worker, so they go early.
    int keepAliveSeconds = 2;
    FILE* log = stderr;  // null for no request log
};

class HttpFrontEnd {
public:
    // `site` may be null (no site), else it must outlive the front end.
    HttpFrontEnd(Service& service, FrontEndOptions options, const StaticSite* site = nullptr);
    ~HttpFrontEnd();

    // Binds to host:port (port 0 picks a free one); gives the port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when the server could not run.
    bool Run();
    // Safe from any thread.
    void Stop();

private:
    Service& service_;
    FrontEndOptions options_;
    const StaticSite* site_;
    std::unique_ptr<httplib::Server> http_;
};

// "1.2.3.4:80", "[::1]:80", "localhost:8479" → host and port; false if malformed.
bool SplitListenAddress(const std::string& text, std::string& host, int& port);

// A path as it may appear in a log line: printable ASCII only, bounded.
std::string LoggablePath(const std::string& path);

}  // namespace server
