#pragma once
// The servers of one sauria-server process, bound and wired together: the lobby (when
// this process has one) and its room servers, each on an ENet host of its own, sharing
// the directory, the tickets' key, the connections per address, the budget of all
// rooms' caches and the key of the cookies its hosts ask for. RoomService runs them on
// the caller's thread, ThreadedRoomService each on a thread of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/server/AddressBook.h"
#include "net/server/CacheBudget.h"
#include "net/server/ConnectCookies.h"
#include "net/server/Directory.h"
#include "net/server/EnetHost.h"
#include "net/server/LobbyServer.h"
#include "net/server/OutgoingBudget.h"
#include "net/server/RoomServer.h"
#include "net/server/ServerSettings.h"
#include "net/server/SipHash.h"

namespace net::server {

struct ServiceSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = kDefaultPort;  // the lobby's; 0 = any free port
    bool lobby = true;                  // this process runs a lobby
    int roomServers = 1;                // room servers in this process (0: a lobby alone)
    // The first room server's port, the next ones after it; 0 = the lobby's port + 1
    // (any free ports when that is 0 too).
    std::uint16_t roomPort = 0;
    // What clients are told to connect to for this process's room servers; "" = the
    // host they reached the lobby at (one host).
    std::string publicHost;
    // This process's name in the directory (its servers are "<name>/room-1", ...).
    std::string name = "local";
    std::size_t maxPeers = 4095;  // per host
    // Under dense traffic a server thread lets this long go by between passes, so that
    // one pass serves many datagrams (0 = never).
    std::uint32_t batchUs = 500;
    // A directory shared with other processes, and the key they sign tickets with;
    // without one the process keeps its own.
    Directory* directory = nullptr;
    SipKey ticketKey{};
    ServerSettings server;
};

class ServiceLayout {
public:
    struct Server {
        std::unique_ptr<EnetHost> host;
        std::unique_ptr<ServerLogic> logic;
        LobbyServer* lobby = nullptr;  // one of these two
        RoomServer* room = nullptr;
        std::string name;  // for logs and stats: "lobby", "room-1", ...
    };

    // Binds every host; empty with the reason on failure.
    static std::unique_ptr<ServiceLayout> Bind(const ServiceSettings& settings, std::string* error);
    ~ServiceLayout();

    std::vector<Server>& Servers() { return servers_; }
    const std::vector<Server>& Servers() const { return servers_; }
    LobbyServer* Lobby() const;
    std::vector<RoomServer*> RoomServers() const;
    Directory& SharedDirectory() const { return *directory_; }
    // The lobby's port (or the first room server's, without a lobby).
    std::uint16_t Port() const;
    // "5056-5059" (or "5056, 5090")
    std::string RoomPorts() const;
    // "listening on 127.0.0.1:5055 (the lobby), room servers on 5056-5059, region 'eu'"
    std::string Describe(const std::string& bindAddress, const std::string& region) const;

private:
    ServiceLayout() = default;

    std::unique_ptr<Directory> ownDirectory_;
    Directory* directory_ = nullptr;
    AddressBook addresses_;
    std::unique_ptr<CacheBudget> cache_;
    std::unique_ptr<ConnectCookies> cookies_;   // of every host of the process
    std::unique_ptr<OutgoingBudget> outgoing_;  // what waits to go out, over all hosts
    // Hosts are destroyed before the logic that names their peers (see ~ServiceLayout).
    std::vector<Server> servers_;
};

}  // namespace net::server
