#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/Http.h"
#include "tests/support/EngineTest.h"

using engine::Http;

namespace {

// A one-shot HTTP server on loopback: answers one request with a canned
// reply and keeps what it was sent.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 1);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string received() const {
        while (!served_) std::this_thread::yield();
        return request_;
    }

private:
    void Serve() {
        int client = accept(fd_, nullptr, nullptr);
        if (client >= 0) {
            char buf[4096];
            // Read the head, then as much body as Content-Length says.
            while (request_.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request_.append(buf, static_cast<std::size_t>(n));
            }
            std::size_t head = request_.find("\r\n\r\n");
            std::size_t cl = request_.find("Content-Length: ");
            if (head != std::string::npos && cl != std::string::npos) {
                std::size_t want = std::stoul(request_.substr(cl + 16));
                while (request_.size() < head + 4 + want) {
                    ssize_t n = recv(client, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    request_.append(buf, static_cast<std::size_t>(n));
                }
            }
            send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            close(client);
        }
        served_ = true;
    }
    std::string reply_;
    std::string request_;
    std::atomic<bool> served_{false};
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string Reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class HttpTest : public testsupport::EngineTest {
protected:
    // Frames until the request is done, for at most five real seconds.
    bool Finish(const std::shared_ptr<engine::HttpRequest>& r) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!r->done() && std::chrono::steady_clock::now() < deadline) {
            platform.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return r->done();
    }
};

TEST_F(HttpTest, GetCompletesOverFramesWithTheReply) {
    LoopbackServer server(Reply(200, "[{\"name\":\"Ada\"}]"));
    auto r = Http::Get(server.url("/scores"));
    EXPECT_FALSE(r->done()) << "a request completes in a later frame, not inside the call";
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->text(), "[{\"name\":\"Ada\"}]");
    EXPECT_EQ(server.received().rfind("GET /scores HTTP/1.1", 0), 0u);
}

TEST_F(HttpTest, PostSendsAnEncodedForm) {
    LoopbackServer server(Reply(200, "OK"));
    auto r = Http::PostForm(server.url("/register"), {{"name", "Zoë & Co"}, {"score", "42"}});
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->ok());
    std::string sent = server.received();
    EXPECT_NE(sent.find("POST /register"), std::string::npos);
    EXPECT_NE(sent.find("name=Zo%C3%AB+%26+Co&score=42"), std::string::npos) << sent;
}

TEST_F(HttpTest, FailuresCompleteWithAnError) {
    LoopbackServer server(Reply(404, "missing"));
    auto notFound = Http::Get(server.url("/nope"));
    ASSERT_TRUE(Finish(notFound));
    EXPECT_FALSE(notFound->ok());
    EXPECT_EQ(notFound->status(), 404);
    EXPECT_EQ(notFound->error(), "HTTP 404");

    auto refused = Http::Get("http://127.0.0.1:1/");
    ASSERT_TRUE(Finish(refused));
    EXPECT_FALSE(refused->ok());
    EXPECT_FALSE(refused->error().empty());

    auto file = Http::Get("file:///etc/passwd");
    EXPECT_TRUE(file->done()) << "other schemes are refused at once";
    EXPECT_FALSE(file->ok());
    EXPECT_TRUE(file->text().empty());
}

TEST_F(HttpTest, AbortCompletesAtOnce) {
    LoopbackServer server(Reply(200, "late"));
    auto r = Http::Get(server.url("/"));
    r->Abort();
    EXPECT_TRUE(r->done());
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(Http::Pending(), 0u);
}

}  // namespace
