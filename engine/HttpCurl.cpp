// The HTTP client's native back end: libcurl's multi interface, moved on once
// a frame from Http::Poll.
#include <curl/curl.h>

#include <algorithm>

#include "engine/HttpBackend.h"

namespace engine {
namespace {

// Lives on the heap at a fixed address, because libcurl keeps pointers to `text` and `error` until
// the handle is cleaned up.
struct CurlTransfer {
    CURL* easy = nullptr;
    HttpRequest* request;
    std::string text;
    char error[CURL_ERROR_SIZE] = {};
};

// Set up on first use and shared by all transfers. It can be null if libcurl fails to start, which
// Start checks.
CURLM* Multi() {
    static CURLM* multi = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return curl_multi_init();
    }();
    return multi;
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* text = static_cast<std::string*>(user);
    std::size_t n = size * count;
    // Taking fewer bytes than offered makes libcurl end the transfer with CURLE_WRITE_ERROR, which
    // Poll turns into the size message. A reply of exactly the cap still passes.
    if (text->size() + n > Http::MAX_REPLY_BYTES) return 0;  // stops the transfer
    text->append(data, n);
    return n;
}

}  // namespace

bool HttpBackend::Start(HttpRequest& r, const std::string& url, HttpLimits limits) {
    CURLM* multi = Multi();
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy) return false;
    auto* t = new CurlTransfer{easy, &r, {}, {}};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited too, or a server could send the request on to another kind of address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The floor matters because libcurl reads a total timeout of 0 as no limit: 0 seconds becomes
    // 50 ms here, and 15 becomes 15000.
    auto ms = [](float seconds) { return static_cast<long>(std::max(0.05f, seconds) * 1000); };
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(std::min(limits.connectSeconds, limits.totalSeconds)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(limits.totalSeconds));
    // Said outright, so no build default or environment can loosen it.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->text);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    // Lets Poll find the transfer again from the bare handle in a message.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    if (IsPost(r)) {
        const std::string& body = PostData(r);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this body. It stays valid because it belongs to the request, whose
        // destructor releases the transfer before its strings go.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_multi_add_handle(multi, easy);
    Transfer(r) = t;
    return true;
}

void HttpBackend::Poll() {
    CURLM* multi = Multi();
    int running = 0;
    // Does what can be done now without waiting for the network, so the frame is not held up.
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CurlTransfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (code == CURLE_WRITE_ERROR)
            error = "the reply is too large";
        else if (code != CURLE_OK)
            error = t->error[0] ? t->error : curl_easy_strerror(code);
        HttpRequest& r = *t->request;
        // The text, status and error are taken out first, because Release deletes the transfer and
        // its handle, and the message does not outlive them.
        std::string text = std::move(t->text);
        Release(r);
        Finish(r, status, std::move(text), std::move(error));
    }
}

void HttpBackend::Release(HttpRequest& r) {
    auto* t = static_cast<CurlTransfer*>(Transfer(r));
    // Makes a second call harmless: Poll releases an ended transfer, and the request's destructor
    // later calls this again.
    if (!t) return;
    Transfer(r) = nullptr;
    // The handle must leave the multi handle before its cleanup, and the transfer goes last
    // because the handle points into its buffers.
    curl_multi_remove_handle(Multi(), t->easy);
    curl_easy_cleanup(t->easy);
    delete t;
}

}  // namespace engine
