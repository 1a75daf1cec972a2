#pragma once
// The room service as a state machine without sockets: connections come and go,
// packets arrive, time passes; what must be sent or dropped collects in Out().
// The transport (EnetHost) feeds it and drains Out() after every call.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "net/Protocol.h"
#include "net/server/ClientSession.h"
#include "net/server/Limits.h"
#include "net/server/Lobby.h"
#include "net/server/Outbox.h"
#include "net/server/RoomRelay.h"
#include "net/server/SpawnRules.h"

namespace net::server {

struct ServerSettings {
    std::string region = "local";
    int maxBadMessages = 16;            // malformed messages before the peer is dropped
    std::int64_t statsIntervalMs = 5000;  // Stats to lobby members
    std::int64_t helloTimeoutMs = 10000;  // a connection that says nothing is dropped
    Limits limits;
};

struct ServerCounts {
    std::int32_t playersInLobby = 0;
    std::int32_t playersInRooms = 0;
    std::int32_t playersTotal = 0;  // welcomed connections
    std::int32_t rooms = 0;
};

class RoomServer {
public:
    explicit RoomServer(ServerSettings settings = {});

    void OnConnect(PeerId peer, std::string_view address, std::int64_t nowMs);
    void OnDisconnect(PeerId peer, std::int64_t nowMs);
    // One message from a peer. rttMs is the transport's round-trip estimate (for Pong).
    void OnPacket(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                  std::uint32_t rttMs = 0);
    // The common traffic of a player in its room (streams, calls, events) and pings,
    // which touch only the sender's own session and read its room: callers may run it
    // for the peers of different threads at once, so long as nothing else runs on the
    // server meanwhile (a shared lock against every other call). What it sends goes to
    // out. False, with nothing changed, when the message needs OnPacket instead.
    bool RelayInRoom(PeerId peer, std::span<const std::uint8_t> bytes, std::int64_t nowMs, std::uint32_t rttMs,
                     Outbox& out);
    // Expires empty rooms and sends the periodic Stats.
    void Tick(std::int64_t nowMs);
    // Tells every peer the server is going away and drops them all.
    void Shutdown();

    Outbox& Out() { return out_; }
    const Lobby& Rooms() const { return lobby_; }
    const ClientSession* Session(PeerId peer) const;
    ServerCounts Counts() const;
    const ServerSettings& Settings() const { return settings_; }

private:
    void Handle(ClientSession& s, const Hello& m);
    void Handle(ClientSession& s, const Ping& m);
    void Handle(ClientSession& s, const SetNickname& m);
    void Handle(ClientSession& s, const GetStats& m);
    void Handle(ClientSession& s, const JoinLobby& m);
    void Handle(ClientSession& s, const LeaveLobby& m);
    void Handle(ClientSession& s, const CreateRoom& m);
    void Handle(ClientSession& s, const JoinRoom& m);
    void Handle(ClientSession& s, const JoinOrCreateRoom& m);
    void Handle(ClientSession& s, const JoinRandomRoom& m);
    void Handle(ClientSession& s, const LeaveRoom& m);
    void Handle(ClientSession& s, const KickPlayer& m);
    void Handle(ClientSession& s, const SetPlayerProperties& m);
    // Everything else that needs a room goes to the relay.
    template <class M>
    void InRoom(ClientSession& s, const M& m) {
        InRoom(relay_, out_, now_, s, m);
    }
    // The same, sending to out through relay at nowMs.
    template <class M>
    void InRoom(RoomRelay& relay, Outbox& out, std::int64_t nowMs, ClientSession& s, const M& m);

    // Creates (name "" = a fresh one) and enters; false after answering the failure.
    bool CreateAndEnter(ClientSession& s, MsgType request, std::string name, const RoomOptions& options);
    void Enter(ClientSession& s, Room& room, bool created);
    // Takes the session out of its room, telling the others; closes an empty room.
    void Depart(ClientSession& s, const char* why);
    void Fail(ClientSession& s, MsgType request, ErrorCode code, std::string_view detail = {}) {
        Fail(out_, now_, s, request, code, detail);
    }
    void Fail(Outbox& out, std::int64_t nowMs, ClientSession& s, MsgType request, ErrorCode code,
              std::string_view detail = {});
    // A log line caused by this connection, within its budget.
    void Note(ClientSession& s, engine::LogLevel level, const std::string& line) { Note(now_, s, level, line); }
    void Note(std::int64_t nowMs, ClientSession& s, engine::LogLevel level, const std::string& line);
    void FlushLogSummary(ClientSession& s, bool force);
    void BadMessage(ClientSession& s, std::string_view reason);
    void DropPeer(ClientSession& s, DisconnectReason reason);
    // False (the message is dropped) past the connection's rate; cuts a flooder.
    bool WithinRate(ClientSession& s, std::size_t bytes);
    Stats MakeStats() const;

    ServerSettings settings_;
    Lobby lobby_;
    Outbox out_;
    RoomRelay relay_;
    SpawnRules spawns_;
    std::unordered_map<PeerId, ClientSession> sessions_;
    std::unordered_map<std::string, std::size_t> connectionsFrom_;  // by host
    std::int64_t now_ = 0;
    std::int64_t lastStatsMs_ = 0;
    std::uint32_t lastRtt_ = 0;
    std::int32_t playersInRooms_ = 0;
    std::int32_t playersWelcomed_ = 0;
};

}  // namespace net::server
