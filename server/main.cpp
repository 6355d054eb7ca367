// dyeworks-server: the leaderboard and error-report web services.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "server/HttpFrontEnd.h"
#include "server/Options.h"
#include "server/StaticSite.h"
#include "server/Store.h"

#ifndef DYEWORKS_VERSION
#define DYEWORKS_VERSION "0"
#endif

// Exits with 2 for bad options or a bad web root, and 1 when the store, the port or the running
// server fails.
int main(int argc, char** argv) {
    std::string error;
    auto options = server::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "dyeworks-server: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(server::HelpText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("dyeworks-server %s\n", DYEWORKS_VERSION);
        return 0;
    }

    std::optional<server::StaticSite> site;
    if (!options->webRoot.empty()) {
        site = server::StaticSite::Open(options->webRoot, error);
        if (!site) {
            std::fprintf(stderr, "dyeworks-server: %s\n", error.c_str());
            return 2;
        }
    }

    // Stop signals are taken by one thread that stops the server cleanly;
    // every other thread, the workers included, inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<server::Store> store;
    try {
        std::string database = options->database;
        if (database.empty()) {
            std::filesystem::path path = server::DefaultDatabasePath();
            std::error_code ec;
            // A failure here is not reported; whether the store opens below decides if the server
            // starts.
            std::filesystem::create_directories(path.parent_path(), ec);
            database = "sqlite:" + path.string();
        }
        store = server::OpenStore(database, options->frontEnd.threads);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dyeworks-server: %s\n", e.what());
        return 1;
    }

    server::Service service(*store, options->service, server::Clock::System());
    // Declared after the store, the site and the service, which it uses by reference or pointer,
    // so it is destroyed before them.
    server::HttpFrontEnd http(service, options->frontEnd, site ? &*site : nullptr);
    int port = http.Bind(options->host, options->port);
    if (port < 0) {
        std::fprintf(stderr, "dyeworks-server: cannot listen on %s:%d\n", options->host.c_str(), options->port);
        return 1;
    }
    // On standard output, so whoever started the server learns a picked port.
    std::printf("dyeworks-server listening on %s:%d with %s\n", options->host.c_str(), port, store->Kind().c_str());
    if (site) std::printf("serving the site in %s\n", site->root().c_str());
    // Output to a pipe is buffered, so without the flush a parent process could wait for the port
    // indefinitely.
    std::fflush(stdout);

    std::thread stopper([&] {
        int signal = 0;
        // sigwait needs the signals blocked, as done above. Stop is called from this ordinary
        // thread, free of the limits on signal handlers.
        sigwait(&stopSignals, &signal);
        http.Stop();
    });
    bool ran = http.Run();
    if (stopper.joinable()) {
        // Run also ends without a signal when the socket fails; wake the stopper.
        pthread_kill(stopper.native_handle(), SIGTERM);
        // The signal is blocked in that thread too, so it stays pending even if sigwait has not
        // been reached yet. Leaving without the join would terminate the process, as the thread
        // would still be joinable.
        stopper.join();
    }
    return ran ? 0 : 1;
}
