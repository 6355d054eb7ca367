/*
 * Runs the HTTP client against servers on the loopback address and checks how requests end. A test
 * gives a LoopbackHttpServer its reply, starts a request and, unless the request ends at once, has
 * Finish step platform frames until it is done; only then are the outcome, error and text read.
 * The failure tests hold to one rule: a request that did not succeed has an error and no text. The
 * TLS test uses an openssl child process as its server.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/Http.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackHttpServer.h"

using engine::Http;
using testsupport::HttpExchange;
using testsupport::LoopbackHttpServer;

namespace {

// The lambda keeps its own copy of the reply, so the handler stays valid after this function
// returns.
LoopbackHttpServer::Handler Always(std::string reply) {
    return [reply](const HttpExchange&) { return reply; };
}

class HttpTest : public testsupport::EngineTest {
protected:
    // Frames have to be stepped for a request to complete, so waiting without them would not do.
    // False means that the pump gave up first.
    bool Finish(const std::shared_ptr<engine::HttpRequest>& r) {
        return testsupport::PumpUntil(platform, [&] { return r->done(); });
    }
};

TEST_F(HttpTest, GetCompletesOverFramesWithTheReply) {
    LoopbackHttpServer server(Always(LoopbackHttpServer::Reply(200, "[{\"name\":\"Ada\"}]")));
    auto r = Http::Get(server.url("/scores"));
    EXPECT_FALSE(r->done()) << "a request completes in a later frame, not inside the call";
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->text(), "[{\"name\":\"Ada\"}]");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].method, "GET");
    EXPECT_EQ(server.received()[0].path, "/scores");
}

TEST_F(HttpTest, PostSendsAnEncodedForm) {
    LoopbackHttpServer server(Always(LoopbackHttpServer::Reply(200, "OK")));
    auto r = Http::PostForm(server.url("/register"), {{"name", "Zoë & Co"}, {"score", "42"}});
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->ok());
    // Kept in a local so that the reference taken below stays valid while the fields are checked.
    auto all = server.received();
    ASSERT_EQ(all.size(), 1u);
    const HttpExchange& sent = all[0];
    EXPECT_EQ(sent.method, "POST");
    // The ë is two UTF-8 bytes, C3 AB, each escaped on its own. The space becomes a plus, and the
    // ampersand in the value becomes %26 so that it does not read as the separator between fields.
    EXPECT_EQ(sent.body, "name=Zo%C3%AB+%26+Co&score=42");
    EXPECT_NE(sent.headers.find("application/x-www-form-urlencoded"), std::string::npos) << sent.headers;
}

// Every way a reply can go wrong ends the request with an error and no text.
TEST_F(HttpTest, FailuresCompleteWithAnErrorAndNoText) {
    struct Case {
        const char* what;
        std::string reply;
        const char* error;  // a fragment of the error, or null for any
    };
    // The cut-off reply promises 100 bytes and sends 9 before closing. The last one is a single
    // byte over the cap, the smallest size that must be refused. A 302 counts as a failure here,
    // like the 404 and 500.
    const Case cases[] = {
        {"not found", LoopbackHttpServer::Reply(404, "missing"), "HTTP 404"},
        {"server error", LoopbackHttpServer::Reply(500, "1"), "HTTP 500"},
        {"not a success", LoopbackHttpServer::Reply(302, "1"), nullptr},
        {"cut off before its length",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"data\":[", nullptr},
        {"closed unanswered", "", nullptr},
        {"larger than the cap",
         LoopbackHttpServer::Reply(200, std::string(Http::MAX_REPLY_BYTES + 1, 'x')), "too large"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(Always(c.reply));
        auto r = Http::Get(server.url("/"));
        ASSERT_TRUE(Finish(r)) << c.what;
        EXPECT_FALSE(r->ok()) << c.what;
        EXPECT_FALSE(r->error().empty()) << c.what;
        if (c.error) {
            EXPECT_NE(r->error().find(c.error), std::string::npos) << c.what << ": " << r->error();
        }
        EXPECT_TRUE(r->text().empty()) << c.what;
    }

    // Expects nothing to listen on port 1, so the connection itself fails and no reply exists.
    auto refused = Http::Get("http://127.0.0.1:1/");
    ASSERT_TRUE(Finish(refused));
    EXPECT_FALSE(refused->ok());
    EXPECT_FALSE(refused->error().empty());

    auto file = Http::Get("file:///etc/passwd");
    EXPECT_TRUE(file->done()) << "other schemes are refused at once";
    EXPECT_FALSE(file->ok());
    EXPECT_TRUE(file->text().empty());
}

TEST_F(HttpTest, ASilentServerRunsIntoTheTimeLimit) {
    LoopbackHttpServer server(Always(LoopbackHttpServer::HOLD));
    auto r = Http::Get(server.url("/slow"), {.connectSeconds = 0.2f, .totalSeconds = 0.3f});
    ASSERT_TRUE(Finish(r)) << "the limit ends the request well before the five-second guard";
    EXPECT_FALSE(r->ok());
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    EXPECT_EQ(Http::Pending(), 0u);
}

TEST_F(HttpTest, AbortCompletesAtOnce) {
    LoopbackHttpServer server(Always(LoopbackHttpServer::Reply(200, "late")));
    auto r = Http::Get(server.url("/"));
    // No frame is stepped between the abort and the checks, so the request must be done, and gone
    // from the pending count, when Abort returns.
    r->Abort();
    EXPECT_TRUE(r->done());
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(Http::Pending(), 0u);
}

// A real TLS server with a certificate nobody vouches for: the request must
// fail on the certificate, where a client that skipped the check would read
// the page.
TEST_F(HttpTest, HttpsRefusesACertificateNoAuthoritySigned) {
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    std::filesystem::path dir = std::filesystem::path(dataDir) / "tls";
    std::filesystem::create_directories(dir);
    std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                       "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                       " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);

    // A free port: taken by a throwaway server, then handed to openssl.
    int port;
    {
        // The probe's scope ends before the fork, so the port is released by the time openssl
        // binds it.
        LoopbackHttpServer probe(Always(""));
        port = probe.port();
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A successful execlp does not return. If it fails, _exit ends the child at once, so it
        // neither carries on with the test run nor runs the parent's exit handlers.
        execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", std::to_string(port).c_str(), "-cert",
               cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
    std::shared_ptr<engine::HttpRequest> r;
    // s_server takes a moment to listen; a refused connection means not yet.
    for (int attempt = 0; attempt < 100; ++attempt) {
        r = Http::Get(url, {.connectSeconds = 1, .totalSeconds = 2});
        ASSERT_TRUE(Finish(r));
        // The fragment leaves out the first letter to match both "Connect" and "connect". An error
        // without it, such as one about the certificate, means the server was reached and ends the
        // retries.
        if (r->error().find("onnect") == std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child is stopped and reaped before the outcome is checked, so a failing expectation does
    // not leave it running.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(r->ok());
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_TRUE(r->text().empty());
}

}  // namespace
