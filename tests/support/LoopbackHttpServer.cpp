/*
 * Answers real socket connections on the loopback interface with whatever bytes the test's handler
 * returns. One thread accepts connections and hands each to a worker thread, which reads a
 * request, calls the handler, records the exchange and replies. The threads share `stopping_`,
 * which ends all their waits, and the list of exchanges, which the mutex guards. PumpUntil keeps
 * the game's frames running in the meantime.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/headless/HeadlessPlatform.h"

namespace testsupport {

bool PumpUntil(platform::HeadlessPlatform& headless, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        headless.StepFrame();
        // The sleep gives the socket threads real time to work; without it the loop would spin
        // through frames far faster than a reply can arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0, which lets the system pick a free one; getsockname below finds out which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 16);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, since the loop uses the listening socket at once.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: the acceptor is joined first because it adds to `workers_`, which must not
// grow while the workers are being joined. The listening socket closes once no thread can use it.
LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    acceptor_.join();
    for (auto& w : workers_) w.join();
    close(fd_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpExchange> LoopbackHttpServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::string LoopbackHttpServer::Reply(int status, const std::string& body, const std::string& contentType) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackHttpServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{fd_, POLLIN, 0};
        // The 10 ms timeout brings the loop back to `stopping_` regularly, where a blocking accept
        // could hold up the destructor.
        if (poll(&p, 1, 10) <= 0) continue;
        int client = accept(fd_, nullptr, nullptr);
        if (client < 0) continue;
        workers_.emplace_back([this, client] { Serve(client); });
    }
}

void LoopbackHttpServer::Serve(int client) {
    std::string raw;
    char buf[8192];
    auto readMore = [&] {
        // Gives up when the server stops, so a test never hangs on a silent client.
        while (!stopping_) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) return false;
            raw.append(buf, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    };
    while (raw.find("\r\n\r\n") == std::string::npos)
        if (!readMore()) break;
    std::size_t head = raw.find("\r\n\r\n");
    if (head == std::string::npos) {
        close(client);
        return;
    }
    HttpExchange exchange;
    exchange.headers = raw.substr(0, head);
    std::size_t sp1 = raw.find(' ');
    std::size_t sp2 = raw.find(' ', sp1 + 1);
    exchange.method = raw.substr(0, sp1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from
    // position 4.
    exchange.path = raw.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t want = 0;
    std::size_t cl = exchange.headers.find("Content-Length: ");
    if (cl != std::string::npos) want = std::stoul(exchange.headers.substr(cl + 16));
    // The 4 is the blank line's "\r\n\r\n": a head of 60 bytes and a length of 5 need 69 bytes in
    // all. If the client closes early, the handler gets the shorter body.
    while (raw.size() < head + 4 + want)
        if (!readMore()) break;
    exchange.body = raw.substr(head + 4);
    // Runs on this connection's worker thread and outside the lock, so handlers for several
    // connections can overlap.
    std::string reply = handler_(exchange);
    {
        // Recorded before the reply goes out, so a test that has seen the reply also finds the
        // request in received().
        std::lock_guard lock(mutex_);
        received_.push_back(exchange);
    }
    if (reply == HOLD) {
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } else if (!reply.empty()) {
        // MSG_NOSIGNAL makes a send to a client that has gone fail with an error instead of ending
        // the process with SIGPIPE.
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    close(client);
}

}  // namespace testsupport
