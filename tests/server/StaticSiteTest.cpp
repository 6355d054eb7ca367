// The browser build's files served beside the services: only what is inside
// the folder, with the types a browser insists on and validators it can
// revalidate with, over the wire as well as through the class.
#include "server/StaticSite.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "tests/server/ServerProcess.h"
#include "tests/server/TempDir.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given. The stream is a temporary that is closed at the end of the
// statement, so the text is on disk before the next line reads it. An existing file is replaced.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A site folder with a secret beside it, and links pointing in and out.
class SiteFixture : public ::testing::Test {
protected:
    // This is SetUp and not a constructor because ASSERT macros need a void function, and because
    // a fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        site = dir.path() / "site";
        Write(site / "index.html", "<!doctype html><title>Dyeworks</title>");
        Write(site / "dyeworks.js", "var Module;");
        // The length is given because the data starts with a NUL, at which a plain literal would
        // end.
        Write(site / "dyeworks.wasm", std::string("\0asm\1\0\0\0", 8));
        Write(site / "dyeworks.data", "packed");
        Write(site / "sw.js", "self.addEventListener('fetch', () => {});");
        Write(site / "fonts" / "Quicksand.ttf", "font");
        Write(site / ".hidden", "not for anyone");
        Write(dir.path() / "secret.txt", "SECRET-OUTSIDE");
        // Two links that differ only in where they lead: this one leaves the folder and must not
        // be served, while alias.js stays inside and must be.
        fs::create_symlink(dir.path() / "secret.txt", site / "out.txt");
        fs::create_symlink(site / "dyeworks.js", site / "alias.js");
        std::string error;
        auto opened = server::StaticSite::Open(site.string(), error);
        ASSERT_TRUE(opened) << error;
        // The site can be opened only once the folder has been filled, so it is held in an
        // optional and moved in here.
        files.emplace(std::move(*opened));
    }
    // Calls the class directly with a path that is already decoded. The two empty strings are
    // If-None-Match and If-Modified-Since, as if the browser had sent neither.
    server::Reply Get(const std::string& path, const std::string& method = "GET") {
        return files->Answer({method, path, "", ""});
    }
    // Returns an empty string for a missing header, so a check that the result is not empty also
    // proves that the header is there. Names are compared with their case.
    std::string Header(const server::Reply& reply, const std::string& name) {
        for (auto& [key, value] : reply.headers)
            if (key == name) return value;
        return "";
    }

    TempDir dir;
    fs::path site;
    std::optional<server::StaticSite> files;
};

TEST_F(SiteFixture, ServesTheFilesInsideWithTheirTypes) {
    struct Case {
        const char* path;
        const char* type;
        std::string body;
    };
    // The root gives index.html, a doubled slash counts as one, and a link inside the folder is
    // served under its own name. Extensions without a known type, here .data and .ttf, fall back
    // to application/octet-stream.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>Dyeworks</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>Dyeworks</title>"},
        {"/dyeworks.js", "text/javascript; charset=utf-8", "var Module;"},
        {"/dyeworks.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/dyeworks.data", "application/octet-stream", "packed"},
        {"/fonts/Quicksand.ttf", "application/octet-stream", "font"},
        {"/fonts//Quicksand.ttf", "application/octet-stream", "font"},
        {"/alias.js", "text/javascript; charset=utf-8", "var Module;"},
    };
    for (const Case& c : cases) {
        server::Reply reply = Get(c.path);
        EXPECT_EQ(reply.status, 200) << c.path;
        EXPECT_EQ(reply.contentType, c.type) << c.path;
        EXPECT_EQ(reply.body, c.body) << c.path;
        // no-cache lets the browser keep its copy but makes it ask again before using it, which is
        // what the ETag and Last-Modified are needed for.
        EXPECT_EQ(Header(reply, "Cache-Control"), "no-cache") << c.path;
        EXPECT_FALSE(Header(reply, "ETag").empty()) << c.path;
        EXPECT_FALSE(Header(reply, "Last-Modified").empty()) << c.path;
    }
    EXPECT_EQ(server::SiteContentType("a.css"), "text/css; charset=utf-8");
    EXPECT_EQ(server::SiteContentType("manifest.json"), "application/json");
    // The extension is matched without regard to case.
    EXPECT_EQ(server::SiteContentType("icon.PNG"), "image/png");
}

TEST_F(SiteFixture, NothingOutsideTheFolderNorHiddenIsServed) {
    struct Case {
        const char* path;
        int status;
    };
    // Paths that are wrong in themselves get 400: a parent step, a backslash or no leading slash.
    // Well-formed paths that lead to nothing servable get 404, so a hidden file looks the same as
    // a missing one.
    const Case cases[] = {
        {"/../secret.txt", 400},          // as decoded from /%2e%2e/secret.txt too
        {"/fonts/../../secret.txt", 400},
        {"/out.txt", 404},                // a link pointing out
        {"//secret.txt", 404},            // not a path from the file system's root
        {"/etc/passwd", 404},
        {"secret.txt", 400},
        {"/..\\secret.txt", 400},
        {"/.hidden", 404},
        {"/fonts", 404},                  // a folder without its own index
        {"/missing.js", 404},
    };
    for (const Case& c : cases) {
        server::Reply reply = Get(c.path);
        EXPECT_EQ(reply.status, c.status) << c.path;
        EXPECT_EQ(reply.body.find("SECRET"), std::string::npos) << c.path;
    }
    // Joining a std::filesystem path with an absolute one drops the left side. A request path
    // appended with its leading slash would therefore read the real file; the 404 shows that it is
    // looked up below the site folder.
    std::string absolute = (dir.path() / "secret.txt").string();
    EXPECT_EQ(Get(absolute).status, 404) << "an absolute path is read inside the folder";
}

TEST_F(SiteFixture, OnlyReadsAreAllowed) {
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        server::Reply reply = Get("/index.html", method);
        // The page exists, so the method alone is the reason for the refusal.
        EXPECT_EQ(reply.status, 405) << method;
        EXPECT_EQ(Header(reply, "Allow"), "GET, HEAD") << method;
    }
}

TEST_F(SiteFixture, ConditionalRequestsRevalidate) {
    server::Reply first = Get("/dyeworks.js");
    // The tag and date come from a real reply and not from fixed strings, since both depend on the
    // file just written.
    std::string tag = Header(first, "ETag");
    std::string modified = Header(first, "Last-Modified");
    struct Case {
        const char* what;
        std::string ifNoneMatch;
        std::string ifModifiedSince;
        int status;
    };
    // If-None-Match is compared weakly, may hold a list or a star, and decides alone when it is
    // present: another tag gives 200 even with a matching date. The date counts only without a
    // tag. The 1994 date is older than the test file, and an unreadable date is ignored instead of
    // refused.
    const Case cases[] = {
        {"the same tag", tag, "", 304},
        {"the tag, weak", "W/" + tag, "", 304},
        {"the tag in a list", "\"other\", " + tag, "", 304},
        {"any tag", "*", "", 304},
        {"another tag", "\"other\"", "", 200},
        {"a tag wins over the date", "\"other\"", modified, 200},
        {"not changed since", "", modified, 304},
        {"changed since", "", "Sun, 06 Nov 1994 08:49:37 GMT", 200},
        {"a date that is none", "", "yesterday", 200},
    };
    for (const Case& c : cases) {
        server::Reply reply = files->Answer({"GET", "/dyeworks.js", c.ifNoneMatch, c.ifModifiedSince});
        EXPECT_EQ(reply.status, c.status) << c.what;
        // The body is empty exactly when the answer is 304, and both answers carry the current
        // tag.
        EXPECT_EQ(reply.body.empty(), c.status == 304) << c.what;
        EXPECT_EQ(Header(reply, "ETag"), tag) << c.what;
    }
    // A new build of the file is a new tag.
    Write(site / "dyeworks.js", "var Module = {};");
    // The site is not opened again, so the answer has to reflect the file as it is now. The text
    // grew from 11 to 16 bytes, but the rewrite may fall within the same second as the first one,
    // so a tag made from whole seconds alone could stay the same.
    server::Reply rebuilt = files->Answer({"GET", "/dyeworks.js", tag, ""});
    EXPECT_EQ(rebuilt.status, 200);
    EXPECT_EQ(rebuilt.body, "var Module = {};");
    EXPECT_NE(Header(rebuilt, "ETag"), tag);
}

TEST(SiteDates, HttpDatesRoundTripAndOthersAreRefused) {
    EXPECT_EQ(server::HttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(server::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
    // This value is the last second of a UTC year, where a slip of one would change the day, month
    // and year together.
    EXPECT_EQ(server::ParseHttpDate(server::HttpDate(1798761599)), 1798761599);
    // Each string spoils one thing: nothing at all, no zone, an unknown month, text after the end,
    // an hour past 23. The parser has to use up the whole string and check the ranges.
    for (const char* bad : {"", "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Foo 1994 08:49:37 GMT",
                            "Sun, 06 Nov 1994 08:49:37 GMT trailing", "Sun, 06 Nov 1994 25:49:37 GMT"})
        EXPECT_FALSE(server::ParseHttpDate(bad)) << bad;
}

TEST(SiteOpen, AFolderThatIsNotThereIsRefused) {
    TempDir dir;
    Write(dir.path() / "file", "x");
    std::string error;
    EXPECT_FALSE(server::StaticSite::Open((dir.path() / "missing").string(), error));
    // The message has to name the folder, so that whoever started the server can see which path
    // was wrong.
    EXPECT_NE(error.find("missing"), std::string::npos);
    // The path exists here but is a regular file, so a check for existence alone would not be
    // enough.
    EXPECT_FALSE(server::StaticSite::Open((dir.path() / "file").string(), error));
}

// The whole server: the site on the services' origin, the services unchanged.
class SiteServerTest : public SiteFixture {
protected:
    void SetUp() override {
        // The base fills the folder first, because the server opens its web root while starting
        // and refuses one that is missing.
        SiteFixture::SetUp();
        server.emplace(std::vector<std::string>{"--db", "sqlite:" + dir.File("board.sqlite3"), "--web-root",
                                                site.string()});
        // A port of 0 means the server did not come up, as the last test in this file relies on.
        ASSERT_GT(server->port(), 0);
    }
    // Writes the request by hand so that the target reaches the server byte for byte; a client
    // library might tidy up or re-encode the dots and slashes being tested. Connection: close asks
    // the server to end the connection after the reply.
    std::string Raw(const std::string& target, const std::string& method = "GET") {
        return RawExchange(server->port(), method + " " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    }
    // Inside the class, server-> means this member while server::HEALTH_PATH still finds the
    // namespace, because a name before :: is looked up only among namespaces, types and templates.
    // As a member of the derived class it is destroyed before the base's temporary folder.
    std::optional<ServerProcess> server;
};

TEST_F(SiteServerTest, TraversalOnTheWireIsRefused) {
    for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/fonts/%2e%2e/%2e%2e/secret.txt",
                               "/out.txt", "//secret.txt", "/%2fsecret.txt"}) {
        std::string reply = Raw(target);
        // rfind with position 0 tests for a prefix. Any 4xx will do, since some targets are
        // refused as malformed and others as not found.
        EXPECT_EQ(reply.rfind("HTTP/1.1 4", 0), 0u) << target << ": " << reply.substr(0, 60);
        EXPECT_EQ(reply.find("SECRET"), std::string::npos) << target;
    }
    std::string absolute = (dir.path() / "secret.txt").string();
    EXPECT_EQ(Raw(absolute).find("SECRET"), std::string::npos);
}

TEST_F(SiteServerTest, ThePageAndTheServicesShareTheOrigin) {
    httplib::Client client("127.0.0.1", server->port());
    auto wasm = client.Get("/dyeworks.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->status, 200);
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    EXPECT_EQ(wasm->body, std::string("\0asm\1\0\0\0", 8));

    auto head = client.Head("/dyeworks.js");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    // HEAD reports the length that GET would send, the 11 bytes of the script, although its own
    // body is empty.
    EXPECT_EQ(head->get_header_value("Content-Length"), "11");

    // Sends the tag back as a browser would, which shows that both headers make it through the
    // HTTP layer and not only through the class.
    auto again = client.Get("/dyeworks.wasm", {{"If-None-Match", wasm->get_header_value("ETag")}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);

    auto health = client.Get(server::HEALTH_PATH);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Service replies must not be stored at all, unlike the site's files, which may be kept and
    // revalidated.
    EXPECT_EQ(health->get_header_value("Cache-Control"), "no-store");
    auto list = client.Get(server::LIST_PATH);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->get_header_value("Content-Type"), "application/json");
    // A service's path keeps its own methods; the site never answers for it.
    auto wrongMethod = client.Get(server::SCORE_PATH);
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405);
    EXPECT_EQ(wrongMethod->get_header_value("Allow"), "POST");
    auto posted = client.Post("/index.html", "a=b", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    // This path belongs to no service, so the post falls to the site, which only allows reads.
    EXPECT_EQ(posted->status, 405);
}

TEST(SiteServer, NoSiteUnlessAskedAndAMissingFolderStopsTheStart) {
    TempDir dir;
    Write(dir.path() / "index.html", "page");
    {
        // The block ends this server before the next one is started on the same database file.
        ServerProcess plain({"--db", "sqlite:" + dir.File("board.sqlite3")});
        ASSERT_GT(plain.port(), 0);
        httplib::Client client("127.0.0.1", plain.port());
        auto page = client.Get("/index.html");
        ASSERT_TRUE(page);
        // The page does exist in the folder next to the database, but without --web-root nothing
        // from it is served.
        EXPECT_EQ(page->status, 404);
    }
    ServerProcess missing({"--db", "sqlite:" + dir.File("board.sqlite3"), "--web-root", dir.File("nowhere")});
    EXPECT_EQ(missing.port(), 0);
    int status = missing.Stop(SIGTERM);
    // The status must show a normal exit with code 2. Had the process still been running and been
    // ended by the signal, WIFEXITED would be false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
}  // namespace servertest
