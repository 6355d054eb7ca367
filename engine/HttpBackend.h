#pragma once
// What Http asks of the back end that carries its requests (libcurl natively,
// fetch in the browser). Only Http.cpp and the back ends include this.
#include <string>

#include "engine/Http.h"

namespace engine {

struct HttpBackend {
    // Starts carrying a request whose address was checked. On failure the
    // request is left untouched but for error_, and nothing is kept of it.
    static bool Start(HttpRequest& request, const std::string& url, HttpLimits limits);
    // Moves transfers on, calling Finish for each one that ended.
    static void Poll();
    // The request no longer wants its transfer (aborted or destroyed): after
    // this the back end never touches the request again.
    static void Release(HttpRequest& request);

    // For the back ends: ends a request with what came. An error, a status
    // other than 2xx or a reply over the size cap fails it, and a failed
    // request keeps no part of its reply.
    static void Finish(HttpRequest& request, long status, std::string text, std::string error);
    static const std::string& PostData(const HttpRequest& request) { return request.postData_; }
    static bool IsPost(const HttpRequest& request) { return request.isPost_; }
    static void*& Transfer(HttpRequest& request) { return request.transfer_; }
};

}  // namespace engine
