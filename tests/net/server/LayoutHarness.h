#pragma once
// The lobby and the room servers of one process as state machines (no sockets), driven
// by fake clients that do what the client library does: a client speaks to the lobby,
// follows its Redirect to the room server (Hello, its properties, the ticket) and goes
// back to the lobby after RoomLeft or a refused entry. Each client's inbox holds what
// the game would hear through the library: the servers' Welcomes after a move, the
// Redirects and the lobby's counts on return are the library's own business.
//
// Without sockets the transport's part is the harness's: a connection a server drops
// is recorded (Dropped) and closed by the next Disconnect, or at once when closeDropped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/codec/Protocol.h"
#include "net/server/AddressBook.h"
#include "net/server/CacheBudget.h"
#include "net/server/LobbyServer.h"
#include "net/server/LocalDirectory.h"
#include "net/server/RoomRelay.h"
#include "net/server/RoomServer.h"
#include "net/server/RoomTicket.h"

namespace net::test {

class LayoutHarness {
    // What the servers share, made before them and gone after them.
    server::ServerSettings settings_;
    server::SipKey key_{0x0123456789abcdefULL, 0xfedcba9876543210ULL};
    server::AddressBook addresses_;
    std::unique_ptr<server::CacheBudget> cache_;

public:
    using ClientId = server::PeerId;
    struct Received {
        Message message;
        Channel channel = Channel::Reliable;
        bool reliable = true;
    };

    explicit LayoutHarness(server::ServerSettings settings = {}, int roomServers = 1) : settings_(std::move(settings)) {
        settings_.wallClockMs = [this] { return kWallEpochMs + now; };
        cache_ = std::make_unique<server::CacheBudget>(settings_.limits.rooms);
        server::SharedState shared{key_, &directory, &addresses_, cache_.get()};
        lobby = std::make_unique<server::LobbyServer>(settings_, "lobby", shared);
        for (int i = 0; i < roomServers; ++i) {
            server::RoomServerEntry e{"room-" + std::to_string(i + 1), "", static_cast<std::uint16_t>(7001 + i),
                                      settings_.limits.rooms.maxRooms};
            rooms.push_back(std::make_unique<server::RoomServer>(settings_, e, shared));
        }
    }

    // A client connected to the lobby and welcomed there.
    ClientId Connect(const std::string& nickname, const std::string& version = "1.0",
                     const std::string& address = "10.0.0.1") {
        ClientId c = Open(address);
        Client& cl = clients_[c];
        cl.nickname = nickname;
        cl.version = version;
        Send(c, Hello{kProtocolVersion, "app", version, nickname});
        inbox[c].clear();
        return c;
    }
    // A connection to the lobby (or straight to room server `room`, as a client that
    // skips the lobby would) that has said nothing yet.
    ClientId Open(const std::string& address = "10.0.0.1", int room = -1) {
        ClientId c = nextClient_++;
        Client& cl = clients_[c];
        cl.address = address;
        cl.server = room < 0 ? nullptr : rooms.at(static_cast<std::size_t>(room)).get();
        cl.peer = nextPeer_++;
        byPeer_[cl.peer] = c;
        Logic(cl).OnConnect(cl.peer, address + ":" + std::to_string(40000 + cl.peer), now);
        Collect();
        return c;
    }
    void SendBytes(ClientId c, std::span<const std::uint8_t> bytes, Channel channel = Channel::Reliable) {
        Client& cl = clients_.at(c);
        if (cl.closed) return;
        Logic(cl).OnPacket(cl.peer, channel, bytes, now);
        Collect();
    }
    void Send(ClientId c, const Message& m) {
        Client& cl = clients_.at(c);
        if (auto* hello = std::get_if<Hello>(&m); hello && !cl.greeted) {
            cl.greeted = true;
            cl.app = hello->appId;
            cl.version = hello->appVersion;
            cl.nickname = hello->nickname;
        }
        if (auto* props = std::get_if<SetPlayerProperties>(&m))
            server::RoomRelay::MergeProperties(cl.properties, props->properties);
        if (auto* nick = std::get_if<SetNickname>(&m)) cl.nickname = nick->nickname;
        if (IsRoomRequest(TypeOf(m))) cl.request = TypeOf(m);
        auto bytes = Encode(m);
        if (bytes.empty()) return;
        SendBytes(c, bytes, ChannelFor(m));
    }
    // A ticket signed as the lobby signs them.
    std::string Seal(const server::RoomTicket& t) const { return server::SealTicket(t, key_); }
    // The client goes where the last Redirect in its inbox sends it (after KeepOnLobby).
    void Follow(ClientId c) {
        Client& cl = clients_.at(c);
        auto redirects = All<Redirect>(c);
        if (redirects.empty()) return;
        cl.follows = true;
        cl.ticket = redirects.back().ticket;
        Move(cl, c, RoomServerAt(redirects.back().port));
        Collect();
    }
    // The client stays on the lobby: its Redirects land in its inbox (a client that asks
    // for rooms and never goes to them).
    void KeepOnLobby(ClientId c) { clients_.at(c).follows = false; }
    // The transport closes the client's connection.
    void Disconnect(ClientId c) {
        Client& cl = clients_.at(c);
        if (cl.closed) return;
        cl.closed = true;
        byPeer_.erase(cl.peer);
        Logic(cl).OnDisconnect(cl.peer, now);
        Collect();
    }
    void Tick(std::int64_t advanceMs) {
        now += advanceMs;
        lobby->Tick(now);
        Collect();
        for (auto& r : rooms) {
            r->Tick(now);
            Collect();
        }
    }
    void Shutdown() {
        lobby->Shutdown();
        for (auto& r : rooms) r->Shutdown();
        Collect();
    }

    template <class T>
    std::vector<T> All(ClientId c) const {
        std::vector<T> out;
        auto it = inbox.find(c);
        if (it == inbox.end()) return out;
        for (auto& r : it->second)
            if (auto t = std::get_if<T>(&r.message)) out.push_back(*t);
        return out;
    }
    ErrorCode LastError(ClientId c) const {
        auto f = All<OperationFailed>(c);
        return f.empty() ? ErrorCode::None : f.back().code;
    }
    bool Dropped(ClientId c) const { return clients_.at(c).dropped; }
    // The client's session where it is now (the lobby or a room server).
    const server::ClientSession* SessionOf(ClientId c) const {
        const Client& cl = clients_.at(c);
        return cl.server ? cl.server->Session(cl.peer) : lobby->Session(cl.peer);
    }
    // The room server the client is on (null: the lobby).
    server::RoomServer* ServerOf(ClientId c) const { return clients_.at(c).server; }
    server::PeerId PeerOf(ClientId c) const { return clients_.at(c).peer; }
    server::RoomServer& Room(std::size_t i = 0) { return *rooms.at(i); }
    const server::ServerSettings& Settings() const { return settings_; }
    const server::CacheBudget& Cache() const { return *cache_; }
    bool Closed(ClientId c) const { return clients_.at(c).closed; }

    static constexpr std::int64_t kWallEpochMs = 1'700'000'000'000;
    std::int64_t now = 1000;
    // Drops end in the servers at once (as the transport would close them).
    bool closeDropped = false;
    // Sees what each server sends, before the clients hear it.
    std::function<void(server::ServerLogic&, const server::Outbox&)> onOutput;
    std::map<ClientId, std::vector<Received>> inbox;
    server::LocalDirectory directory;
    std::unique_ptr<server::LobbyServer> lobby;
    std::vector<std::unique_ptr<server::RoomServer>> rooms;

private:
    struct Client {
        std::string address, app = "app", version = "1.0", nickname;
        Dictionary properties;
        server::RoomServer* server = nullptr;  // null: on the lobby
        server::PeerId peer = 0;
        MsgType request = MsgType::JoinRandomRoom;
        bool entering = false;
        bool greeted = false;     // its Hello (the first) is the one it says on each move
        bool follows = true;      // follows Redirects
        bool moving = false;      // moved: swallows the next Welcome
        bool quietStats = false;  // back on the lobby: swallows its Stats after the Welcome
        std::string ticket;
        bool dropped = false, closed = false;
    };
    struct Pending {  // what a server's output asks of a client
        ClientId client = 0;
        std::vector<Received> messages;
        bool dropped = false;
    };

    static bool IsRoomRequest(MsgType t) {
        return t == MsgType::CreateRoom || t == MsgType::JoinRoom || t == MsgType::JoinOrCreateRoom ||
               t == MsgType::JoinRandomRoom;
    }
    server::ServerLogic& Logic(const Client& cl) {
        return cl.server ? static_cast<server::ServerLogic&>(*cl.server) : *lobby;
    }
    ClientId Owner(server::PeerId peer) const {
        auto it = byPeer_.find(peer);
        return it == byPeer_.end() ? 0 : it->second;
    }

    // Takes every server's output, then lets the clients act on it (which may make more).
    void Collect() {
        for (bool more = true; more;) {
            more = false;
            std::vector<server::ServerLogic*> all{lobby.get()};
            for (auto& r : rooms) all.push_back(r.get());
            for (server::ServerLogic* logic : all) {
                if (logic->Out().Empty()) continue;
                more = true;
                if (onOutput) onOutput(*logic, logic->Out());
                std::vector<Pending> pending;
                auto at = [&](server::PeerId peer) -> Pending* {
                    ClientId c = Owner(peer);
                    if (c == 0) return nullptr;
                    for (auto& p : pending)
                        if (p.client == c) return &p;
                    pending.push_back(Pending{c, {}, false});
                    return &pending.back();
                };
                for (const auto& s : logic->Out().Sends()) {
                    auto m = Decode(*s.bytes);
                    if (!m) std::abort();  // the server sent something it cannot read
                    if (Pending* p = at(s.peer)) p->messages.push_back({std::move(*m), s.channel, s.reliable});
                }
                for (const auto& d : logic->Out().Drops())
                    if (Pending* p = at(d.peer)) p->dropped = true;
                logic->Out().Clear();
                for (auto& p : pending) Hear(p);
            }
        }
    }

    void Hear(Pending& p) {
        Client& cl = clients_.at(p.client);
        for (auto& r : p.messages) {
            if (cl.moving && std::holds_alternative<Welcome>(r.message)) {
                cl.moving = false;
                continue;
            }
            if (!cl.server && std::holds_alternative<Stats>(r.message) && cl.quietStats) {
                cl.quietStats = false;
                continue;
            }
            if (auto* redirect = std::get_if<Redirect>(&r.message); redirect && !cl.server && cl.follows) {
                cl.ticket = redirect->ticket;
                Move(cl, p.client, RoomServerAt(redirect->port));
                continue;
            }
            if (std::holds_alternative<RoomJoined>(r.message)) cl.entering = false;
            if (auto* f = std::get_if<OperationFailed>(&r.message);
                f && cl.entering && (f->request == MsgType::EnterRoom || f->request == cl.request)) {
                cl.entering = false;
                f->request = cl.request;
                inbox[p.client].push_back(r);
                Move(cl, p.client, nullptr);
                continue;
            }
            const bool left = std::holds_alternative<RoomLeft>(r.message) && cl.server;
            inbox[p.client].push_back(r);
            if (left) Move(cl, p.client, nullptr);
        }
        if (p.dropped) {
            cl.dropped = true;
            if (closeDropped) Disconnect(p.client);
        }
    }

    server::RoomServer* RoomServerAt(std::uint16_t port) {
        for (auto& r : rooms)
            if (r->Entry().port == port) return r.get();
        std::abort();  // a redirect to a server that does not exist
    }

    // Closes the client's connection and opens one to `to` (null: the lobby) with a Hello.
    void Move(Client& cl, ClientId c, server::RoomServer* to) {
        Logic(cl).OnDisconnect(cl.peer, now);
        byPeer_.erase(cl.peer);
        cl.server = to;
        cl.peer = nextPeer_++;
        byPeer_[cl.peer] = c;
        cl.moving = true;
        cl.quietStats = to == nullptr;
        Logic(cl).OnConnect(cl.peer, cl.address + ":" + std::to_string(40000 + cl.peer), now);
        // Hello, and on a room server the properties and the ticket, in one go.
        Forward(cl, Hello{kProtocolVersion, cl.app, cl.version, cl.nickname});
        if (to) {
            if (cl.properties.Size() > 0) Forward(cl, SetPlayerProperties{cl.properties});
            Forward(cl, EnterRoom{cl.ticket});
            cl.entering = true;
        }
    }
    void Forward(Client& cl, const Message& m) {
        auto bytes = Encode(m);
        Logic(cl).OnPacket(cl.peer, ChannelFor(m), bytes, now);
    }

    std::map<ClientId, Client> clients_;
    std::map<server::PeerId, ClientId> byPeer_;  // open connections
    ClientId nextClient_ = 1;
    server::PeerId nextPeer_ = 1;
};

}  // namespace net::test
