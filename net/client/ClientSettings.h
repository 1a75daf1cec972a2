#pragma once
// Where and as what the client connects: settings, not code. The game's runner fills
// them from flags or the environment (SAURIA_SERVER, SAURIA_APP_ID).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// One configured server; the region label is only a hint for logs, the server's
// Welcome names the region that CloudRegion reports.
struct ServerAddress {
    std::string region;
    std::string host;
    std::uint16_t port = 0;
    bool operator==(const ServerAddress&) const = default;
};

struct ClientSettings {
    // Candidates for the best region: all are tried at once, the first to answer wins.
    std::vector<ServerAddress> servers{{"", "127.0.0.1", 5055}};
    // The service's application id (the cloud's GUID-form id).
    std::string appId;
    // Matchmaking version; empty means engine::Application::Version() at connect time.
    std::string appVersion;
    // Real seconds before a connection attempt that no server answers gives up.
    float connectTimeoutSeconds = 5.0f;
    // Outgoing queue hand-overs and stream ticks per second.
    int sendRate = 30;
    int serializationRate = 10;
    // A network scene load by the master is followed by the other clients.
    bool automaticallySyncScene = false;

    // "host:port", "region=host:port", several separated by commas. Empty on any bad entry.
    static std::optional<std::vector<ServerAddress>> ParseServers(std::string_view text);
    // Defaults, overridden by SAURIA_SERVER and SAURIA_APP_ID when set (a bad
    // SAURIA_SERVER is logged and ignored). The matchmaking version is the
    // application's, which the game sets before it connects.
    static ClientSettings FromEnvironment();
};

}  // namespace net
