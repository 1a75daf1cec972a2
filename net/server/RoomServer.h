#pragma once
// One room server: the rooms it owns and their players' connections, on one thread.
// A player comes with the lobby's ticket (EnterRoom) and gets the room the lobby placed
// it in; everything in a room (calls, events, properties, spawns, streams, the master's
// rights) is relayed here and never crosses to another server. What the directory must
// know (rooms made, filled, emptied, opened, closed) it is told as it happens.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/codec/Protocol.h"
#include "net/server/AddressBook.h"
#include "net/server/CacheBudget.h"
#include "net/server/ClientSession.h"
#include "net/server/Directory.h"
#include "net/server/Outbox.h"
#include "net/server/RoomRelay.h"
#include "net/server/RoomTable.h"
#include "net/server/RoomTicket.h"
#include "net/server/ServerLogic.h"
#include "net/server/ServerSettings.h"
#include "net/server/SessionTable.h"
#include "net/server/SipHash.h"
#include "net/server/SpawnRules.h"

namespace net::server {

// What every server of a process shares: the tickets' key, the directory, the
// connections per address and the budget of all rooms' caches.
struct SharedState {
    SipKey ticketKey{};
    Directory* directory = nullptr;
    AddressBook* addresses = nullptr;
    CacheBudget* cache = nullptr;
};

// The counts every client sees, from the directory's figures.
Stats StatsFor(const std::string& region, const DirectoryCounts& counts);

class RoomServer final : public ServerLogic {
public:
    // self: its entry in the directory (announced here).
    RoomServer(ServerSettings settings, RoomServerEntry self, SharedState shared);
    ~RoomServer() override;

    void OnConnect(PeerId peer, std::string_view address, std::int64_t nowMs) override;
    void OnDisconnect(PeerId peer, std::int64_t nowMs) override;
    void OnPacket(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                  std::uint32_t rttMs = 0) override;
    void BeginPass(std::int64_t lateMs) override { sessions_.SetLate(lateMs); }
    void Tick(std::int64_t nowMs) override;
    void Shutdown() override;
    Outbox& Out() override { return out_; }

    // No new players; waiting rooms are told and emptied, fights play on.
    void Drain();
    bool Draining() const { return draining_; }
    // Nobody is in a room any more.
    bool Idle() const { return playersInRooms_ == 0; }

    const RoomTable& Rooms() const { return rooms_; }
    const ClientSession* Session(PeerId peer) const { return sessions_.Find(peer); }
    ServerCounts Counts() const override;
    const ServerSettings& Settings() const { return settings_; }
    const RoomServerEntry& Entry() const { return self_; }

    // A room's maker comes within a round trip of its joiner; past this it is not coming.
    static constexpr std::int64_t kMakerWaitMs = 5000;

private:
    void Handle(ClientSession& s, const Hello& m);
    void Handle(ClientSession& s, const Ping& m);
    void Handle(ClientSession& s, const SetNickname& m);
    void Handle(ClientSession& s, const GetStats& m);
    void Handle(ClientSession& s, const SetPlayerProperties& m);
    void Handle(ClientSession& s, const EnterRoom& m);
    void Handle(ClientSession& s, const LeaveRoom& m);
    void Handle(ClientSession& s, const KickPlayer& m);
    // Rooms are made and found by the lobby.
    void Handle(ClientSession& s, const JoinLobby&) { NotHere(s, JoinLobby::kType); }
    void Handle(ClientSession& s, const LeaveLobby&) { NotHere(s, LeaveLobby::kType); }
    void Handle(ClientSession& s, const CreateRoom&) { NotHere(s, CreateRoom::kType); }
    void Handle(ClientSession& s, const JoinRoom&) { NotHere(s, JoinRoom::kType); }
    void Handle(ClientSession& s, const JoinOrCreateRoom&) { NotHere(s, JoinOrCreateRoom::kType); }
    void Handle(ClientSession& s, const JoinRandomRoom&) { NotHere(s, JoinRandomRoom::kType); }
    void NotHere(ClientSession& s, MsgType request);
    // Everything else that needs a room goes to the relay.
    template <class M>
    void InRoom(ClientSession& s, const M& m);

    // Makes the ticket's room and enters it; false after answering the failure.
    bool CreateAndEnter(ClientSession& s, const RoomTicket& ticket);
    void Enter(ClientSession& s, Room& room, bool created, MsgType request, std::uint64_t claim);
    // Takes the session out of its room, telling the others; closes an empty room.
    void Depart(ClientSession& s, const char* why);
    // Refuses the ticket's request and frees what the directory held for it.
    void Refuse(ClientSession& s, const RoomTicket& ticket, ErrorCode code, std::string_view detail = {});
    // The directory hears how the room is now.
    void Publish(const Room& room, std::uint64_t claim = 0);
    void Remove(const Room& room);
    Stats MakeStats() const;

    ServerSettings settings_;
    RoomServerEntry self_;
    SharedState shared_;
    Outbox out_;
    SessionTable sessions_;
    RoomTable rooms_;
    RoomRelay relay_;
    SpawnRules spawns_;
    // Lets in who waits for this room, now that it is made.
    void AdmitWaiting(Room& room);
    // Refuses who has waited for it since before nowMs - kMakerWaitMs.
    void RefuseWaiting(const std::string& name, std::int64_t nowMs);

    std::map<std::uint64_t, std::int64_t> redeemed_;  // claims used, until their tickets expire
    // Joiners who came before the room's maker did: its ticket is on its way too.
    struct Waiter {
        PeerId peer = 0;
        RoomTicket ticket;
        std::int64_t sinceMs = 0;
    };
    std::unordered_map<std::string, std::vector<Waiter>> waiting_;
    std::uint32_t lastRtt_ = 0;
    std::int32_t playersInRooms_ = 0;
    bool draining_ = false;
    bool shuttingDown_ = false;
};

}  // namespace net::server
