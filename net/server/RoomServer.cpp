/*
 * Owns the sessions and drives them from transport events. OnConnect makes a session; OnPacket
 * checks rate, size, decoding and welcome, then hands the message to a Handle overload or, through
 * InRoom, to the relay; OnDisconnect erases the session. They and Tick keep the current time in
 * now_ for the steps below them, and queue replies, relays and drops in out_. RelayInRoom is a
 * narrower path that writes to the caller's outbox instead. DropPeer only marks a session as
 * closing, so it stays in the map until OnDisconnect.
 */
#include "net/server/RoomServer.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "net/server/ClientText.h"
#include "net/server/Matchmaker.h"

namespace net::server {
namespace {

// Every client-given text goes to the log escaped: a newline must not forge a line.
std::string Quote(std::string_view s) { return ForLog(s); }

std::string PeerText(const ClientSession& s) { return "peer " + std::to_string(s.peer); }

// "10.0.0.1:50123" -> "10.0.0.1": the quotas are per IP address.
std::string HostOf(std::string_view address) {
    // The last colon is the one before the port; an address without a colon is taken whole.
    auto colon = address.rfind(':');
    return std::string(colon == std::string_view::npos ? address : address.substr(0, colon));
}

// A limit of 0 means no limit. The count is what exists already, so Over(3, 3) refuses a fourth.
bool Over(std::size_t count, std::size_t limit) { return limit != 0 && count >= limit; }

}  // namespace

// The other members read settings_, since the parameter has been moved from; settings_ must
// therefore stay declared ahead of them.
RoomServer::RoomServer(ServerSettings settings)
    : settings_(std::move(settings)), lobby_(settings_.limits.rooms), relay_(out_),
      spawns_(settings_.limits.spawns) {}

const ClientSession* RoomServer::Session(PeerId peer) const {
    auto it = sessions_.find(peer);
    return it == sessions_.end() ? nullptr : &it->second;
}

ServerCounts RoomServer::Counts() const {
    // A welcomed player in neither the lobby nor a room shows only in the total, so the parts need
    // not add up to it.
    return ServerCounts{static_cast<std::int32_t>(lobby_.Members().size()), playersInRooms_, playersWelcomed_,
                        static_cast<std::int32_t>(lobby_.RoomCount())};
}

Stats RoomServer::MakeStats() const {
    ServerCounts c = Counts();
    return Stats{settings_.region, c.playersInLobby, c.playersInRooms, c.playersTotal, c.rooms};
}

// ---- connections ---------------------------------------------------------------------

void RoomServer::OnConnect(PeerId peer, std::string_view address, std::int64_t nowMs) {
    now_ = nowMs;
    ClientSession s;
    s.peer = peer;
    s.address = std::string(address);
    s.host = HostOf(address);
    s.connectedAtMs = nowMs;
    s.lastHeardMs = nowMs;
    // The count includes this connection and is held until OnDisconnect, even when the peer is
    // dropped right below. With maxPerAddress at 4, the fifth connection makes fromHere 5, and
    // Over(4, 4) refuses it.
    const std::size_t fromHere = ++connectionsFrom_[s.host];
    // s is moved from here, so the host had to be counted first and the rest works on the stored
    // session.
    ClientSession& added = sessions_[peer] = std::move(s);
    engine::Log("server: connection " + std::to_string(peer) + " opened" +
                (address.empty() ? std::string() : " from " + std::string(address)));
    // The transport limits each of its hosts; this holds for all of them together.
    if (Over(fromHere - 1, settings_.limits.connections.maxPerAddress)) {
        Note(added, engine::LogLevel::Warning,
             "server: " + PeerText(added) + ": too many connections from " + added.host + ", dropped");
        DropPeer(added, DisconnectReason::None);
    }
}

void RoomServer::OnDisconnect(PeerId peer, std::int64_t nowMs) {
    now_ = nowMs;
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    ClientSession& s = it->second;
    // A peer that DropPeer already handled has left its room by now, so the others are not told
    // twice.
    if (s.InRoom()) Depart(s, "disconnected from");
    lobby_.Leave(peer);
    // DropPeer leaves welcomed set, so the total goes down here and only here.
    if (s.welcomed) --playersWelcomed_;
    // The entry goes with the host's last connection, so the map does not grow with every address
    // ever seen.
    if (auto c = connectionsFrom_.find(s.host); c != connectionsFrom_.end() && --c->second == 0)
        connectionsFrom_.erase(c);
    // Forced, because this is the last chance to report lines held back for this session.
    FlushLogSummary(s, true);
    engine::Log("server: connection " + std::to_string(peer) + " closed");
    sessions_.erase(it);
}

void RoomServer::OnPacket(PeerId peer, Channel, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                          std::uint32_t rttMs) {
    now_ = nowMs;
    // Kept for the Ping handler, which is given only the session and the message.
    lastRtt_ = rttMs;
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    ClientSession& s = it->second;
    // Packets can still arrive between the drop and OnDisconnect; they are ignored.
    if (s.closing) return;
    // Set before the rate check, so a refused message still counts as a sign of life.
    s.lastHeardMs = nowMs;
    // The rate comes before decoding, so a flood costs little more than this check.
    if (!WithinRate(s, bytes.size())) return;

    if (bytes.size() > kMaxClientMessageSize)
        return BadMessage(s, "message too large (" + std::to_string(bytes.size()) + " bytes)");
    std::string error;
    auto message = Decode(bytes, &error);
    if (!message) return BadMessage(s, error);
    MsgType type = TypeOf(*message);
    // Decode knows the messages of both directions, so a well-formed one may still be the wrong
    // way round.
    if (!IsClientMessage(type)) return BadMessage(s, "server message " + std::string(MsgTypeName(type)) + " from a client");
    // This is answered as a refusal and not counted as a bad message. Ping is let through so that
    // the round trip can be measured before the Hello.
    if (!s.welcomed && type != MsgType::Hello && type != MsgType::Ping) return Fail(s, type, ErrorCode::NotWelcome);

    // The choice is made at compile time, and an overload of this class comes before the relay's.
    // So SetNickname and SetPlayerProperties reach the handlers that also work outside a room. A
    // type that neither side handles is ignored.
    std::visit(
        [&](const auto& m) {
            if constexpr (requires { this->Handle(s, m); })
                Handle(s, m);
            else if constexpr (requires { relay_.Handle(s, std::declval<Room&>(), m); })
                InRoom(s, m);
        },
        *message);
}

// True means the packet is finished with; false means the caller must pass it to OnPacket, which
// decodes it again. Replies go to out, and the times come in as arguments, so out_, now_ and
// lastRtt_ are not touched.
bool RoomServer::RelayInRoom(PeerId peer, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                             std::uint32_t rttMs, Outbox& out) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return true;  // as OnPacket: nothing to do
    ClientSession& s = it->second;
    if (s.closing) return true;
    // Whatever may log a refusal of the rate, count a bad message, drop a peer or change
    // a room goes to OnPacket, before anything here has changed.
    if (!s.welcomed || bytes.size() > kMaxClientMessageSize ||
        !s.rate.WouldAdmit(bytes.size(), nowMs, settings_.limits.traffic))
        return false;
    auto message = Decode(bytes);
    if (!message) return false;
    const bool ping = std::holds_alternative<Ping>(*message);
    const bool relayed = std::holds_alternative<Stream>(*message) || std::holds_alternative<Rpc>(*message) ||
                         std::holds_alternative<RaiseEvent>(*message);
    // A relayed type from a peer outside any room is handed back too, so that OnPacket deals with
    // the refusal.
    if (!ping && !(relayed && s.InRoom())) return false;
    // From here on the packet is taken, and no path below returns false.
    s.lastHeardMs = nowMs;
    // The answer is known, as WouldAdmit agreed for the same size and time; the call is made to
    // take the tokens.
    s.rate.Admit(bytes.size(), nowMs, settings_.limits.traffic);
    if (ping) {
        out.Send(s.peer, Pong{std::get<Ping>(*message).token, rttMs});
        return true;
    }
    // relay_ is bound to out_, so this path needs a relay that writes to the caller's outbox.
    RoomRelay relay(out);
    std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            // std::visit must compile for every message type, but only these three get this far.
            if constexpr (std::is_same_v<M, Stream> || std::is_same_v<M, Rpc> || std::is_same_v<M, RaiseEvent>)
                InRoom(relay, out, nowMs, s, m);
        },
        *message);
    return true;
}

void RoomServer::Tick(std::int64_t nowMs) {
    now_ = nowMs;
    // Not forced: a summary is logged only for sessions whose log window is due to close.
    for (auto& [peer, s] : sessions_) FlushLogSummary(s, false);
    if (settings_.helloTimeoutMs > 0) {
        for (auto& [peer, s] : sessions_) {
            // Closing sessions are skipped so that no peer is dropped twice. DropPeer does not
            // erase from sessions_, so dropping inside the loop leaves the iteration intact.
            if (s.welcomed || s.closing || nowMs - s.connectedAtMs < settings_.helloTimeoutMs) continue;
            Note(s, engine::LogLevel::Warning, "server: " + PeerText(s) + " sent no Hello in time, dropped");
            DropPeer(s, DisconnectReason::ProtocolError);
        }
    }
    // Slots are for players: a connection that waits in no room and says nothing goes.
    if (const std::int64_t idle = settings_.limits.traffic.idleTimeoutMs; idle > 0) {
        for (auto& [peer, s] : sessions_) {
            // A ping moves lastHeardMs, so a client waiting in the lobby can stay connected by
            // sending one now and then.
            if (!s.welcomed || s.closing || s.InRoom() || nowMs - s.lastHeardMs < idle) continue;
            Note(s, engine::LogLevel::Warning, "server: " + PeerText(s) + " idle outside a room, dropped");
            DropPeer(s, DisconnectReason::None);
        }
    }
    for (const auto& name : lobby_.RemoveExpiredRooms(nowMs)) engine::Log("server: room " + Quote(name) + " removed (empty)");
    if (settings_.statsIntervalMs > 0 && nowMs - lastStatsMs_ >= settings_.statsIntervalMs) {
        // The interval restarts even with an empty lobby, so the next player to enter does not set
        // off an overdue report.
        lastStatsMs_ = nowMs;
        if (!lobby_.Members().empty()) {
            // Encoded once; all lobby members share the same packet.
            auto bytes = Outbox::Pack(MakeStats());
            for (PeerId p : lobby_.Members()) out_.Send(p, bytes, Channel::Reliable, true);
        }
    }
}

void RoomServer::Shutdown() {
    // Each drop also tells the players still left in that room, so the outbox holds departures as
    // well as the shutdown notices. Sessions stay until OnDisconnect.
    for (auto& [peer, s] : sessions_)
        if (!s.closing) DropPeer(s, DisconnectReason::ServerShutdown);
}

// ---- session -------------------------------------------------------------------------

void RoomServer::Handle(ClientSession& s, const Hello& m) {
    // A second Hello would count the player twice and could change its appId while it is in a
    // room.
    if (s.welcomed) return Fail(s, MsgType::Hello, ErrorCode::BadRequest, "already welcomed");
    if (m.protocolVersion != kProtocolVersion) {
        Note(s, engine::LogLevel::Warning,
             "server: " + PeerText(s) + " speaks protocol " + std::to_string(m.protocolVersion) +
                           ", not " + std::to_string(kProtocolVersion));
        return DropPeer(s, DisconnectReason::ProtocolMismatch);
    }
    // Unlike a protocol mismatch this keeps the connection: welcomed is still false, so the client
    // may send a corrected Hello.
    if (m.appId.empty() || m.appVersion.empty())
        return Fail(s, MsgType::Hello, ErrorCode::BadRequest, "appId and appVersion are required");
    s.welcomed = true;
    s.appId = m.appId;
    s.appVersion = m.appVersion;
    s.nickname = CleanText(m.nickname);
    // Raised before MakeStats, so the figures sent to the new player include it.
    ++playersWelcomed_;
    out_.Send(s.peer, Welcome{settings_.region});
    out_.Send(s.peer, MakeStats());
    Note(s, engine::LogLevel::Info,
         "server: " + PeerText(s) + " hello " + Quote(m.nickname) + ", version " + Quote(m.appVersion));
}

void RoomServer::Handle(ClientSession& s, const Ping& m) { out_.Send(s.peer, Pong{m.token, lastRtt_}); }

void RoomServer::Handle(ClientSession& s, const SetNickname& m) {
    // Inside a room the relay stores the name and tells the others; outside there is nobody to
    // tell.
    if (s.InRoom()) return InRoom(s, m);
    s.nickname = CleanText(m.nickname);
}

void RoomServer::Handle(ClientSession& s, const GetStats&) { out_.Send(s.peer, MakeStats()); }

void RoomServer::Handle(ClientSession& s, const JoinLobby&) {
    if (s.InRoom()) return Fail(s, MsgType::JoinLobby, ErrorCode::AlreadyInRoom);
    // Entered before MakeStats, so the player sees itself in the lobby count.
    lobby_.Enter(s.peer);
    out_.Send(s.peer, LobbyJoined{});
    out_.Send(s.peer, MakeStats());
}

void RoomServer::Handle(ClientSession& s, const LeaveLobby&) {
    // Confirmed even when the peer was not in the lobby, so a repeated request does no harm.
    lobby_.Leave(s.peer);
    out_.Send(s.peer, LobbyLeft{});
}

void RoomServer::Handle(ClientSession& s, const SetPlayerProperties& m) {
    if (s.InRoom()) return InRoom(s, m);
    // Nothing is relayed here; the properties wait in the session for a room to be joined.
    if (!RoomRelay::MergeProperties(s.properties, m.properties))
        Fail(s, MsgType::SetPlayerProperties, ErrorCode::BadRequest, "properties over their size cap");
}

// ---- rooms ---------------------------------------------------------------------------

void RoomServer::Handle(ClientSession& s, const CreateRoom& m) {
    if (s.InRoom()) return Fail(s, MsgType::CreateRoom, ErrorCode::AlreadyInRoom);
    // The request type goes along so that a failure names what the client asked for.
    CreateAndEnter(s, MsgType::CreateRoom, m.roomName, m.options);
}

void RoomServer::Handle(ClientSession& s, const JoinRoom& m) {
    if (s.InRoom()) return Fail(s, MsgType::JoinRoom, ErrorCode::AlreadyInRoom);
    Room* room = lobby_.FindRoom(m.roomName);
    if (!room) return Fail(s, MsgType::JoinRoom, ErrorCode::RoomNotFound, m.roomName);
    if (ErrorCode e = Matchmaker::CheckJoin(*room, s.appId, s.appVersion); e != ErrorCode::None)
        return Fail(s, MsgType::JoinRoom, e, m.roomName);
    Enter(s, *room, false);
}

void RoomServer::Handle(ClientSession& s, const JoinOrCreateRoom& m) {
    if (s.InRoom()) return Fail(s, MsgType::JoinOrCreateRoom, ErrorCode::AlreadyInRoom);
    // CreateRoom takes an empty name and gets a generated one, but here the name is also what the
    // room is looked up by.
    if (m.roomName.empty()) return Fail(s, MsgType::JoinOrCreateRoom, ErrorCode::BadRequest, "no room name");
    if (Room* room = lobby_.FindRoom(m.roomName)) {
        // A room that exists but cannot be joined ends the request; it does not fall through to
        // creating one.
        if (ErrorCode e = Matchmaker::CheckJoin(*room, s.appId, s.appVersion); e != ErrorCode::None)
            return Fail(s, MsgType::JoinOrCreateRoom, e, m.roomName);
        return Enter(s, *room, false);
    }
    CreateAndEnter(s, MsgType::JoinOrCreateRoom, m.roomName, m.options);
}

void RoomServer::Handle(ClientSession& s, const JoinRandomRoom& m) {
    if (s.InRoom()) return Fail(s, MsgType::JoinRandomRoom, ErrorCode::AlreadyInRoom);
    if (Room* room = Matchmaker::FindRandom(lobby_, MatchRequest{s.appId, s.appVersion, m.expectedMaxPlayers}))
        return Enter(s, *room, false);
    // Finding no match is an error only when the client did not ask for a room to be made instead.
    if (!m.createIfNone) return Fail(s, MsgType::JoinRandomRoom, ErrorCode::NoMatchFound);
    CreateAndEnter(s, MsgType::JoinRandomRoom, m.roomName, m.options);
}

void RoomServer::Handle(ClientSession& s, const LeaveRoom&) {
    if (!s.InRoom()) return Fail(s, MsgType::LeaveRoom, ErrorCode::NotInRoom);
    // The player is out of the room before the relays go out, so it gets RoomLeft but not its own
    // PlayerLeft.
    Depart(s, "left");
    out_.Send(s.peer, RoomLeft{});
}

void RoomServer::Handle(ClientSession& s, const KickPlayer& m) {
    Room* room = s.InRoom() ? lobby_.FindRoom(s.room) : nullptr;
    if (!room) return Fail(s, MsgType::KickPlayer, ErrorCode::NotInRoom);
    if (!room->IsMaster(s.actor)) return Fail(s, MsgType::KickPlayer, ErrorCode::NotMaster);
    // Only the master gets this far, so this also keeps the room from losing its master through a
    // kick.
    if (m.actor == s.actor) return Fail(s, MsgType::KickPlayer, ErrorCode::BadRequest, "the master cannot remove itself");
    const RoomPlayer* target = room->FindPlayer(m.actor);
    if (!target) return Fail(s, MsgType::KickPlayer, ErrorCode::PlayerNotFound);
    auto it = sessions_.find(target->peer);
    if (it == sessions_.end()) return Fail(s, MsgType::KickPlayer, ErrorCode::PlayerNotFound);
    Note(s, engine::LogLevel::Info,
         "server: actor " + std::to_string(s.actor) + " removes actor " + std::to_string(m.actor) +
                " from room " + Quote(room->Name()));
    // This erases the target from the room's player list, so the target pointer must not be used
    // afterwards.
    DropPeer(it->second, DisconnectReason::Kicked);
}

// Finds the sender's room, runs the relay and turns an error into one OperationFailed to the
// sender, except for Stream. The outbox and the time are arguments so that RelayInRoom can pass
// its own.
template <class M>
void RoomServer::InRoom(RoomRelay& relay, Outbox& out, std::int64_t nowMs, ClientSession& s, const M& m) {
    constexpr bool kStream = std::is_same_v<M, Stream>;
    Room* room = s.InRoom() ? lobby_.FindRoom(s.room) : nullptr;
    if (!room) {
        // A stream packet can trail a leave; not worth an answer.
        if (!kStream) Fail(out, nowMs, s, M::kType, ErrorCode::NotInRoom);
        return;
    }
    // The spawn rules come first, because the relay would already have cached the object and told
    // the room.
    if constexpr (std::is_same_v<M, Instantiate>) {
        std::string why;
        if (ErrorCode e = spawns_.Check(*room, s.actor, m, &why); e != ErrorCode::None)
            return Fail(out, nowMs, s, M::kType, e, m.templateName + ": " + why);
    }
    ErrorCode e = relay.Handle(s, *room, m);
    if (e == ErrorCode::None) return;
    if constexpr (kStream) {
        // Streams race with destroys and master switches: log the first, answer none.
        if (!s.streamRefusalLogged) {
            // Enter clears this flag, so at most one refusal is logged per stay in a room.
            s.streamRefusalLogged = true;
            Note(nowMs, s, engine::LogLevel::Warning,
                 "server: " + PeerText(s) + " may not stream view " + std::to_string(m.viewId) +
                               " (dropped; further refusals not logged)");
        }
    } else {
        Fail(out, nowMs, s, M::kType, e);
    }
}

bool RoomServer::CreateAndEnter(ClientSession& s, MsgType request, std::string name, const RoomOptions& options) {
    // Room names are listed to other players: no control characters, no broken UTF-8.
    if (!IsCleanText(name)) {
        Fail(s, request, ErrorCode::BadRequest, "room name with control characters or broken UTF-8");
        return false;
    }
    const RoomLimits& limits = settings_.limits.rooms;
    // Compared directly and not through Over, so a maxRooms of 0 means no rooms at all.
    if (lobby_.RoomCount() >= limits.maxRooms) {
        Fail(s, request, ErrorCode::ServerFull);
        return false;
    }
    // Empty rooms wait for their time to live: without a quota one client could hold
    // every room the server may have.
    if (Over(lobby_.RoomsCreatedBy(s.peer), limits.maxRoomsPerConnection) ||
        Over(lobby_.RoomsCreatedFrom(s.host), limits.maxRoomsPerAddress)) {
        Fail(s, request, ErrorCode::ServerFull, "too many rooms created from here");
        return false;
    }
    // name is this method's own copy, so it can be filled in, and the log and error texts below
    // show the final name.
    if (name.empty()) name = lobby_.UniqueRoomName();
    Room* room = lobby_.CreateRoom(name, s.appId, s.appVersion, options, now_, RoomCreator{s.peer, s.host});
    if (!room) {
        Fail(s, request, ErrorCode::RoomNameTaken, name);
        return false;
    }
    Note(s, engine::LogLevel::Info,
         "server: room " + Quote(name) + " created by " + PeerText(s) + ", version " + Quote(s.appVersion) +
                ", max " + std::to_string(room->MaxPlayers()) + " players");
    // The creator is the first player in, which makes it master.
    Enter(s, *room, true);
    return true;
}

void RoomServer::Enter(ClientSession& s, Room& room, bool created) {
    auto actor = room.AddPlayer(s.peer);
    if (!actor) return Fail(s, MsgType::JoinRoom, ErrorCode::RoomFull, room.Name());
    // A player is in the lobby or in a room, not both, so Counts does not count it in each.
    lobby_.Leave(s.peer);
    // The session must be filled in before the player list is built and before PlayerEntered is
    // packed, as both take s.Info().
    s.room = room.Id();
    s.actor = *actor;
    s.streamRefusalLogged = false;
    ++playersInRooms_;

    RoomJoined joined;
    joined.roomName = room.Name();
    joined.actor = s.actor;
    joined.masterActor = room.MasterActor();
    joined.options = room.Options();
    joined.created = created;
    joined.sceneName = room.SceneName();
    // AddPlayer has already run, so the list includes the joiner itself.
    for (const auto& p : room.Players())
        if (const ClientSession* other = Session(p.peer)) joined.players.push_back(other->Info());
    // Queued ahead of the spawns, so the client is told its room and actor number before the
    // objects in it.
    out_.Send(s.peer, joined);
    // Objects are kept in the order they were spawned, and a joiner gets them in that order.
    for (const auto& o : room.Objects()) out_.Send(s.peer, o.spawn);
    relay_.ToRoom(room, Outbox::Pack(PlayerEntered{s.Info()}), Channel::Reliable, true, s.peer);
    Note(s, engine::LogLevel::Info, "server: " + PeerText(s) + " joined room " + Quote(room.Name()) + " as actor " +
                std::to_string(s.actor));
}

void RoomServer::Depart(ClientSession& s, const char* why) {
    Room* room = lobby_.FindRoom(s.room);
    // Copied first, because the session is reset next, even when the room is already gone.
    std::int32_t actor = s.actor;
    s.room = 0;
    s.actor = 0;
    if (!room) return;
    // Removing the player before the relays keeps the leaver from being told of its own departure.
    auto departure = room->RemovePlayer(actor, now_);
    if (!departure.wasInRoom) return;
    --playersInRooms_;
    // PlayerLeft is queued before MasterChanged, so the others learn that the old master is gone
    // before they hear of the new one.
    relay_.ToRoom(*room, Outbox::Pack(PlayerLeft{actor}), Channel::Reliable, true);
    if (departure.masterChanged)
        relay_.ToRoom(*room, Outbox::Pack(MasterChanged{departure.newMaster}), Channel::Reliable, true);
    Note(s, engine::LogLevel::Info,
         "server: actor " + std::to_string(actor) + " " + why + " room " + Quote(room->Name()) +
                (departure.masterChanged ? ", master is now actor " + std::to_string(departure.newMaster) : ""));
    // A closed room that nobody is in can never be joined again: it goes at once.
    if (room->IsEmpty() && (room->Options().emptyRoomTtlMs == 0 || !room->IsOpen())) {
        Note(s, engine::LogLevel::Info, "server: room " + Quote(room->Name()) + " removed (empty)");
        // room dangles after this, so callers must not hold on to a Room pointer across Depart.
        lobby_.RemoveRoom(room->Id());
    }
}

// ---- failures ------------------------------------------------------------------------

void RoomServer::Fail(Outbox& out, std::int64_t nowMs, ClientSession& s, MsgType request, ErrorCode code,
                      std::string_view detail) {
    std::string text(ErrorCodeName(code));
    // Only the log text is quoted; the client gets the detail as it stands.
    if (!detail.empty()) text += " (" + Quote(detail) + ")";
    Note(nowMs, s, engine::LogLevel::Warning,
         "server: " + PeerText(s) + " " + std::string(MsgTypeName(request)) + " refused: " + text);
    out.Send(s.peer, OperationFailed{request, code, std::string(detail)});
}

void RoomServer::Note(std::int64_t nowMs, ClientSession& s, engine::LogLevel level, const std::string& line) {
    // Lines beyond the session's log quota are held back here, and FlushLogSummary reports how
    // many.
    if (s.log.Allow(nowMs, settings_.limits.log)) engine::LogAt(level, line);
}

void RoomServer::FlushLogSummary(ClientSession& s, bool force) {
    // Logged directly, since going through Note could hold back the very line that tells of held
    // lines.
    if (int held = s.log.CloseWindow(now_, settings_.limits.log, force); held > 0)
        engine::LogWarning("server: " + PeerText(s) + ": " + std::to_string(held) + " more lines about it not logged");
}

bool RoomServer::WithinRate(ClientSession& s, std::size_t bytes) {
    const TrafficLimits& limits = settings_.limits.traffic;
    // Read before Admit, which sets the mark on a refusal; this way only the first refusal of a
    // span is logged.
    const bool wasOver = s.rate.OverSinceMs() >= 0;
    if (s.rate.Admit(bytes, now_, limits)) return true;
    if (!wasOver)
        Note(s, engine::LogLevel::Warning, "server: " + PeerText(s) + " is over its rate of " +
                                               std::to_string(limits.messagesPerSecond) + " messages / " +
                                               std::to_string(limits.bytesPerSecond) + " bytes a second: dropping");
    // Admit has just refused, so OverSinceMs is set. With floodCutMs at 5000 and a first refusal
    // at 10000, a refusal at 15000 cuts the peer. Being over earlier is not enough by itself: it
    // takes another refused message.
    if (limits.floodCutMs > 0 && now_ - s.rate.OverSinceMs() >= limits.floodCutMs) {
        engine::LogWarning("server: " + PeerText(s) + " kept over its rate (" + std::to_string(s.rate.Refused()) +
                           " messages dropped), cut");
        DropPeer(s, DisconnectReason::ProtocolError);
    }
    return false;
}

void RoomServer::BadMessage(ClientSession& s, std::string_view reason) {
    Note(s, engine::LogLevel::Warning,
         "server: " + PeerText(s) + " sent a bad message, dropped: " + std::string(reason));
    // The limit itself is still tolerated: with maxBadMessages at 3, the fourth bad message drops
    // the peer.
    if (++s.badMessages > settings_.maxBadMessages) DropPeer(s, DisconnectReason::ProtocolError);
}

// Takes the peer out of its room and the lobby, queues a notice and the drop, and marks the
// session. The session is not erased, so references to it stay good for the callers that go on
// using it.
void RoomServer::DropPeer(ClientSession& s, DisconnectReason reason) {
    // Done while the session still knows its room; the reason only picks the wording of the log
    // line.
    if (s.InRoom()) Depart(s, reason == DisconnectReason::Kicked ? "was removed from" : "dropped from");
    lobby_.Leave(s.peer);
    out_.Send(s.peer, Disconnecting{reason});
    out_.Drop(s.peer, reason);
    s.closing = true;
}

}  // namespace net::server
