#pragma once
// redis-server on a free loopback port for as long as the object lives (no snapshots,
// no log on disk). Tests of the shared room directory start one each; they are skipped,
// saying so, only where redis-server is not installed (scripts/install-deps.sh brings it).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "net/server/RedisLink.h"

namespace nettest {

class RedisProcess {
public:
    static constexpr const char* kMissing = "redis-server is not installed (scripts/install-deps.sh installs it)";

    // The server's path, "" when there is none.
    static std::string Binary() {
        for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
            if (access(p, X_OK) == 0) return p;
        return "";
    }

    bool Start(std::string* error) {
        const std::string binary = Binary();
        if (binary.empty()) return *error = kMissing, false;
        // A port the system hands out is free for a moment; another process may take it
        // first, so a few tries.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = FreePort();
            pid_ = fork();
            if (pid_ == 0) {
                // Its start-up banner is not the test's output.
                const int quiet = open("/dev/null", O_WRONLY);
                dup2(quiet, 1);
                dup2(quiet, 2);
                const std::string port = std::to_string(port_);
                execl(binary.c_str(), binary.c_str(), "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
                      "--appendonly", "no", "--logfile", "", "--loglevel", "warning", static_cast<char*>(nullptr));
                _exit(127);
            }
            net::server::RedisLink link("127.0.0.1", port_, std::chrono::milliseconds(200));
            for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                 std::chrono::steady_clock::now() < until;) {
                if (link.Open() && link.Run({"PING"}).text == "PONG") return true;
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // the port was taken
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            Stop();
        }
        *error = "redis-server did not start";
        return false;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    ~RedisProcess() { Stop(); }
    int Port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

private:
    static int FreePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        close(fd);
        return ntohs(a.sin_port);
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace nettest
