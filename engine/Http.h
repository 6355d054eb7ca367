#pragma once
// An asynchronous HTTP client: GET, and POST of a URL-encoded form. Requests
// run in the background and are polled once per frame by the world; a
// routine waits for one with a WaitUntil on `done()`.
// Only http and https addresses are fetched, replies are capped in size,
// every request has a time limit, and https certificates are always checked
// against the system's authorities: there is no way to switch that off.
// Two back ends carry the requests: libcurl (HttpCurl.cpp) natively and the
// browser's fetch (HttpFetch.cpp) in the wasm build; the build picks one.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpRequest {
public:
    ~HttpRequest();
    bool done() const { return done_; }
    // True when the whole reply arrived with a 2xx status. A reply cut off
    // before its announced length, a timeout or any other status is an error.
    bool ok() const { return ok_; }
    long status() const { return status_; }
    const std::string& text() const { return text_; }  // the reply body
    const std::string& error() const { return error_; }  // why it failed, if it did
    // Gives up on the request; it completes at once as failed.
    void Abort();

private:
    friend class Http;
    friend struct HttpBackend;
    void* transfer_ = nullptr;  // the back end's, while it carries the request
    std::string postData_;
    std::string text_;
    std::string error_;
    long status_ = 0;
    bool isPost_ = false;
    bool done_ = false;
    bool ok_ = false;
};

using HttpForm = std::vector<std::pair<std::string, std::string>>;

// How long a request may take: to get a connection, and in all.
struct HttpLimits {
    float connectSeconds = 5;
    float totalSeconds = 15;
};

class Http {
public:
    static constexpr std::size_t MAX_REPLY_BYTES = 4 * 1024 * 1024;

    static std::shared_ptr<HttpRequest> Get(const std::string& url, HttpLimits limits = {});
    static std::shared_ptr<HttpRequest> PostForm(const std::string& url, const HttpForm& form,
                                                 HttpLimits limits = {});
    static std::string UrlEncode(std::string_view text);
    static std::string EncodeForm(const HttpForm& form);

    // Moves every request on; the world calls it at the start of each frame.
    static void Poll();
    static std::size_t Pending();
    // Aborts every request (tests, shutdown).
    static void AbortAll();

private:
    static std::shared_ptr<HttpRequest> Start(const std::string& url, const std::string* postData, HttpLimits limits);
};

}  // namespace engine
