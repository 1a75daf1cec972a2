#pragma once
// The lobby: where clients connect first. It keeps the lobby's members (who get the
// counts every few seconds) and does the matchmaking: a request to make or join a room
// is placed through the directory (an open room with space, or a new one on the
// least-loaded room server) and answered with a redirect and a signed ticket. No room
// lives here.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/codec/Protocol.h"
#include "net/server/ClientSession.h"
#include "net/server/Directory.h"
#include "net/server/Outbox.h"
#include "net/server/RoomServer.h"
#include "net/server/ServerLogic.h"
#include "net/server/ServerSettings.h"
#include "net/server/SessionTable.h"

namespace net::server {

class LobbyServer final : public ServerLogic {
public:
    // id: this lobby's name among the lobbies sharing the directory.
    LobbyServer(ServerSettings settings, std::string id, SharedState shared);
    ~LobbyServer() override;

    void OnConnect(PeerId peer, std::string_view address, std::int64_t nowMs) override;
    void OnDisconnect(PeerId peer, std::int64_t nowMs) override;
    void OnPacket(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                  std::uint32_t rttMs = 0) override;
    void BeginPass(std::int64_t lateMs) override { sessions_.SetLate(lateMs); }
    void Tick(std::int64_t nowMs) override;
    void Shutdown() override;
    Outbox& Out() override { return out_; }
    ServerCounts Counts() const override;
    // The lobby goes: everyone is told, and whoever comes now is told at once.
    void Close();

    const ClientSession* Session(PeerId peer) const { return sessions_.Find(peer); }
    const std::unordered_set<PeerId>& Members() const { return members_; }
    std::int32_t Welcomed() const { return sessions_.Welcomed(); }
    const ServerSettings& Settings() const { return settings_; }

private:
    void Handle(ClientSession& s, const Hello& m);
    void Handle(ClientSession& s, const Ping& m);
    void Handle(ClientSession& s, const SetNickname& m);
    void Handle(ClientSession& s, const GetStats& m);
    void Handle(ClientSession& s, const JoinLobby& m);
    void Handle(ClientSession& s, const LeaveLobby& m);
    void Handle(ClientSession& s, const SetPlayerProperties& m);
    void Handle(ClientSession& s, const CreateRoom& m);
    void Handle(ClientSession& s, const JoinRoom& m);
    void Handle(ClientSession& s, const JoinOrCreateRoom& m);
    void Handle(ClientSession& s, const JoinRandomRoom& m);
    void Handle(ClientSession& s, const EnterRoom& m);
    // What needs a room: the client is in none here.
    template <class M>
    void NotInRoom(ClientSession& s, const M& m);

    // Places the request and redirects the client, or answers the failure.
    void Place(ClientSession& s, PlaceRequest request);
    Stats MakeStats() const;
    void Report();

    ServerSettings settings_;
    std::string id_;
    SharedState shared_;
    Outbox out_;
    SessionTable sessions_;
    std::unordered_set<PeerId> members_;
    // The rooms each connection had made (for its quota), until they are gone.
    std::unordered_map<PeerId, std::vector<std::string>> made_;
    std::uint32_t lastRtt_ = 0;
    std::int64_t lastStatsMs_ = 0;
    std::int32_t reported_ = -1;
    bool closed_ = false;
};

}  // namespace net::server
