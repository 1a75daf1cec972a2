#pragma once
// The directory that lobbies and room servers on several hosts share, in Redis. Each
// step runs as one script inside Redis (DirectoryScript), so that placements never
// collide. A room server registers itself with the address clients reach it at and
// renews a short lease; its rooms live under that lease and vanish with it when the
// server stops or dies. Room servers never wait for Redis: their steps queue for a
// thread of the directory's own, which also renews the leases and keeps the counts.
// Lobbies place rooms over a connection of their own and wait for the answer.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/server/Directory.h"
#include "net/server/RedisLink.h"
#include "net/server/RoomTicket.h"
#include "net/server/SipHash.h"

namespace net::server {

class RedisDirectory final : public Directory {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 6379;
        std::string prefix = "sauria:";
        std::int64_t leaseMs = 3000;  // a room server unheard of this long is gone
        std::int64_t claimMs = kTicketLifetimeMs;
    };

    // Connects and loads the script; empty with the reason when Redis does not answer.
    static std::unique_ptr<RedisDirectory> Connect(const Options& options, std::string* error);
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    // The key every process sharing this directory signs tickets with (the first one
    // to ask makes it).
    std::optional<SipKey> TicketKey(std::string* error = nullptr);
    // Sends what the room servers queued, renews the leases, refreshes the counts, and
    // waits for all that (tests, shutdown).
    void Sync();

    void Register(const RoomServerEntry& server) override;
    void SetDraining(const std::string& server, bool draining) override;
    void Unregister(const std::string& server) override;
    void RoomChanged(const std::string& server, const RoomEntry& room, std::uint64_t claim) override;
    void RoomGone(const std::string& server, const std::string& name) override;
    void ClaimRefused(const std::string& server, const std::string& name, std::uint64_t claim) override;
    Placement Place(const PlaceRequest& request, std::int64_t nowMs) override;
    bool HasRoom(const std::string& name, std::int64_t nowMs) override;
    void SetLobbyPlayers(const std::string& lobby, std::int32_t players) override;
    DirectoryCounts Counts() const override;

private:
    explicit RedisDirectory(const Options& options);
    std::vector<std::string> Step(std::initializer_list<std::string> args) const;
    // Runs a step on the lobbies' connection (loading the script again if Redis lost it).
    RedisReply RunNow(const std::vector<std::string>& step);
    void Queue(std::vector<std::string> step);
    void Publish();
    // What the room servers of this process told, to tell again after their lease lapsed
    // (Redis restarted, or this process stood still too long).
    struct Mirror {
        RoomServerEntry entry;
        bool draining = false;
        std::map<std::string, RoomEntry> rooms;
    };
    std::vector<std::string> RegisterStep(const Mirror& m) const;
    std::vector<std::string> ChangedStep(const std::string& server, const RoomEntry& room, std::uint64_t claim) const;
    void Renew(RedisLink& link);
    void Complain(const std::string& what);

    Options options_;
    std::string sha_;
    RedisLink lobbyLink_;  // lobbies' steps, one at a time
    std::mutex lobbyMutex_;

    mutable std::mutex mutex_;  // what follows
    std::condition_variable wake_;
    std::deque<std::vector<std::string>> queue_;
    std::map<std::string, Mirror> mirror_;
    std::map<std::string, std::int32_t> lobbies_;
    DirectoryCounts counts_;
    std::string secret_;                   // the tickets' key as Redis keeps it
    std::uint64_t queued_ = 0, sent_ = 0;  // steps, for Sync
    std::uint64_t renewals_ = 0;
    bool renewNow_ = false;
    std::condition_variable synced_;
    bool stop_ = false;
    bool complained_ = false;  // an outage is logged once
    std::thread publisher_;
};

}  // namespace net::server
