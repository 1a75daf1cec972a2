/*
 * Turns client packets into lobby replies and room placements. OnPacket has the session table
 * decode the bytes, then picks a Handle overload by message type. The matchmaking handlers fill a
 * PlaceRequest, and Place asks the shared directory for a room server, then answers with a
 * Redirect carrying a sealed ticket. Replies are queued in out_, and refusals go through
 * sessions_.Fail. members_ and made_ are keyed by peer and sit beside the session, so OnDisconnect
 * has to clear both.
 */
#include "net/server/LobbyServer.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/Log.h"
#include "net/server/ClientText.h"
#include "net/server/RoomRelay.h"
#include "net/server/RoomTicket.h"

namespace net::server {

// settings_, shared_ and out_ are declared before sessions_ and so exist when it is built from
// them; keep that order. The callback only takes the peer out of members_; its entry in made_
// stays until OnDisconnect.
LobbyServer::LobbyServer(ServerSettings settings, std::string id, SharedState shared)
    : settings_(std::move(settings)),
      id_(std::move(id)),
      shared_(shared),
      sessions_(settings_, out_, *shared_.addresses,
                [this](ClientSession& s, DisconnectReason) { members_.erase(s.peer); }) {}

// The directory is shared, so this lobby's count is withdrawn under its own id. The directory must
// still be alive here.
LobbyServer::~LobbyServer() { shared_.directory->SetLobbyPlayers(id_, 0); }

ServerCounts LobbyServer::Counts() const {
    return ServerCounts{static_cast<std::int32_t>(members_.size()), 0, sessions_.Welcomed(), 0, sessions_.Refused()};
}

Stats LobbyServer::MakeStats() const { return StatsFor(settings_.region, shared_.directory->Counts()); }

// Tells the directory only when the count has changed. reported_ starts at -1, so the first call
// goes through even with nobody welcomed.
void LobbyServer::Report() {
    if (sessions_.Welcomed() == reported_) return;
    reported_ = sessions_.Welcomed();
    shared_.directory->SetLobbyPlayers(id_, reported_);
}

// ---- connections ---------------------------------------------------------------------

void LobbyServer::OnConnect(PeerId peer, std::string_view address, std::int64_t nowMs) {
    sessions_.Open(peer, address, nowMs);
    // The session is opened even when the lobby is closed, because Drop needs one to tell the
    // client the reason.
    if (ClientSession* s = sessions_.Find(peer); s && closed_) sessions_.Drop(*s, DisconnectReason::ServerShutdown);
}

// Report comes last, so that it reads the count that Close leaves behind.
void LobbyServer::OnDisconnect(PeerId peer, std::int64_t nowMs) {
    members_.erase(peer);
    made_.erase(peer);
    sessions_.Close(peer, nowMs);
    Report();
}

void LobbyServer::OnPacket(PeerId peer, Channel, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                           std::uint32_t rttMs) {
    // One field serves all peers: it is set before the dispatch, and the Ping handler reads it
    // within the same call.
    lastRtt_ = rttMs;
    ClientSession* found = sessions_.Find(peer);
    if (!found) return;
    ClientSession& s = *found;
    auto message = sessions_.Read(s, bytes, nowMs);
    if (!message) return;
    std::visit(
        [&](const auto& m) {
            // Decided at compile time for each message type. A type without a Handle overload
            // still compiles and is answered by NotInRoom, so a forgotten handler shows up only as
            // that error.
            if constexpr (requires { this->Handle(s, m); })
                Handle(s, m);
            else
                NotInRoom(s, m);
        },
        *message);
}

void LobbyServer::Tick(std::int64_t nowMs) {
    sessions_.Tick(nowMs);
    Report();
    // An interval of 0 or less switches the broadcast off. With 5000 and a last send at 12000, a
    // tick at 16990 sends nothing; one at 17003 does, and the next is due from 22003.
    if (settings_.statsIntervalMs > 0 && nowMs - lastStatsMs_ >= settings_.statsIntervalMs) {
        lastStatsMs_ = nowMs;
        if (!members_.empty()) {
            // Packed once, and the same bytes are queued for each member.
            auto bytes = Outbox::Pack(MakeStats());
            for (PeerId p : members_) out_.Send(p, bytes, Channel::Reliable, true);
        }
    }
}

void LobbyServer::Shutdown() { sessions_.DropAll(DisconnectReason::ServerShutdown); }

void LobbyServer::Close() {
    // Stays set for good, so OnConnect turns later arrivals away. Shutdown alone drops the present
    // sessions but leaves the lobby open to new ones.
    closed_ = true;
    Shutdown();
    engine::Log("server: the lobby closes");
}

// ---- session -------------------------------------------------------------------------

void LobbyServer::Handle(ClientSession& s, const Hello& m) {
    if (!sessions_.Greet(s, m)) return;
    // Before MakeStats, which reads the directory's counts, so the directory has heard of the
    // newcomer by then.
    Report();
    out_.Send(s.peer, Welcome{settings_.region});
    out_.Send(s.peer, MakeStats());
}

void LobbyServer::Handle(ClientSession& s, const Ping& m) { out_.Send(s.peer, Pong{m.token, lastRtt_}); }

void LobbyServer::Handle(ClientSession& s, const SetNickname& m) { s.nickname = CleanText(m.nickname); }

void LobbyServer::Handle(ClientSession& s, const GetStats&) { out_.Send(s.peer, MakeStats()); }

void LobbyServer::Handle(ClientSession& s, const JoinLobby&) {
    // A repeated join leaves one entry in the set and is answered again.
    members_.insert(s.peer);
    out_.Send(s.peer, LobbyJoined{});
    out_.Send(s.peer, MakeStats());
}

void LobbyServer::Handle(ClientSession& s, const LeaveLobby&) {
    members_.erase(s.peer);
    out_.Send(s.peer, LobbyLeft{});
}

void LobbyServer::Handle(ClientSession& s, const SetPlayerProperties& m) {
    // The client brings its properties to the room server itself; the bound holds here too.
    if (!RoomRelay::MergeProperties(s.properties, m.properties))
        sessions_.Fail(s, MsgType::SetPlayerProperties, ErrorCode::BadRequest, "properties over their size cap");
}

// Has its own overload so that the client hears BadRequest with a reason instead of NotInRoom.
void LobbyServer::Handle(ClientSession& s, const EnterRoom&) {
    sessions_.Fail(s, MsgType::EnterRoom, ErrorCode::BadRequest, "rooms are entered on their server");
}

template <class M>
void LobbyServer::NotInRoom(ClientSession& s, const M&) {
    // A stream packet can trail a leave; not worth an answer.
    if constexpr (!std::is_same_v<M, Stream>) sessions_.Fail(s, M::kType, ErrorCode::NotInRoom);
}

// ---- matchmaking ---------------------------------------------------------------------

void LobbyServer::Handle(ClientSession& s, const CreateRoom& m) {
    PlaceRequest r;
    r.request = MsgType::CreateRoom;
    r.roomName = m.roomName;
    r.options = m.options;
    Place(s, std::move(r));
}

void LobbyServer::Handle(ClientSession& s, const JoinRoom& m) {
    PlaceRequest r;
    r.request = MsgType::JoinRoom;
    r.roomName = m.roomName;
    Place(s, std::move(r));
}

void LobbyServer::Handle(ClientSession& s, const JoinOrCreateRoom& m) {
    // Only this request refuses an empty name here; the other matchmaking handlers pass theirs on
    // to Place.
    if (m.roomName.empty()) return sessions_.Fail(s, MsgType::JoinOrCreateRoom, ErrorCode::BadRequest, "no room name");
    PlaceRequest r;
    r.request = MsgType::JoinOrCreateRoom;
    r.roomName = m.roomName;
    r.options = m.options;
    Place(s, std::move(r));
}

void LobbyServer::Handle(ClientSession& s, const JoinRandomRoom& m) {
    PlaceRequest r;
    r.request = MsgType::JoinRandomRoom;
    r.roomName = m.roomName;
    r.options = m.options;
    r.createIfNone = m.createIfNone;
    r.expectedMaxPlayers = m.expectedMaxPlayers;
    Place(s, std::move(r));
}

void LobbyServer::Place(ClientSession& s, PlaceRequest request) {
    // Kept apart because request.request may be rewritten below, while failures and the ticket
    // must name what the client asked for.
    const MsgType asked = request.request;
    const bool mayCreate = asked == MsgType::CreateRoom || asked == MsgType::JoinOrCreateRoom ||
                           (asked == MsgType::JoinRandomRoom && request.createIfNone);
    // Room names are listed to other players: no control characters, no broken UTF-8.
    if (mayCreate && !IsCleanText(request.roomName))
        return sessions_.Fail(s, asked, ErrorCode::BadRequest, "room name with control characters or broken UTF-8");
    const RoomLimits& limits = settings_.limits.rooms;
    const std::int64_t now = sessions_.Now();
    // The rooms this connection had made count while they exist; a connection at its
    // bound may still join one.
    bool atQuota = false;
    if (mayCreate && limits.maxRoomsPerConnection != 0) {
        auto& made = made_[s.peer];
        // The directory is asked about old rooms only once the bound is reached. With a bound of 4
        // and four names, one of them gone, the list shrinks to three and the client may create
        // again; with all four alive it is at its quota.
        if (made.size() >= limits.maxRoomsPerConnection)
            std::erase_if(made, [&](const std::string& name) { return !shared_.directory->HasRoom(name, now); });
        atQuota = AtBound(made.size(), limits.maxRoomsPerConnection);
    }
    if (atQuota) {
        if (asked == MsgType::CreateRoom)
            return sessions_.Fail(s, asked, ErrorCode::ServerFull, "too many rooms created from here");
        // Turned into a plain join, so the directory may find an existing room but is not asked to
        // make one. A random join gets the same effect from createIfNone.
        if (asked == MsgType::JoinOrCreateRoom) request.request = MsgType::JoinRoom;
        request.createIfNone = false;
    }
    request.appId = s.appId;
    request.appVersion = s.appVersion;
    request.creatorHost = s.host;
    // As the room server will make it, so that the directory hands out no seat it lacks.
    request.options.maxPlayers = CappedPlayers(request.options.maxPlayers, limits);
    request.maxRooms = limits.maxRooms;
    request.maxRoomsPerAddress = limits.maxRoomsPerAddress;
    request.maxRoomsPerPrefix = limits.maxRoomsPerPrefix;
    Placement p = shared_.directory->Place(request, now);
    // Without the quota a room could have been made here, so the client is told of the quota
    // rather than that nothing was found. A plain JoinRoom never sets atQuota and gets the
    // directory's own error.
    if (atQuota && (p.error == ErrorCode::RoomNotFound || p.error == ErrorCode::NoMatchFound))
        return sessions_.Fail(s, asked, ErrorCode::ServerFull, "too many rooms created from here");
    if (p.error != ErrorCode::None) return sessions_.Fail(s, asked, p.error, p.detail);

    RoomTicket t;
    t.request = asked;
    t.create = p.create;
    t.madeSoon = p.madeSoon;
    // Name and options come from the placement, not from the request, since the directory has the
    // last word on both.
    t.roomName = p.roomName;
    t.options = p.options;
    t.appId = s.appId;
    t.appVersion = s.appVersion;
    t.creatorHost = s.host;
    t.server = p.server.id;
    t.claim = p.claim;
    // Wall-clock time, unlike the now used for the directory calls above.
    t.expiresAtMs = settings_.wallClockMs() + kTicketLifetimeMs;
    std::string sealed = SealTicket(t, shared_.ticketKey);
    // An empty result means sealing failed. The claim is handed back to the directory, and made_
    // is not yet touched, so the failure costs no quota.
    if (sealed.empty()) {
        shared_.directory->ClaimRefused(p.server.id, p.roomName, p.claim);
        return sessions_.Fail(s, asked, ErrorCode::BadRequest, "the request does not fit a ticket");
    }
    // Counted as soon as the room is placed, before the client reaches its server. Joining an
    // existing room costs nothing.
    if (p.create) made_[s.peer].push_back(p.roomName);
    sessions_.Note(s, engine::LogLevel::Info,
                   "server: " + PeerText(s) + " " + (p.create ? "makes" : "joins") + " room " + ForLog(p.roomName) +
                       " on " + ForLog(p.server.id));
    out_.Send(s.peer, Redirect{p.server.host, p.server.port, std::move(sealed)});
}

}  // namespace net::server
