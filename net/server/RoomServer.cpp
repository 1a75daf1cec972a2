/*
 * Runs the rooms of one server: OnPacket reads a message through the sessions and hands it to a
 * handler here or, by way of InRoom, to the relay. A player gets in by ticket, through
 * CreateAndEnter, the waiting list or directly, and ends up in Enter; leaving, a kick and a lost
 * connection come out through Depart. These two keep playersInRooms_ and the session's room and
 * actor in step with the Room, and report to the shared directory. Tick has to be called
 * regularly, since it clears roomless sessions, expired rooms, old claims and overdue waiters.
 */
#include "net/server/RoomServer.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "net/server/ClientText.h"
#include "net/server/Matchmaker.h"

namespace net::server {

// The total is the sum of the two player counts: 40 in lobbies and 60 in rooms give 100.
Stats StatsFor(const std::string& region, const DirectoryCounts& c) {
    return Stats{region, c.playersInLobbies, c.playersInRooms, c.playersInLobbies + c.playersInRooms, c.rooms};
}

// The callback takes a dropped session out of its room, so that code which drops a player need not
// call Depart itself; the reason only chooses the words of the log line. relay_ holds a reference
// to out_, the queue the handlers here write to as well.
RoomServer::RoomServer(ServerSettings settings, RoomServerEntry self, SharedState shared)
    : settings_(std::move(settings)),
      self_(std::move(self)),
      shared_(shared),
      sessions_(settings_, out_, *shared_.addresses,
                [this](ClientSession& s, DisconnectReason reason) {
                    if (s.InRoom()) Depart(s, reason == DisconnectReason::Kicked ? "was removed from" : "dropped from");
                }),
      rooms_(settings_.limits.rooms, *shared_.cache),
      relay_(out_),
      spawns_(settings_.limits.spawns) {
    shared_.directory->Register(self_);
}

RoomServer::~RoomServer() { shared_.directory->Unregister(self_.id); }

ServerCounts RoomServer::Counts() const {
    return ServerCounts{0, playersInRooms_, sessions_.Welcomed(), static_cast<std::int32_t>(rooms_.RoomCount()),
                        sessions_.Refused()};
}

// Built from the shared directory's counts, whereas Counts reads this server's own members.
Stats RoomServer::MakeStats() const { return StatsFor(settings_.region, shared_.directory->Counts()); }

// ---- connections ---------------------------------------------------------------------

void RoomServer::OnConnect(PeerId peer, std::string_view address, std::int64_t nowMs) {
    sessions_.Open(peer, address, nowMs);
    // The roomless clock starts with the connection, so Tick can also drop a peer that never
    // enters a room.
    if (ClientSession* s = sessions_.Find(peer)) s->roomlessSinceMs = nowMs;
}

void RoomServer::OnDisconnect(PeerId peer, std::int64_t nowMs) {
    ClientSession* s = sessions_.Find(peer);
    if (!s) return;
    // Depart reads the room and actor from the session, so it has to run before Close.
    if (s->InRoom()) Depart(*s, "disconnected from");
    sessions_.Close(peer, nowMs);
}

void RoomServer::OnPacket(PeerId peer, Channel, std::span<const std::uint8_t> bytes, std::int64_t nowMs,
                          std::uint32_t rttMs) {
    // Kept for a Ping in this same packet, whose Pong reports it.
    lastRtt_ = rttMs;
    ClientSession* found = sessions_.Find(peer);
    if (!found) return;
    ClientSession& s = *found;
    auto message = sessions_.Read(s, bytes, nowMs);
    if (!message) return;
    // Marks where this message's sends begin: with 5 queued before and 9 after, the last 4 are
    // charged to the sender.
    const std::size_t firstSend = out_.Sends().size();
    std::visit(
        [&](const auto& m) {
            // A handler of this class wins over the relay's. SetNickname and SetPlayerProperties
            // have both, and the one here passes them on when the player is in a room. A message
            // type that neither side handles is ignored.
            if constexpr (requires { this->Handle(s, m); })
                Handle(s, m);
            else if constexpr (requires { relay_.Handle(s, std::declval<Room&>(), m); })
                InRoom(s, m);
        },
        *message);
    // A message to a room costs its sender once per receiver.
    sessions_.ChargeFanOut(s, bytes.size(), out_, firstSend);
}

void RoomServer::Tick(std::int64_t nowMs) {
    // A room server's connections are for rooms: one that has none for as long as a
    // Hello may take goes (the lobby sent it, or it left its room).
    const std::int64_t roomless = settings_.helloTimeoutMs;
    sessions_.Tick(nowMs);
    // A timeout of 0 or less turns this check off. Sessions waiting for a room's maker are spared,
    // since RefuseWaiting sets their limit.
    if (roomless > 0) {
        sessions_.ForEach([&](ClientSession& s) {
            if (!s.welcomed || s.closing || s.InRoom() || s.waiting || nowMs - s.roomlessSinceMs < roomless) return;
            sessions_.Note(s, engine::LogLevel::Warning, "server: " + PeerText(s) + " in no room, dropped");
            sessions_.Drop(s, DisconnectReason::None);
        });
    }
    // These rooms are already gone when their names come back, so the directory is told here and
    // not through Remove.
    for (const auto& name : rooms_.RemoveExpiredRooms(nowMs)) {
        shared_.directory->RoomGone(self_.id, name);
        engine::Log("server: room " + ForLog(name) + " removed (empty)");
    }
    const std::int64_t wall = settings_.wallClockMs();
    // A claim is forgotten only once EnterRoom would refuse its ticket as expired. With an expiry
    // of 1000, the ticket is still good at 1000 and its claim still remembered; at 1001 the ticket
    // is refused and the claim can go.
    std::erase_if(redeemed_, [&](const auto& r) { return r.second < wall; });
    // A maker who never came: its room is not there.
    std::vector<std::string> waitedFor;
    // The names are copied first because RefuseWaiting may erase the entry, which would break a
    // loop over the map itself.
    for (const auto& [name, waiters] : waiting_) waitedFor.push_back(name);
    for (const auto& name : waitedFor) RefuseWaiting(name, nowMs);
}

void RoomServer::Shutdown() {
    // Nobody is told that the others left: they all go, and each has heard why.
    shuttingDown_ = true;
    // Dropping a player leads to Depart through the constructor's callback, so the flag has to be
    // set before this call.
    sessions_.DropAll(DisconnectReason::ServerShutdown);
}

void RoomServer::Drain() {
    if (draining_) return;
    // From now on EnterRoom refuses every ticket, while players already inside can go on.
    draining_ = true;
    shared_.directory->SetDraining(self_.id, true);
    // A room still open waits for an opponent: its players are told, so that they find
    // one elsewhere. Closed or full rooms hold fights, which play on.
    sessions_.ForEach([&](ClientSession& s) {
        // Looked up anew for each session, since dropping one player can change the room or remove
        // it before the next is examined.
        const Room* room = s.InRoom() ? rooms_.FindRoom(s.room) : nullptr;
        if (room && room->IsOpen() && !room->IsFull()) sessions_.Drop(s, DisconnectReason::ServerShutdown);
    });
    engine::Log("server: room server " + ForLog(self_.id) + " drains: " + std::to_string(playersInRooms_) +
                " players in rooms play on");
}

// ---- session -------------------------------------------------------------------------

void RoomServer::Handle(ClientSession& s, const Hello& m) {
    // When Greet says no, no Welcome follows.
    if (!sessions_.Greet(s, m)) return;
    out_.Send(s.peer, Welcome{settings_.region});
}

void RoomServer::Handle(ClientSession& s, const Ping& m) { out_.Send(s.peer, Pong{m.token, lastRtt_}); }

void RoomServer::Handle(ClientSession& s, const SetNickname& m) {
    if (s.InRoom()) return InRoom(s, m);
    // Outside a room there is nobody to tell, so only the session changes.
    s.nickname = CleanText(m.nickname);
}

void RoomServer::Handle(ClientSession& s, const GetStats&) { out_.Send(s.peer, MakeStats()); }

void RoomServer::Handle(ClientSession& s, const SetPlayerProperties& m) {
    if (s.InRoom()) return InRoom(s, m);
    if (!RoomRelay::MergeProperties(s.properties, m.properties))
        sessions_.Fail(s, MsgType::SetPlayerProperties, ErrorCode::BadRequest, "properties over their size cap");
}

// Answers a request that this server does not serve; a player in a room is told that instead, as
// the nearer reason.
void RoomServer::NotHere(ClientSession& s, MsgType request) {
    if (s.InRoom()) return sessions_.Fail(s, request, ErrorCode::AlreadyInRoom);
    sessions_.Fail(s, request, ErrorCode::BadRequest, "rooms are found through the lobby");
}

// ---- rooms ---------------------------------------------------------------------------

void RoomServer::Handle(ClientSession& s, const EnterRoom& m) {
    // The checks run in a fixed order: the ticket must open, be meant for this server and be in
    // time before its claim is recorded as used. Version, draining and the room itself come after
    // that, so a ticket refused for one of those is spent and cannot be tried again.
    if (s.InRoom() || s.waiting) return sessions_.Fail(s, MsgType::EnterRoom, ErrorCode::AlreadyInRoom);
    std::string why;
    std::optional<RoomTicket> ticket = OpenTicket(m.ticket, shared_.ticketKey, &why);
    if (!ticket) {
        // Only a forger holds such a thing.
        sessions_.Fail(s, MsgType::EnterRoom, ErrorCode::BadRequest, why);
        return sessions_.BadMessage(s, why);
    }
    const RoomTicket& t = *ticket;
    if (t.server != self_.id) return Refuse(s, t, ErrorCode::BadRequest, "a ticket for another server");
    const std::int64_t wall = settings_.wallClockMs();
    if (wall > t.expiresAtMs) return Refuse(s, t, ErrorCode::BadRequest, "the ticket expired");
    // emplace fails when the claim is already there. This answers with Fail and not Refuse,
    // because Refuse would report the claim as refused to the directory although its first use may
    // have succeeded.
    if (!redeemed_.emplace(t.claim, t.expiresAtMs).second)
        return sessions_.Fail(s, t.request, ErrorCode::BadRequest, "the ticket was used before");
    if (t.appId != s.appId || t.appVersion != s.appVersion) return Refuse(s, t, ErrorCode::VersionMismatch);
    if (draining_) return Refuse(s, t, ErrorCode::ServerFull, "the server is closing");
    if (t.create) {
        CreateAndEnter(s, t);
        return;
    }
    Room* room = rooms_.FindRoom(t.roomName);
    // Without madeSoon no maker is expected, so there is nothing to wait for.
    if (!room && !t.madeSoon) return Refuse(s, t, ErrorCode::RoomNotFound, t.roomName);
    if (!room) {
        // The room's maker is on its way too, and may come after this player: it waits,
        // within its ticket's time.
        s.waiting = true;
        // Keeps the peer id and not the session, which may be gone by the time the maker arrives.
        // The start time is what RefuseWaiting measures from.
        waiting_[t.roomName].push_back(Waiter{s.peer, t, sessions_.Now()});
        return;
    }
    // The room may have filled, closed or changed since the ticket was issued, so joining is
    // checked again here.
    if (ErrorCode e = Matchmaker::CheckJoin(*room, s.appId, s.appVersion); e != ErrorCode::None)
        return Refuse(s, t, e, t.roomName);
    Enter(s, *room, false, t.request, t.claim);
}

// Tells the directory that the claim came to nothing, then answers the request the ticket was
// issued for. When the maker is refused, its waiters are too: passing a time kMakerWaitMs ahead
// makes each of them overdue. One who began at 5000, seen at 5200, counts as having waited
// kMakerWaitMs + 200.
void RoomServer::Refuse(ClientSession& s, const RoomTicket& t, ErrorCode code, std::string_view detail) {
    shared_.directory->ClaimRefused(self_.id, t.roomName, t.claim);
    sessions_.Fail(s, t.request, code, detail);
    // A room that will not be made is not waited for.
    if (t.create) RefuseWaiting(t.roomName, sessions_.Now() + kMakerWaitMs);
}

// Drops waiters who have left or are no longer waiting without a word, keeps those still within
// kMakerWaitMs, and refuses the rest. Waiters' tickets do not have create set, as those go to
// CreateAndEnter before the queue, so Refuse does not come back here while the list is being
// walked.
void RoomServer::RefuseWaiting(const std::string& name, std::int64_t nowMs) {
    auto it = waiting_.find(name);
    if (it == waiting_.end()) return;
    auto& waiters = it->second;
    std::erase_if(waiters, [&](const Waiter& w) {
        ClientSession* s = sessions_.Find(w.peer);
        if (s && s->waiting && nowMs - w.sinceMs < kMakerWaitMs) return false;
        if (s && s->waiting) {
            s->waiting = false;
            // Restarts the roomless clock; otherwise the time spent waiting would count and Tick
            // could drop the player right after the refusal.
            s->roomlessSinceMs = sessions_.Now();
            Refuse(*s, w.ticket, ErrorCode::RoomNotFound, w.ticket.roomName);
        }
        return true;
    });
    if (waiters.empty()) waiting_.erase(name);
}

// Checks the name and the limits before anything is made, so a refusal leaves no room behind. Each
// refusal goes through Refuse, which also releases the players waiting for this room.
bool RoomServer::CreateAndEnter(ClientSession& s, const RoomTicket& t) {
    // Room names are listed to other players: no control characters, no broken UTF-8.
    if (!IsCleanText(t.roomName) || t.roomName.empty()) {
        Refuse(s, t, ErrorCode::BadRequest, "room name with control characters or broken UTF-8");
        return false;
    }
    const RoomLimits& limits = settings_.limits.rooms;
    if (AtBound(rooms_.RoomCount(), limits.maxRooms)) {
        Refuse(s, t, ErrorCode::ServerFull);
        return false;
    }
    // Counted both by connection and by the creator's address in the ticket, so reconnecting does
    // not reset the second count.
    if (AtBound(rooms_.RoomsCreatedBy(s.peer), limits.maxRoomsPerConnection) ||
        AtBound(rooms_.RoomsCreatedFrom(t.creatorHost), limits.maxRoomsPerAddress)) {
        Refuse(s, t, ErrorCode::ServerFull, "too many rooms created from here");
        return false;
    }
    Room* room = rooms_.CreateRoom(t.roomName, s.appId, s.appVersion, t.options, sessions_.Now(),
                                   RoomCreator{s.peer, t.creatorHost});
    // No room back means that the name is in use.
    if (!room) {
        Refuse(s, t, ErrorCode::RoomNameTaken, t.roomName);
        return false;
    }
    sessions_.Note(s, engine::LogLevel::Info,
                   "server: room " + ForLog(t.roomName) + " created by " + PeerText(s) + ", version " +
                       ForLog(s.appVersion) + ", max " + std::to_string(room->MaxPlayers()) + " players");
    // The maker enters before the waiters, which makes it the first player and so the master.
    Enter(s, *room, true, t.request, t.claim);
    AdmitWaiting(*room);
    return true;
}

void RoomServer::AdmitWaiting(Room& room) {
    auto it = waiting_.find(room.Name());
    if (it == waiting_.end()) return;
    // The list is taken out of the map before anyone enters, so the loop does not depend on
    // waiting_ staying unchanged.
    std::vector<Waiter> waiters = std::move(it->second);
    waiting_.erase(it);
    for (const Waiter& w : waiters) {
        ClientSession* s = sessions_.Find(w.peer);
        if (!s || !s->waiting || s->closing) continue;
        s->waiting = false;
        // Checked for each waiter, since every entry takes a place: in a room for two the maker
        // and the first waiter fill it, and the second waiter is refused.
        if (ErrorCode e = Matchmaker::CheckJoin(room, s->appId, s->appVersion); e != ErrorCode::None)
            Refuse(*s, w.ticket, e, room.Name());
        else
            Enter(*s, room, false, w.ticket.request, w.ticket.claim);
    }
}

// Seats the player, then sends in an order clients can build on: first RoomJoined, then the cached
// spawns, and to the others PlayerEntered. Both the joining and the creating path end here.
void RoomServer::Enter(ClientSession& s, Room& room, bool created, MsgType request, std::uint64_t claim) {
    auto actor = room.AddPlayer(s.peer);
    if (!actor) {
        // The caller has only the claim to hand on, not the ticket, so the directory is told here
        // without Refuse.
        shared_.directory->ClaimRefused(self_.id, room.Name(), claim);
        return sessions_.Fail(s, request, ErrorCode::RoomFull, room.Name());
    }
    s.room = room.Id();
    s.actor = *actor;
    // Allows one logged stream refusal per stay in a room.
    s.streamRefusalLogged = false;
    ++playersInRooms_;

    RoomJoined joined;
    joined.roomName = room.Name();
    joined.actor = s.actor;
    joined.masterActor = room.MasterActor();
    joined.options = room.Options();
    joined.created = created;
    joined.sceneName = room.SceneName();
    // The newcomer is in this list too: AddPlayer has run and its actor number is set.
    for (const auto& p : room.Players())
        if (const ClientSession* other = Session(p.peer)) joined.players.push_back(other->Info());
    out_.Send(s.peer, joined);
    for (const auto& o : room.Objects()) out_.Send(s.peer, o.spawn);
    relay_.ToRoom(room, Outbox::Pack(PlayerEntered{s.Info()}), Channel::Reliable, true, s.peer);
    sessions_.Note(
        s, engine::LogLevel::Info,
        "server: " + PeerText(s) + " joined room " + ForLog(room.Name()) + " as actor " + std::to_string(s.actor));
    // Comes last, so the directory gets the new player count together with the claim that it
    // settles.
    Publish(room, claim);
}

void RoomServer::Handle(ClientSession& s, const LeaveRoom&) {
    if (!s.InRoom()) return sessions_.Fail(s, MsgType::LeaveRoom, ErrorCode::NotInRoom);
    // Departing first means that the PlayerLeft relay goes to the others only; the leaver gets
    // RoomLeft. Its connection stays open, but the roomless clock is running again.
    Depart(s, "left");
    out_.Send(s.peer, RoomLeft{});
}

void RoomServer::Handle(ClientSession& s, const KickPlayer& m) {
    Room* room = s.InRoom() ? rooms_.FindRoom(s.room) : nullptr;
    if (!room) return sessions_.Fail(s, MsgType::KickPlayer, ErrorCode::NotInRoom);
    if (!room->IsMaster(s.actor)) return sessions_.Fail(s, MsgType::KickPlayer, ErrorCode::NotMaster);
    if (m.actor == s.actor)
        return sessions_.Fail(s, MsgType::KickPlayer, ErrorCode::BadRequest, "the master cannot remove itself");
    // Actor numbers count within one room, so the target is looked up in the master's own room and
    // then traced to its session by peer.
    const RoomPlayer* target = room->FindPlayer(m.actor);
    ClientSession* victim = target ? sessions_.Find(target->peer) : nullptr;
    if (!victim) return sessions_.Fail(s, MsgType::KickPlayer, ErrorCode::PlayerNotFound);
    sessions_.Note(s, engine::LogLevel::Info,
                   "server: actor " + std::to_string(s.actor) + " removes actor " + std::to_string(m.actor) +
                       " from room " + ForLog(room->Name()));
    // No Depart here: the drop brings it about through the callback, with Kicked choosing the log
    // text.
    sessions_.Drop(*victim, DisconnectReason::Kicked);
}

// The common path for messages that need a room: it finds the room, lets the relay act, and turns
// a refusal into an answer or, for streams, into at most one log line.
template <class M>
void RoomServer::InRoom(ClientSession& s, const M& m) {
    constexpr bool kStream = std::is_same_v<M, Stream>;
    Room* room = s.InRoom() ? rooms_.FindRoom(s.room) : nullptr;
    if (!room) {
        // A stream packet can trail a leave; not worth an answer.
        if (!kStream) sessions_.Fail(s, M::kType, ErrorCode::NotInRoom);
        return;
    }
    if constexpr (std::is_same_v<M, Instantiate>) {
        std::string why;
        // Comes before the relay, because AddObject would already have cached the object and
        // charged for it.
        if (ErrorCode e = spawns_.Check(*room, s.actor, m, &why); e != ErrorCode::None)
            return sessions_.Fail(s, M::kType, e, m.templateName + ": " + why);
    }
    ErrorCode e = relay_.Handle(s, *room, m);
    if (e == ErrorCode::None) {
        // The directory lists both flags, so it has to hear of a change; other relayed messages
        // alter nothing that it holds.
        if constexpr (std::is_same_v<M, SetRoomOpen> || std::is_same_v<M, SetRoomVisible>) Publish(*room);
        return;
    }
    if constexpr (kStream) {
        // Streams race with destroys and master switches: log the first, answer none.
        if (!s.streamRefusalLogged) {
            s.streamRefusalLogged = true;
            sessions_.Note(s, engine::LogLevel::Warning,
                           "server: " + PeerText(s) + " may not stream view " + std::to_string(m.viewId) +
                               " (dropped; further refusals not logged)");
        }
    } else {
        sessions_.Fail(s, M::kType, e);
    }
}

// The way out of a room for leaving, dropping and disconnecting alike. Room and actor are cleared
// on the session at once, after the actor is saved, so a disconnect that follows a kick does not
// depart a second time.
void RoomServer::Depart(ClientSession& s, const char* why) {
    Room* room = rooms_.FindRoom(s.room);
    std::int32_t actor = s.actor;
    s.room = 0;
    s.actor = 0;
    s.roomlessSinceMs = sessions_.Now();
    if (!room) return;
    auto departure = room->RemovePlayer(actor, sessions_.Now());
    // Guards the count below: a player the room did not hold must not be subtracted.
    if (!departure.wasInRoom) return;
    --playersInRooms_;
    if (!shuttingDown_) {
        // The player is already removed, so only those who remain receive this. It precedes
        // MasterChanged, so they learn of the departure before the new master.
        relay_.ToRoom(*room, Outbox::Pack(PlayerLeft{actor}), Channel::Reliable, true);
        if (departure.masterChanged)
            relay_.ToRoom(*room, Outbox::Pack(MasterChanged{departure.newMaster}), Channel::Reliable, true);
    }
    sessions_.Note(s, engine::LogLevel::Info,
                   "server: actor " + std::to_string(actor) + " " + why + " room " + ForLog(room->Name()) +
                       (departure.masterChanged ? ", master is now actor " + std::to_string(departure.newMaster) : ""));
    // A closed room that nobody is in can never be joined again: it goes at once.
    if (room->IsEmpty() && (room->Options().emptyRoomTtlMs == 0 || !room->IsOpen())) {
        // Logged before Remove, because the name is gone with the room. An empty room that is open
        // and has a time to live stays, and Tick removes it later.
        sessions_.Note(s, engine::LogLevel::Info, "server: room " + ForLog(room->Name()) + " removed (empty)");
        Remove(*room);
        return;
    }
    // Reached only if the room still exists; the directory then gets the lower player count.
    Publish(*room);
}

// Sends the whole entry each time, so the directory need not piece changes together. Calls without
// a claim report a change that no ticket caused.
void RoomServer::Publish(const Room& room, std::uint64_t claim) {
    RoomEntry e;
    e.name = room.Name();
    e.appId = room.AppId();
    e.appVersion = room.AppVersion();
    if (const RoomCreator* c = rooms_.CreatorOf(room.Id())) e.creatorHost = c->address;
    // Both values fit the narrower type: CappedPlayers yields the maximum as one byte, and a full
    // room takes nobody more.
    e.maxPlayers = static_cast<std::uint8_t>(room.MaxPlayers());
    e.players = static_cast<std::uint8_t>(room.PlayerCount());
    e.isOpen = room.IsOpen();
    e.isVisible = room.IsVisible();
    shared_.directory->RoomChanged(self_.id, e, claim);
}

// The directory goes first because the name is read from the room, which RemoveRoom destroys.
// Callers must not use the room afterwards.
void RoomServer::Remove(const Room& room) {
    shared_.directory->RoomGone(self_.id, room.Name());
    rooms_.RemoveRoom(room.Id());
}

}  // namespace net::server
