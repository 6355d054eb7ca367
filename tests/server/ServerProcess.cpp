/*
 * Starts the server binary as a child with its standard output on a pipe, learns the port from
 * what it prints, and later signals and reaps it. pid_ is positive only while there is a child to
 * reap, and port_ stays 0 unless a port was read. Beside it stand a bare TCP exchange for requests
 * an HTTP client would not send, and helpers that create and drop PostgreSQL databases through the
 * admin address.
 */
#include "tests/server/ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <pqxx/pqxx>

namespace servertest {

ServerProcess::ServerProcess(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    // The binary's path lands at index 0, where it is both the file to run and argv[0]. Port 0
    // lets the system choose a free one.
    args.insert(args.begin(), {DYEWORKS_SERVER_BINARY, "--listen", "127.0.0.1:0", "--quiet"});
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // With the parent's write end open, a child that dies before printing would never show as end
    // of file, and the loop would run its full 30 seconds.
    close(out[1]);
    // The first line names the port: "dyeworks-server listening on 127.0.0.1:PORT with ...".
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[256];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    std::size_t at = line.find("127.0.0.1:");
    if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 10);
}

ServerProcess::~ServerProcess() { Stop(SIGTERM); }

int ServerProcess::Stop(int signal) {
    // Makes a second Stop harmless, and keeps kill from getting -1, which would address every
    // process it may signal.
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
    return status;
}

std::string RawExchange(int port, const std::string& request, int timeoutMs) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // If the server has already closed, this fails instead of raising SIGPIPE, and any reply
        // can still be read.
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return reply;
}

std::string PostgresAddress() {
    const char* address = std::getenv("DYEWORKS_TEST_POSTGRES");
    return address ? address : "";
}

namespace {

// The address with its database (the last path part, before any query) replaced.
std::string WithDatabase(const std::string& address, const std::string& database) {
    std::size_t query = address.find('?');
    std::string base = address.substr(0, query);
    std::string rest = query == std::string::npos ? "" : address.substr(query);
    std::size_t slash = base.rfind('/');
    if (slash == std::string::npos || slash < base.find("://") + 3) return base + "/" + database + rest;
    return base.substr(0, slash + 1) + database + rest;
}

}  // namespace

std::string CreateDatabase(const std::string& adminAddress) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart, the counter the calls within one run.
    std::string name = "dyeworks_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    pqxx::connection admin(adminAddress);
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block.
    pqxx::nontransaction w(admin);
    w.exec("DROP DATABASE IF EXISTS " + w.quote_name(name));
    w.exec("CREATE DATABASE " + w.quote_name(name));
    return WithDatabase(adminAddress, name);
}

void DropDatabase(const std::string& adminAddress, const std::string& databaseAddress) {
    std::string base = databaseAddress.substr(0, databaseAddress.find('?'));
    std::string name = base.substr(base.rfind('/') + 1);
    try {
        pqxx::connection admin(adminAddress);
        pqxx::nontransaction w(admin);
        // FORCE ends sessions still connected, which would otherwise block the drop.
        w.exec("DROP DATABASE IF EXISTS " + w.quote_name(name) + " WITH (FORCE)");
    } catch (const std::exception&) {
        // A leftover database dies with the throw-away cluster.
    }
}

}  // namespace servertest
