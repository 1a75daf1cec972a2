#pragma once
// The real room service for the tests that attack it: one sauria-server process, or a
// room-server process and a lobby process sharing a Redis directory, every process with
// the same flags. The lobby is the last process started.
#include <csignal>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/server/RedisProcess.h"
#include "tests/net/server/ServerProcess.h"

namespace nettest {

class ServiceLayout {
public:
    // layout: "OneProcess", or any other name for the shared-directory layout.
    bool Start(const std::string& layout, const std::vector<std::string>& flags, std::string* error) {
        std::vector<std::vector<std::string>> processes;
        auto with = [&](std::vector<std::string> own) {
            own.insert(own.end(), flags.begin(), flags.end());
            return own;
        };
        if (layout == "OneProcess") {
            processes.push_back(with({"--port", "0"}));
        } else {
            if (!redis_.Start(error)) return false;
            processes.push_back(
                with({"--role", "room", "--port", "0", "--directory", redis_.Url(), "--name", "rooms"}));
            processes.push_back(
                with({"--role", "lobby", "--port", "0", "--directory", redis_.Url(), "--name", "lobby"}));
        }
        for (auto& f : processes) {
            servers_.push_back(std::make_unique<ServerProcess>(f));
            if (!servers_.back()->Start(error)) return false;
        }
        return true;
    }
    std::uint16_t LobbyPort() const { return servers_.back()->Port(); }
    std::vector<std::uint16_t> RoomPorts() const { return servers_.front()->RoomPorts(); }
    std::int64_t RssKb() const {
        std::int64_t kb = 0;
        for (const auto& s : servers_) kb += s->RssKb();
        return kb;
    }
    bool Logged(const std::string& fragment) const {
        for (const auto& s : servers_)
            if (s->Logged(fragment)) return true;
        return false;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> all;
        for (const auto& s : servers_) {
            auto lines = s->Lines();
            all.insert(all.end(), lines.begin(), lines.end());
        }
        return all;
    }
    void Signal(int signal) {
        for (auto& s : servers_) s->Signal(signal);
    }
    // SIGTERM to each (a drain); true when every one ended cleanly.
    bool Stop() {
        bool clean = true;
        for (auto& s : servers_) clean = s->Stop() == 0 && clean;
        return clean;
    }
    // Stops at once (SIGTERM twice: the first drains); true when every one ended cleanly.
    bool StopAtOnce() {
        for (auto& s : servers_) s->Signal(SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return Stop();
    }

private:
    RedisProcess redis_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

}  // namespace nettest
