#include "engine/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

#include "engine/Statics.h"

namespace engine {
namespace {

struct Client {
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<HttpRequest>> active;
};
Client& State() {
    static Client* client = new Client();  // outlives the statics that may abort
    return *client;
}
const bool kReset = Statics::Register([] { Http::AbortAll(); });

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* text = static_cast<std::string*>(user);
    std::size_t n = size * count;
    if (text->size() + n > Http::MAX_REPLY_BYTES) return 0;  // stops the transfer
    text->append(data, n);
    return n;
}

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

}  // namespace

HttpRequest::~HttpRequest() {
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

void HttpRequest::Abort() {
    if (done_) return;
    auto& state = State();
    if (easy_ && state.multi) curl_multi_remove_handle(state.multi, static_cast<CURL*>(easy_));
    error_ = "aborted";
    done_ = true;
    ok_ = false;
    auto& a = state.active;
    a.erase(std::remove_if(a.begin(), a.end(), [this](auto& p) { return p.get() == this; }), a.end());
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

std::shared_ptr<HttpRequest> Http::Start(const std::string& url, const std::string* postData, HttpLimits limits) {
    auto request = std::make_shared<HttpRequest>();
    HttpRequest& r = *request;
    if (!HasWebScheme(url)) {
        r.error_ = "only http and https addresses can be fetched: " + url;
        r.done_ = true;
        return request;
    }
    auto& state = State();
    if (!state.multi) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        state.multi = curl_multi_init();
    }
    CURL* easy = curl_easy_init();
    if (!easy || !state.multi) {
        r.error_ = "the HTTP client could not start";
        r.done_ = true;
        return request;
    }
    r.easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    auto ms = [](float seconds) { return static_cast<long>(std::max(0.05f, seconds) * 1000); };
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(std::min(limits.connectSeconds, limits.totalSeconds)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(limits.totalSeconds));
    // Said outright, so no build default or environment can loosen it.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r.text_);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.curlError_);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
    if (postData) {
        r.postData_ = *postData;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.postData_.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.postData_.size()));
    }
    curl_multi_add_handle(state.multi, easy);
    state.active.push_back(request);
    return request;
}

void Http::Poll() {
    auto& state = State();
    if (!state.multi || state.active.empty()) return;
    int running = 0;
    curl_multi_perform(state.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(state.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        curl_multi_remove_handle(state.multi, msg->easy_handle);
        if (!r) continue;
        CURLcode code = msg->data.result;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r->status_);
        r->done_ = true;
        if (code != CURLE_OK) {
            // Half a reply is no reply: nobody may read the part that came.
            r->text_.clear();
            r->ok_ = false;
            r->error_ = code == CURLE_WRITE_ERROR ? "the reply is too large"
                                                  : (r->curlError_[0] ? r->curlError_ : curl_easy_strerror(code));
        } else if (r->status_ < 200 || r->status_ >= 300) {
            r->text_.clear();
            r->ok_ = false;
            r->error_ = "HTTP " + std::to_string(r->status_);
        } else {
            r->ok_ = true;
        }
        auto& a = state.active;
        a.erase(std::remove_if(a.begin(), a.end(), [r](auto& p) { return p.get() == r; }), a.end());
    }
}

std::size_t Http::Pending() { return State().active.size(); }

void Http::AbortAll() {
    auto active = State().active;
    for (auto& r : active) r->Abort();
}

}  // namespace engine
