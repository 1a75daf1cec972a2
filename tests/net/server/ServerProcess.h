#pragma once
// sauria-server as a child process, started with the given flags; its output (stdout
// and stderr) is collected line by line. Start waits for the line saying where it
// listens; a sanitizer's report in its output fails the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class ServerProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit ServerProcess(std::vector<std::string> flags = {}) : flags_(std::move(flags)) {}
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Start(std::string* error) {
        int fds[2];
        if (pipe(fds) != 0) return *error = "pipe failed", false;
        const std::string path = std::string(SAURIA_BINARY_DIR) + "/app/sauria-server";
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            // Under AddressSanitizer freed memory waits in quarantine: keep it small so
            // that the resident size shows what the server holds.
            std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
            setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "quarantine_size_mb=8").c_str(), 1);
            std::vector<const char*> argv = {path.c_str()};
            for (const auto& f : flags_) argv.push_back(f.c_str());
            argv.push_back(nullptr);
            execv(path.c_str(), const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) return *error = "fork failed", false;
        readFd_ = fds[0];
        reader_ = std::thread([this] { Read(); });
        auto until = Clock::now() + std::chrono::seconds(10);
        // "listening on 127.0.0.1:5055 (the lobby), room servers on 5056-5057, region ..." or
        // "room servers listening on 127.0.0.1:5056, 5090, region ..."
        static const std::regex listening("listening on [0-9.]+:([0-9]+)");
        while (Clock::now() < until) {
            {
                std::lock_guard lock(mutex_);
                for (const auto& line : lines_) {
                    std::smatch m;
                    if (!std::regex_search(line, m, listening)) continue;
                    port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
                    const bool lobby = line.find("(the lobby)") != std::string::npos;
                    const auto at = lobby ? line.find("room servers on ") : line.find(':', line.find("listening on"));
                    if (at != std::string::npos) RoomPortsFrom(line.substr(line.find_first_of("0123456789", at)));
                    return true;
                }
                if (ended_) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        *error = "the server did not start: " + path;
        return false;
    }
    // SIGTERM, then its exit status (-1 when it did not end within limitSeconds).
    int Stop(int limitSeconds = 10) {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        return Wait(limitSeconds);
    }
    // SIGKILL: gone at once, saying nothing.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        Wait(10);
    }
    void Signal(int signal) {
        if (pid_ > 0) kill(pid_, signal);
    }
    // Its exit status once it ended by itself within limitSeconds, else -1 (it is then killed).
    int Wait(int limitSeconds) {
        int status = 0;
        auto until = Clock::now() + std::chrono::seconds(limitSeconds);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        if (reader_.joinable()) reader_.join();
        close(readFd_);
        // A sanitizer build's server reports what it found on its output: that fails the test.
        for (const auto& l : Lines())
            if (l.find("Sanitizer") != std::string::npos) ADD_FAILURE() << "sauria-server: " << l;
        return status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ~ServerProcess() {
        if (pid_ > 0) Stop();
    }
    bool Running() const { return pid_ > 0; }
    // The lobby's port (or the first room server's, for a process without a lobby).
    std::uint16_t Port() const { return port_; }
    const std::vector<std::uint16_t>& RoomPorts() const { return roomPorts_; }
    std::int64_t RssKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (in >> key) {
            if (key == "VmRSS:") {
                std::int64_t kb = 0;
                in >> kb;
                return kb;
            }
        }
        return -1;
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool Logged(const std::string& fragment) const {
        for (const auto& l : Lines())
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

private:
    // "5056-5058, region ..." or "5056, 5090, region ..."
    void RoomPortsFrom(const std::string& text) {
        static const std::regex item("^([0-9]+)(?:-([0-9]+))?(?:, )?");
        std::string rest = text;
        std::smatch m;
        while (std::regex_search(rest, m, item) && m.length(0) > 0) {
            const int first = std::stoi(m[1]);
            const int last = m[2].matched ? std::stoi(m[2]) : first;
            for (int p = first; p <= last; ++p) roomPorts_.push_back(static_cast<std::uint16_t>(p));
            rest = m.suffix();
        }
    }
    void Read() {
        std::string partial;
        char buf[4096];
        for (;;) {
            ssize_t n = read(readFd_, buf, sizeof buf);
            if (n <= 0) break;
            std::lock_guard lock(mutex_);
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == '\n') {
                    lines_.push_back(std::move(partial));
                    partial.clear();
                } else {
                    partial += buf[i];
                }
            }
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
    }

    std::vector<std::string> flags_;
    pid_t pid_ = -1;
    int readFd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<std::uint16_t> roomPorts_;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool ended_ = false;
};

}  // namespace nettest
