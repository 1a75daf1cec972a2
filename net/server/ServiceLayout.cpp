/*
 * Binds the hosts of one process and builds the state its servers share. If a step of Bind()
 * fails, it returns null and the half-built layout frees what it had already bound. The directory,
 * budgets and cookies come first, since each host and server is handed pointers to them; then the
 * lobby is opened, then the room servers. A server joins the list only once its host listens, and
 * the list's length numbers the next host. The other methods read that list to find servers and
 * describe their ports.
 */
#include "net/server/ServiceLayout.h"

#include "net/server/LocalDirectory.h"

namespace net::server {

ServiceLayout::~ServiceLayout() = default;

std::unique_ptr<ServiceLayout> ServiceLayout::Bind(const ServiceSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<ServiceLayout> {
        if (error) *error = why;
        return nullptr;
    };
    if (!settings.lobby && settings.roomServers < 1) return fail("neither a lobby nor a room server to run");
    std::unique_ptr<ServiceLayout> layout(new ServiceLayout());
    SipKey key = settings.ticketKey;
    if (settings.directory) {
        // A directory from the settings is only borrowed, so it has to outlive the layout.
        layout->directory_ = settings.directory;
    } else {
        layout->ownDirectory_ = std::make_unique<LocalDirectory>();
        layout->directory_ = layout->ownDirectory_.get();
        // With a directory of its own the process shares tickets with no other one, so a fresh
        // random key replaces the one in the settings.
        key = RandomSipKey();
    }
    layout->cache_ = std::make_unique<CacheBudget>(settings.server.limits.rooms);
    layout->cookies_ = std::make_unique<ConnectCookies>(RandomSipKey());
    // These pointers lead into the layout, which lives on the heap, so they stay valid when Bind()
    // returns it. The server list is declared last in the class and so is destroyed before the
    // objects pointed to here.
    SharedState shared{key, layout->directory_, &layout->addresses_, layout->cache_.get()};

    const auto count = static_cast<PeerId>((settings.lobby ? 1 : 0) + settings.roomServers);
    layout->outgoing_ =
        std::make_unique<OutgoingBudget>(settings.server.limits.connections.maxOutgoingBytesTotal, count);
    auto listen = [&](std::uint16_t port, std::string* why) {
        EnetHost::ListenOptions options;
        options.maxPeers = settings.maxPeers;
        options.limits = settings.server.limits.connections;
        options.cookies = layout->cookies_.get();
        options.addresses = &layout->addresses_;
        options.outgoing = layout->outgoing_.get();
        // The host's index, counted from 0. It is right only because a server is added to the list
        // after its host is bound.
        options.outgoingHost = layout->servers_.size();
        // Peer ids are unique over the process, so that its log names each connection once.
        options.firstPeerId = static_cast<PeerId>(layout->servers_.size() + 1);
        // With a lobby and two room servers the step is 3 and the first ids are 1, 2 and 3: the
        // lobby's run 1, 4, 7, the first room server's 2, 5, 8.
        options.peerIdStep = count;
        return EnetHost::Listen(settings.bindAddress, port, options, why);
    };
    std::uint16_t roomPort = settings.roomPort;
    // Port 5055 puts the first room server on 5056. Port 65535 has no successor, so roomPort stays
    // 0 and the room servers take free ports.
    if (roomPort == 0 && settings.port != 0 && settings.port < 65535)
        roomPort = static_cast<std::uint16_t>(settings.port + 1);
    if (settings.lobby) {
        std::string why;
        auto host = listen(settings.port, &why);
        if (!host) return fail(why);
        Server s;
        auto lobby = std::make_unique<LobbyServer>(settings.server, settings.name + "/lobby", shared);
        // Taken before the move: logic owns the object, and this pointer keeps its concrete type
        // within reach.
        s.lobby = lobby.get();
        s.logic = std::move(lobby);
        s.host = std::move(host);
        s.name = "lobby";
        layout->servers_.push_back(std::move(s));
    }
    for (int i = 0; i < settings.roomServers; ++i) {
        const std::uint16_t port = roomPort == 0 ? 0 : static_cast<std::uint16_t>(roomPort + i);
        // The sum is an int, so it does not wrap as the cast above can: from 65534, the third
        // server gives 65536 and fails before that port is used.
        if (roomPort != 0 && roomPort + i > 65535) return fail("room server ports past 65535");
        std::string why;
        auto host = listen(port, &why);
        if (!host) return fail(why);
        RoomServerEntry entry;
        entry.id = settings.name + "/room-" + std::to_string(i + 1);
        entry.host = settings.publicHost;
        // The port the host really got, since the one asked for may be 0.
        entry.port = host->Port();
        entry.maxRooms = settings.server.limits.rooms.maxRooms;
        Server s;
        auto room = std::make_unique<RoomServer>(settings.server, entry, shared);
        s.room = room.get();
        s.logic = std::move(room);
        s.host = std::move(host);
        s.name = "room-" + std::to_string(i + 1);
        layout->servers_.push_back(std::move(s));
    }
    return layout;
}

LobbyServer* ServiceLayout::Lobby() const {
    for (const auto& s : servers_)
        if (s.lobby) return s.lobby;
    return nullptr;
}

std::vector<RoomServer*> ServiceLayout::RoomServers() const {
    std::vector<RoomServer*> out;
    for (const auto& s : servers_)
        if (s.room) out.push_back(s.room);
    return out;
}

// The lobby is bound first, so the front entry is the lobby whenever there is one.
std::uint16_t ServiceLayout::Port() const { return servers_.empty() ? 0 : servers_.front().host->Port(); }

std::string ServiceLayout::RoomPorts() const {
    std::vector<std::uint16_t> ports;
    for (const auto& s : servers_)
        if (s.room) ports.push_back(s.host->Port());
    if (ports.empty()) return "";
    bool consecutive = true;
    for (std::size_t i = 1; i < ports.size(); ++i) consecutive = consecutive && ports[i] == ports[i - 1] + 1;
    // 5056, 5057, 5058 gives "5056-5058". A single port also counts as consecutive, so the size
    // test keeps it from reading "5056-5056".
    if (ports.size() > 1 && consecutive) return std::to_string(ports.front()) + "-" + std::to_string(ports.back());
    std::string out;
    for (auto p : ports) out += (out.empty() ? "" : ", ") + std::to_string(p);
    return out;
}

std::string ServiceLayout::Describe(const std::string& bindAddress, const std::string& region) const {
    std::string rooms = RoomPorts();
    std::string out = Lobby() ? "listening on " + bindAddress + ":" + std::to_string(Port()) + " (the lobby)"
                              : "room servers listening on " + bindAddress + ":" + rooms;
    if (Lobby() && !rooms.empty()) out += ", room servers on " + rooms;
    return out + ", region '" + region + "'";
}

}  // namespace net::server
