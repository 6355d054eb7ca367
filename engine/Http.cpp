/*
 * Starts web requests, keeps them alive while they run and settles how each one ends. Get and
 * PostForm both go through Start, which checks the address, hands the request to the back end and
 * stores a shared pointer in the active list, so a caller may drop its own. Poll lets the back end
 * call Finish on ended requests, then removes the done ones from the list. Abort ends a request
 * without waiting for a Poll.
 */
#include "engine/Http.h"

#include <algorithm>
#include <cctype>

#include "engine/HttpBackend.h"
#include "engine/Statics.h"

namespace engine {
namespace {

struct Client {
    std::vector<std::shared_ptr<HttpRequest>> active;
};
Client& State() {
    static Client* client = new Client();  // outlives the statics that may abort
    return *client;
}
const bool kReset = Statics::Register([] { Http::AbortAll(); });

bool HasWebScheme(const std::string& url) {
    auto starts = [&](const char* p) {
        std::size_t n = std::char_traits<char>::length(p);
        if (url.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// May drop the last reference and so destroy the request, which is why Abort calls this as its
// final step.
void Forget(const HttpRequest* r) {
    auto& a = State().active;
    a.erase(std::remove_if(a.begin(), a.end(), [r](auto& p) { return p.get() == r; }), a.end());
}

}  // namespace

// The back end holds a plain pointer to the request, which must be cut before the memory goes.
HttpRequest::~HttpRequest() { HttpBackend::Release(*this); }

void HttpRequest::Abort() {
    if (done_) return;
    HttpBackend::Release(*this);
    error_ = "aborted";
    done_ = true;
    ok_ = false;
    Forget(this);
}

void HttpBackend::Finish(HttpRequest& r, long status, std::string text, std::string error) {
    if (r.done_) return;
    r.status_ = status;
    r.done_ = true;
    // The first error found stands: the back end's own, then the size, then the status. A plain
    // 404 becomes "HTTP 404" with an empty text, while status() still gives 404.
    if (error.empty() && text.size() > Http::MAX_REPLY_BYTES) error = "the reply is too large";
    if (error.empty() && (status < 200 || status >= 300)) error = "HTTP " + std::to_string(status);
    // Half a reply is no reply: nobody may read the part that came.
    r.ok_ = error.empty();
    r.text_ = r.ok_ ? std::move(text) : std::string();
    r.error_ = std::move(error);
}

std::string Http::UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // Two hex digits per byte: 0xC3 gives 12 and 3, so "%C3". The unsigned char keeps the
            // shift from going negative.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Http::EncodeForm(const HttpForm& form) {
    std::string out;
    for (auto& [k, v] : form) {
        if (!out.empty()) out += '&';
        out += UrlEncode(k) + "=" + UrlEncode(v);
    }
    return out;
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, HttpLimits limits) {
    return Start(url, nullptr, limits);
}

std::shared_ptr<HttpRequest> Http::PostForm(const std::string& url, const HttpForm& form, HttpLimits limits) {
    std::string body = EncodeForm(form);
    return Start(url, &body, limits);
}

// The result is never null: a request that could not start comes back already done, with its error
// set.
std::shared_ptr<HttpRequest> Http::Start(const std::string& url, const std::string* postData, HttpLimits limits) {
    auto request = std::make_shared<HttpRequest>();
    HttpRequest& r = *request;
    if (!HasWebScheme(url)) {
        r.error_ = "only http and https addresses can be fetched: " + url;
        r.done_ = true;
        return request;
    }
    if (postData) {
        // Copied before the back end starts, since it reads the body from the request and the
        // caller's string may be gone by then.
        r.postData_ = *postData;
        r.isPost_ = true;
    }
    if (!HttpBackend::Start(r, url, limits)) {
        if (r.error_.empty()) r.error_ = "the HTTP client could not start";
        r.done_ = true;
        return request;
    }
    State().active.push_back(request);
    return request;
}

void Http::Poll() {
    auto& state = State();
    if (state.active.empty()) return;
    HttpBackend::Poll();
    auto& a = state.active;
    a.erase(std::remove_if(a.begin(), a.end(), [](auto& p) { return p->done(); }), a.end());
}

std::size_t Http::Pending() { return State().active.size(); }

void Http::AbortAll() {
    // A copy, because Abort erases from the active list; it also keeps the requests alive through
    // the loop.
    auto active = State().active;
    for (auto& r : active) r->Abort();
}

}  // namespace engine
