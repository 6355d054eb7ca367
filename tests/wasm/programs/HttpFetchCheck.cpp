// The HTTP client's fetch back end, tried under node against the loopback
// server tests/wasm/http_check_server.py (its port is the one argument) with
// the stand-in XMLHttpRequest of tests/wasm/node_xhr.js. Replies come in
// between frames, so everything runs on Emscripten's main loop.
//
// Two requests are let go of while their fetch is still out (one aborted,
// one dropped by its owner). The client is built into this program under
// AddressSanitizer, which stops it if a late reply touches freed memory.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Http.h"

namespace {

using engine::Http;
using engine::HttpRequest;

constexpr double LATE_REPLIES_MS = 2600;  // the server's slow page takes 2 s
constexpr double GIVE_UP_MS = 15000;

struct Check {
    std::string base;
    double startedAt = 0;
    std::shared_ptr<HttpRequest> text, post, missing, timedOut, big, dropped;
    std::weak_ptr<HttpRequest> droppedWatch;
    int passed = 0, failed = 0;

    void Expect(bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
        ++(ok ? passed : failed);
    }

    void Start() {
        startedAt = emscripten_get_now();
        text = Http::Get(base + "/text");
        post = Http::PostForm(base + "/echo", {{"name", "Ann Lee"}, {"colour", "\xc3\xa9"}});
        missing = Http::Get(base + "/missing");
        timedOut = Http::Get(base + "/slow", {0.5f, 0.5f});
        big = Http::Get(base + "/big");

        auto aborted = Http::Get(base + "/slow");
        aborted->Abort();
        Expect(aborted->done() && !aborted->ok() && aborted->error() == "aborted", "an abort ends the request at once");
        aborted.reset();  // freed now; its fetch is still out
        dropped = Http::Get(base + "/slow");
        droppedWatch = dropped;
        dropped.reset();  // the owner goes away without a word
        Expect(Http::Pending() == 6, "six requests out (the aborted one is not)");
    }

    bool Finished() const {
        return text->done() && post->done() && missing->done() && timedOut->done() && big->done() &&
               Http::Pending() == 0 && emscripten_get_now() - startedAt > LATE_REPLIES_MS;
    }

    void Judge() {
        Expect(text->ok() && text->status() == 200 && text->text() == "hello", "a GET brings its reply");
        Expect(post->ok() && post->text() == "name=Ann+Lee&colour=%C3%A9|application/x-www-form-urlencoded",
               "a POST sends its form encoded (" + post->text() + ")");
        Expect(!missing->ok() && missing->status() == 404 && missing->error() == "HTTP 404" && missing->text().empty(),
               "a 404 fails and keeps no body (" + missing->error() + ")");
        Expect(!timedOut->ok() && !timedOut->error().empty() && timedOut->text().empty(),
               "a slow page runs into the time limit (" + timedOut->error() + ")");
        Expect(!big->ok() && big->error() == "the reply is too large" && big->text().empty(),
               "a reply over the cap fails (" + big->error() + ")");
        Expect(droppedWatch.expired(), "a request its owner dropped is freed once it ended");
    }
};

Check* check = nullptr;

void Frame() {
    Http::Poll();
    bool late = emscripten_get_now() - check->startedAt > GIVE_UP_MS;
    if (!check->Finished() && !late) return;
    if (late) check->Expect(false, "every request ends within the time given");
    check->Judge();
    std::printf("http: %d passed, %d failed\n", check->passed, check->failed);
    std::fflush(stdout);
    emscripten_cancel_main_loop();
    std::exit(check->failed == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dyeworks_http_check PORT\n");
        return 2;
    }
    check = new Check();
    check->base = std::string("http://127.0.0.1:") + argv[1];
    check->Start();
    emscripten_set_main_loop(Frame, 0, 1);
}
