#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests that talk to the network:
// every connection gets one request read (head and Content-Length body) and
// one reply, written by the test's handler as raw bytes, so a test can also
// answer with a cut-off body, a wrong status or nothing at all.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class HeadlessPlatform;
}

namespace testsupport {

// Steps frames while a real reply is on its way, until `done` holds, for at
// most five real seconds. Network tests only: game timing is tested on the
// headless clock alone.
bool PumpUntil(platform::HeadlessPlatform& headless, const std::function<bool()>& done);

struct HttpExchange {
    std::string method;
    std::string path;
    std::string headers;
    std::string body;
};

class LoopbackHttpServer {
public:
    // Returns the raw reply; an empty reply closes the connection unanswered,
    // and HOLD keeps it open, silent, until the server is destroyed.
    static constexpr const char* HOLD = "\x01hold";
    using Handler = std::function<std::string(const HttpExchange&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "") const;
    // The requests answered so far, in arrival order.
    std::vector<HttpExchange> received() const;

    // A complete reply with that status and body.
    static std::string Reply(int status, const std::string& body,
                             const std::string& contentType = "text/plain");

private:
    void AcceptLoop();
    void Serve(int client);

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<HttpExchange> received_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace testsupport
