// Every test in this program, and every game it starts as a child process,
// talks to loopback only: the connectivity check and the web services point
// at a closed port unless a test sets its own server. Without this a game
// screen built by any test would ping the public address. The benches are
// linked with it too.
#include <cstdlib>

namespace {
const bool kSandboxed = [] {
    setenv("DYEWORKS_PING_URL", "http://127.0.0.1:9/", 1);
    setenv("DYEWORKS_SERVICE_URL", "http://127.0.0.1:9", 1);
    return true;
}();
}  // namespace
