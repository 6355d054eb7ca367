// The HTTP client's back end in the wasm build: the browser's fetch through
// Emscripten's emscripten_fetch (an XMLHttpRequest underneath). The browser
// checks certificates and follows redirects itself; its time limit is the
// request's total one (it has no separate one for connecting).
//
// A fetch cannot be stopped safely: Emscripten's close (3.1.6) frees the
// fetch but leaves the browser's request running, and its reply is later
// written into the freed fetch. So a transfer whose request goes away stays,
// owned by no one, until its fetch ends (its time limit makes sure it does)
// and then frees itself. Only the transfer is ever given to the browser,
// never the request.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/HttpBackend.h"

namespace engine {
namespace {

struct FetchTransfer {
    HttpRequest* request = nullptr;  // null once the request let go of it
    std::string postData;            // the browser reads it when the fetch starts
    bool ended = false;
    long status = 0;
    std::string text;
    std::string error;
};

// Transfers that still have their request, in start order.
std::vector<FetchTransfer*>& Owned() {
    static auto* owned = new std::vector<FetchTransfer*>();
    return *owned;
}

void Disown(FetchTransfer* t) {
    auto& o = Owned();
    o.erase(std::remove(o.begin(), o.end(), t), o.end());
}

EM_JS(int, BrowserCanFetch, (), { return typeof XMLHttpRequest !== 'undefined'; });

// Called by the browser, between our frames, once a fetch ends either way.
void OnEnded(emscripten_fetch_t* fetch, bool succeeded) {
    auto* t = static_cast<FetchTransfer*>(fetch->userData);
    if (!t || t->ended) return;
    t->ended = true;
    t->status = fetch->status;
    if (succeeded) {
        if (fetch->numBytes > Http::MAX_REPLY_BYTES)
            t->error = "the reply is too large";
        else
            t->text.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    } else if (fetch->status == 0) {
        t->error = fetch->statusText[0] ? fetch->statusText : "no reply (no connection, refused or too slow)";
    }
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
    if (!t->request) delete t;
}

void OnSuccess(emscripten_fetch_t* fetch) { OnEnded(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { OnEnded(fetch, false); }

}  // namespace

bool HttpBackend::Start(HttpRequest& r, const std::string& url, HttpLimits limits) {
    if (!BrowserCanFetch()) {
        Finish(r, 0, {}, "no fetch here: this build has an HTTP client only in a browser");
        return false;
    }
    auto* t = new FetchTransfer();
    t->request = &r;
    t->postData = PostData(r);
    static const char* const FORM_HEADERS[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, IsPost(r) ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.05f, limits.totalSeconds) * 1000);
    attr.userData = t;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    if (IsPost(r)) {
        attr.requestHeaders = FORM_HEADERS;
        attr.requestData = t->postData.data();
        attr.requestDataSize = t->postData.size();
    }
    Owned().push_back(t);
    Transfer(r) = t;
    if (!emscripten_fetch(&attr, url.c_str())) {  // nothing started, nothing calls back
        Transfer(r) = nullptr;
        Disown(t);
        delete t;
        return false;
    }
    return true;
}

void HttpBackend::Poll() {
    // Finishing may start or drop requests, so walk a copy.
    std::vector<FetchTransfer*> owned = Owned();
    for (FetchTransfer* t : owned) {
        if (!t->ended || !t->request) continue;
        HttpRequest& r = *t->request;
        long status = t->status;
        std::string text = std::move(t->text), error = std::move(t->error);
        Release(r);
        Finish(r, status, std::move(text), std::move(error));
    }
}

void HttpBackend::Release(HttpRequest& r) {
    auto* t = static_cast<FetchTransfer*>(Transfer(r));
    if (!t) return;
    Transfer(r) = nullptr;
    Disown(t);
    t->request = nullptr;
    if (t->ended) delete t;  // else it frees itself when its fetch ends
}

}  // namespace engine
