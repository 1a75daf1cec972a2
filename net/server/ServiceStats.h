#pragma once
// What an operator watches, over the servers of one process: rooms and players now;
// messages and bytes a second in and out, messages dropped (refused over their
// sender's rate, and datagrams the kernel dropped on the service's sockets for want of
// room) and the relay's time in the server (from the pass that read a message to the
// flush of what it caused: p50 and p99) since the last sample. One log line per
// sample, and the same figures as a text file in the Prometheus text format (for a
// node exporter's text-file collector), rewritten whole each time.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "net/server/ServerThread.h"

namespace net::server {

class ThreadedRoomService;

// Datagrams the kernel dropped on the UDP sockets bound to these ports, from
// /proc/net/udp; -1 when that cannot be read.
long long SocketDrops(const std::vector<std::uint16_t>& ports);

// The q-quantile of a relay-time histogram (ServerTraffic's buckets), in milliseconds:
// the top of the bucket it falls in.
double RelayQuantileMs(const std::array<std::uint64_t, ServerTraffic::kBuckets>& counts, double q);

class ServiceStats {
public:
    struct Server {
        std::string name;  // "lobby", "room-1", ...
        std::int32_t rooms = 0, playersInRooms = 0, playersInLobby = 0;
        std::uint64_t messagesIn = 0, bytesIn = 0, messagesOut = 0, bytesOut = 0, refused = 0;  // so far
        std::array<std::uint64_t, ServerTraffic::kBuckets> relayUs{};                           // so far
        std::uint64_t relaySumUs = 0;
    };
    struct Sample {
        std::vector<Server> servers;
        long long socketDrops = 0;  // so far, -1 unknown
        double seconds = 0;         // since the last sample
        // Since the last sample, over all servers:
        double messagesInPerS = 0, messagesOutPerS = 0, bytesInPerS = 0, bytesOutPerS = 0;
        double droppedPerS = 0;  // refused and dropped by the kernel
        double relayP50Ms = 0, relayP99Ms = 0;
        std::int32_t rooms = 0, playersInRooms = 0, playersInLobby = 0;
    };

    explicit ServiceStats(const ThreadedRoomService& service);
    // The figures now, and the rates since the last call.
    Sample Take();
    // "stats: 12 rooms, 24 players in rooms, 3 in the lobby; in 480 msg/s 19 KB/s, out ..."
    static std::string Line(const Sample& s);
    static std::string Prometheus(const Sample& s);
    // Writes text to path through a temporary file, so that a reader never sees half.
    static bool WriteAtomically(const std::string& path, const std::string& text);

private:
    const ThreadedRoomService& service_;
    std::vector<std::uint16_t> ports_;
    Sample last_;
    std::chrono::steady_clock::time_point lastAt_;
};

}  // namespace net::server
