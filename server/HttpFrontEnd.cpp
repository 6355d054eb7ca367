#include "server/HttpFrontEnd.h"

#include <httplib.h>

#include <chrono>
#include <optional>

#include "server/StaticSite.h"

namespace server {

namespace {

thread_local std::chrono::steady_clock::time_point requestStart;
thread_local bool requestStarted = false;
// Why the request was refused, for the log line; never sent to the client.
thread_local std::string requestNote;

const char* StatusText(int status) {
    switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 408: return "request timeout";
    case 413: return "body too large";
    case 414: return "address too long";
    case 415: return "unsupported body";
    case 416: return "bad range";
    case 431: return "headers too large";
    case 500: return "internal error";
    default: return "error";
    }
}

Request ToRequest(const httplib::Request& req) {
    Request request;
    request.method = req.method;
    request.path = req.path;
    request.remoteAddress = req.remote_addr;
    request.contentType = req.get_header_value("Content-Type");
    request.contentEncoding = req.get_header_value("Content-Encoding");
    if (req.has_header("Content-Length")) {
        // httplib has already refused a length it cannot read; a huge one
        // saturates and is refused by the body limit.
        std::string text = req.get_header_value("Content-Length");
        std::size_t length = 0;
        for (char c : text) {
            if (c < '0' || c > '9') break;
            length = length > (SIZE_MAX - 9) / 10 ? SIZE_MAX : length * 10 + static_cast<std::size_t>(c - '0');
        }
        request.contentLength = length;
    }
    return request;
}

void Send(const Reply& reply, httplib::Response& res) {
    res.status = reply.status;
    for (auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
    res.set_header("X-Content-Type-Options", "nosniff");
    // The services' answers are never kept; the site's files say how they are.
    if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
    requestNote = reply.note;
    if (reply.status != 304) res.set_content(reply.body, reply.contentType.c_str());
}

}  // namespace

std::string LoggablePath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (out.size() >= 200) {
            out += "...";
            break;
        }
        if (c >= 0x21 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool SplitListenAddress(const std::string& text, std::string& host, int& port) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    }
    std::string digits = text.substr(colon + 1);
    if (digits.size() > 5) return false;
    port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + (c - '0');
    }
    return port <= 65535;
}

HttpFrontEnd::HttpFrontEnd(Service& service, FrontEndOptions options, const StaticSite* site)
    : service_(service), options_(options), site_(site), http_(std::make_unique<httplib::Server>()) {
    auto& http = *http_;
    int threads = options_.threads < 1 ? 1 : options_.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http.set_read_timeout(options_.readTimeoutSeconds, 0);
    http.set_write_timeout(options_.readTimeoutSeconds, 0);
    http.set_keep_alive_timeout(options_.keepAliveSeconds);
    http.set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this the body
    // waits for the client's delayed acknowledgement, some 40 ms.
    http.set_tcp_nodelay(true);
    // No service takes more than this; larger bodies are refused before reading.
    const auto& config = service_.config();
    http.set_payload_max_length(std::max(config.maxScoreBody, config.maxReportBody));

    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        requestStart = std::chrono::steady_clock::now();
        requestStarted = true;
        if (auto refused = service_.Screen(ToRequest(req))) {
            // The services refuse only paths that are none of theirs with 404.
            if (site_ && refused->status == 404) {
                SiteRequest file{req.method, req.path, req.get_header_value("If-None-Match"),
                                 req.get_header_value("If-Modified-Since")};
                Send(site_->Answer(file), res);
                return httplib::Server::HandlerResponse::Handled;
            }
            Send(*refused, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        Request request = ToRequest(req);
        request.body = req.body;
        Send(service_.Answer(request), res);
    };
    // Screen has already matched the path and method exactly; these patterns
    // only hand the request on.
    http.Post(".*", answer);
    http.Get(".*", answer);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib's own refusals (a bad request line, a body over the limit)
        // arrive here with their status set and no body.
        if (res.body.empty()) res.set_content(std::string(StatusText(res.status)) + "\n", "text/plain");
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("internal error\n", "text/plain");
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (!options_.log) return;
        std::string line = LoggablePath(req.method) + " " + LoggablePath(req.path) + " " + std::to_string(res.status);
        if (requestStarted) {
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, " %.2f ms", ms);
            line += buffer;
        }
        requestStarted = false;
        if (!requestNote.empty()) line += " (" + requestNote + ")";
        requestNote.clear();
        line += "\n";
        std::fwrite(line.data(), 1, line.size(), options_.log);
        std::fflush(options_.log);
    });
}

HttpFrontEnd::~HttpFrontEnd() = default;

int HttpFrontEnd::Bind(const std::string& host, int port) {
    if (port == 0) return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, port) ? port : -1;
}

bool HttpFrontEnd::Run() { return http_->listen_after_bind(); }

void HttpFrontEnd::Stop() { http_->stop(); }

}  // namespace server
