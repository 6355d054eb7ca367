#pragma once
// Runs the real dyeworks-server binary on a loopback port it picks itself,
// for tests that need a whole process: restarts, kills, raw sockets.
#include <string>
#include <vector>

namespace servertest {

class ServerProcess {
public:
    // Starts `dyeworks-server --listen 127.0.0.1:0 --quiet ARGS...` and waits
    // until it says which port it took; port() is 0 when it did not start.
    explicit ServerProcess(std::vector<std::string> args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    // Sends `signal` and waits for the process to end; gives its wait status.
    int Stop(int signal);

private:
    int pid_ = -1;
    int port_ = 0;
};

// One raw exchange: sends `request` (which may be partial) and reads until
// the server closes or `timeoutMs` passes. Gives what the server sent.
std::string RawExchange(int port, const std::string& request, int timeoutMs = 10000);

// The PostgreSQL cluster the test script started, as a libpq URI, or empty.
std::string PostgresAddress();
// A fresh, empty database on that cluster; gives its URI.
std::string CreateDatabase(const std::string& adminAddress);
void DropDatabase(const std::string& adminAddress, const std::string& databaseAddress);

}  // namespace servertest
