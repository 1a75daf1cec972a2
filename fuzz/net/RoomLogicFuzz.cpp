// The room logic driven by several connections' message streams, without sockets.
// After every step it checks what must always hold: sessions and rooms agree, a
// leaver's objects are gone, every relayed message carries its sender's actor and
// reaches only that sender's room, and only those with the right did what needs one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "fuzz/net/RoomScript.h"
#include "net/server/RoomServer.h"

namespace {

using namespace net;
using namespace net::server;
using namespace net::fuzz;

// Prints the broken rule and aborts, which the fuzzer records as a crash with its input. Being
// noreturn, it also lets the checks below use a pointer right after testing it for null.
[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "room invariant broken: %s\n", what.c_str());
    std::abort();
}

// The first and third entries share a host and differ only in port. A script's address byte picks
// one modulo 3, so 5 gives the third.
const char* kAddresses[] = {"10.0.0.1:4000", "10.0.0.2:4000", "10.0.0.1:4001"};

ServerSettings Settings() {
    ServerSettings s;
    // Small bounds, so that the fuzzer reaches them.
    s.limits.rooms.maxRooms = 8;
    s.limits.rooms.maxRoomsPerConnection = 3;
    // Below twice the per-connection bound: two connections of one address may want 3 + 3 = 6
    // rooms, so this bound can be met before either reaches its own.
    s.limits.rooms.maxRoomsPerAddress = 5;
    s.limits.rooms.maxObjectsPerRoom = 12;
    s.limits.rooms.maxObjectsPerPlayer = 6;
    s.limits.rooms.maxRoomCacheBytes = 4096;
    // Less than three full rooms (3 * 4096 = 12288), so the shared budget can run out while each
    // room is still within its own bound.
    s.limits.rooms.maxCacheBytes = 12000;
    s.limits.spawns.maxProjectiles = 4;
    s.limits.connections.maxPerAddress = 4;
    s.limits.traffic.messagesPerSecond = 50;
    s.limits.traffic.bytesPerSecond = 20000;
    s.limits.traffic.floodCutMs = 500;
    s.maxBadMessages = 4;
    return s;
}

// What a sender was before its packet was handled.
struct Before {
    // While this is false the other fields keep their defaults and mean nothing, so the checks
    // test it first.
    bool inRoom = false;
    RoomId room = 0;
    std::int32_t actor = 0;
    bool master = false;
    // Held here by value, because handling the packet may remove the very object whose owner
    // CheckRight has to look up.
    std::vector<CachedObject> objects;
};

// Picks the messages that CheckOutput holds to the sender rules. A type left out here is still
// decoded and checked for direction, but not for stamp, room or right.
bool IsStamped(const Message& m) {
    return std::holds_alternative<RpcRelay>(m) || std::holds_alternative<EventRelay>(m) ||
           std::holds_alternative<InstantiateRelay>(m) || std::holds_alternative<DestroyRelay>(m) ||
           std::holds_alternative<DestroyPlayerObjectsRelay>(m) || std::holds_alternative<SceneLoadRelay>(m) ||
           std::holds_alternative<StreamRelay>(m) || std::holds_alternative<PlayerPropertiesChanged>(m) ||
           std::holds_alternative<PlayerNicknameChanged>(m);
}

// Chooses the field at compile time for each message type. The order matters: in
// DestroyPlayerObjectsRelay actor names whose objects go, not who asked, so sender has to be tried
// first. A type with neither field gives 0.
std::int32_t StampOf(const Message& m) {
    return std::visit(
        [](const auto& x) -> std::int32_t {
            if constexpr (requires { x.sender; })
                return x.sender;
            else if constexpr (requires { x.actor; })
                return x.actor;
            else
                return 0;
        },
        m);
}

// Finds the object that has this view among its views, or null. The result points into the given
// vector and lasts only as long as it does.
const CachedObject* Owning(const std::vector<CachedObject>& objects, std::int32_t viewId) {
    for (const auto& o : objects)
        if (o.HasView(viewId)) return &o;
    return nullptr;
}

// Plays the transport for one RoomServer: open_ holds the connections it regards as open. Each
// step acts on the server, then CheckOutput examines and empties the outbox, and CheckState
// compares sessions, rooms and counters.
class Harness {
public:
    Harness() : server_(Settings()) {}

    // Each step reads all its arguments before it touches the server, so a script cut off mid-step
    // returns with nothing half applied.
    void Run(RoomScriptReader& script) {
        std::uint8_t op;
        while (script.U8(op)) {
            switch (static_cast<Op>(op % 4)) {
                case Op::Connect: {
                    std::uint8_t a;
                    // With eight connections open, another Connect ends the whole run instead of
                    // being skipped.
                    if (!script.U8(a) || open_.size() >= 8) return;
                    PeerId peer = nextPeer_++;
                    // Listed before the output is checked, so that if the server drops the
                    // newcomer at once, CheckOutput finds it here and closes it.
                    open_.push_back(peer);
                    server_.OnConnect(peer, kAddresses[a % 3], now_);
                    CheckOutput(nullptr, 0);
                    break;
                }
                case Op::Disconnect: {
                    std::uint8_t c;
                    if (!script.U8(c)) return;
                    // Tested after the argument is read: a step with nobody to act on still uses
                    // up its bytes, and the next op byte is read from the right place.
                    if (open_.empty()) break;
                    // The modulo keeps the index in range: 7 with three connections open picks
                    // index 1.
                    auto it = open_.begin() + c % open_.size();
                    PeerId peer = *it;
                    open_.erase(it);
                    // Has to come before OnDisconnect, after which there is no session left to
                    // tell the room and actor.
                    Before b = Snapshot(peer);
                    server_.OnDisconnect(peer, now_);
                    if (server_.Session(peer)) Broken("a closed connection kept its session");
                    if (b.inRoom) CheckLeft(b);
                    CheckOutput(nullptr, 0);
                    break;
                }
                case Op::Packet: {
                    std::uint8_t c, channel;
                    std::uint16_t length;
                    std::span<const std::uint8_t> bytes;
                    if (!script.U8(c) || !script.U8(channel) || !script.U16(length) || !script.Bytes(length, bytes))
                        return;
                    if (open_.empty()) break;
                    PeerId peer = open_[c % open_.size()];
                    Before b = Snapshot(peer);
                    // Bit 1 of the channel byte: offered to the relay the network
                    // threads run side by side first, as they do.
                    if (!(channel & 2) || !server_.RelayInRoom(peer, bytes, now_, 0, server_.Out()))
                        server_.OnPacket(peer, channel & 1 ? Channel::Stream : Channel::Reliable, bytes, now_);
                    const ClientSession* s = server_.Session(peer);
                    // A lost session, a left room and a move to another room all count as leaving
                    // the old one.
                    if (b.inRoom && (!s || s->room != b.room)) CheckLeft(b);
                    CheckOutput(&b, peer);
                    break;
                }
                case Op::Tick: {
                    std::uint16_t ms;
                    if (!script.U16(ms)) return;
                    // Time moves only here, by up to 65535 ms a step. Packets between two ticks
                    // all arrive at the same instant, which is how a script can run into the
                    // traffic limits.
                    now_ += ms;
                    server_.Tick(now_);
                    CheckOutput(nullptr, 0);
                    break;
                }
            }
            // Comes after CheckOutput, which closes dropped peers. Run earlier, it could meet a
            // peer in open_ whose session the server has already ended.
            CheckState();
        }
    }

private:
    // Records the peer's standing before a step. A peer without a session, or in no room, gives
    // the default Before.
    Before Snapshot(PeerId peer) const {
        Before b;
        const ClientSession* s = server_.Session(peer);
        if (!s || !s->InRoom()) return b;
        const Room* room = server_.Rooms().FindRoom(s->room);
        if (!room) Broken("a session in a room that does not exist");
        b.inRoom = true;
        b.room = s->room;
        b.actor = s->actor;
        b.master = room->IsMaster(s->actor);
        b.objects = room->Objects();
        return b;
    }

    // A player who left its room: nothing it owned is cached there any more.
    void CheckLeft(const Before& b) const {
        const Room* room = server_.Rooms().FindRoom(b.room);
        // The room may have gone along with the player, and then there is nothing left to check.
        if (!room) return;
        if (room->FindPlayer(b.actor)) Broken("a leaver is still a player of its room");
        for (const auto& o : room->Objects())
            if (o.OwnerActor() == b.actor) Broken("a leaver's object stayed in the room's cache");
    }

    // b is the sender as it was before its packet, or null for a step that is not a packet; a
    // stamped relay is then an error. The 0 passed as from in that case matches no peer, since ids
    // start at 1.
    void CheckOutput(const Before* b, PeerId from) {
        for (const auto& send : server_.Out().Sends()) {
            auto m = Decode(*send.bytes);
            if (!m) Broken("the server sent something it cannot read");
            if (!IsServerMessage(TypeOf(*m))) Broken("the server sent a client message");
            if (!IsStamped(*m)) continue;
            // A joiner gets the cache: those carry their creators' stamps.
            if (std::holds_alternative<InstantiateRelay>(*m) && send.peer == from && (!b || !b->inRoom)) {
                const ClientSession* s = server_.Session(from);
                const Room* room = s ? server_.Rooms().FindRoom(s->room) : nullptr;
                const auto& spawn = std::get<InstantiateRelay>(*m);
                if (!room) Broken("cached objects to a peer in no room");
                // Owner 0 marks an object of the room itself, which has no player to look for.
                if (spawn.ownerActor != 0 && !room->FindPlayer(spawn.ownerActor))
                    Broken("a cached object of a player who left");
                continue;
            }
            if (!b || !b->inRoom) Broken(std::string(MsgTypeName(TypeOf(*m))) + " relayed without a sender in a room");
            if (StampOf(*m) != b->actor) Broken(std::string(MsgTypeName(TypeOf(*m))) + " with a forged sender stamp");
            const ClientSession* to = server_.Session(send.peer);
            // Compares the receiver's room now with the sender's room before the packet, so a
            // relay from a sender who has since left is still judged by the room it came from.
            if (!to || to->room != b->room) Broken("a relay left its room");
            CheckRight(*b, *m);
        }
        // Copied and the outbox cleared before the loop, because OnDisconnect may write to the
        // same outbox and the nested CheckOutput empties it again.
        std::vector<PeerDrop> drops = server_.Out().Drops();
        server_.Out().Clear();
        // The transport closes what the logic drops.
        for (const PeerDrop& d : drops) {
            auto it = std::find(open_.begin(), open_.end(), d.peer);
            if (it == open_.end()) continue;
            // Removed before the nested CheckOutput, so every level of the recursion has one open
            // connection fewer and it must end. A second drop of the same peer is skipped above.
            open_.erase(it);
            Before gone = Snapshot(d.peer);
            server_.OnDisconnect(d.peer, now_);
            // The server has to take a peer out of its room before it asks for the drop, not wait
            // for the transport to report the close.
            if (gone.inRoom) Broken("a dropped peer was still in a room");
            CheckOutput(nullptr, 0);
        }
    }

    // Judges a relay by the sender's rights and the room's objects before the packet, since the
    // packet itself may have changed both.
    void CheckRight(const Before& b, const Message& m) const {
        if (auto* spawn = std::get_if<InstantiateRelay>(&m)) {
            if (spawn->ownerActor == 0 && !b.master) Broken("a room object from a non-master");
            if (spawn->ownerActor != 0 && spawn->ownerActor != b.actor) Broken("a spawn for somebody else");
            // Holds for room objects too: when the master is actor 2, a spawn with owner 0 still
            // needs view ids from actor 2's range.
            for (std::int32_t id : spawn->viewIds)
                if (ViewIdOwner(id) != b.actor) Broken("a spawn with view ids outside the sender's range");
        } else if (std::holds_alternative<SceneLoadRelay>(m)) {
            if (!b.master) Broken("a scene load from a non-master");
        } else if (auto* d = std::get_if<DestroyPlayerObjectsRelay>(&m)) {
            if (d->actor != b.actor && !b.master) Broken("somebody else's objects destroyed by a non-master");
        } else if (auto* d = std::get_if<DestroyRelay>(&m)) {
            const CachedObject* o = Owning(b.objects, d->viewId);
            if (!o) Broken("a destroy of an object that was not cached");
            // A room object answers to the master, a player's object to its owner alone. For an
            // object of actor 3, sender 3 passes and a master who is actor 1 does not.
            if (o->OwnerActor() == 0 ? !b.master : o->OwnerActor() != b.actor) Broken("a destroy by a non-owner");
        } else if (auto* s = std::get_if<StreamRelay>(&m)) {
            // Scene views are judged by the id and the master role alone, with no lookup among the
            // cached objects.
            if (IsSceneViewId(s->viewId)) {
                if (!b.master) Broken("a scene view streamed by a non-master");
            } else {
                const CachedObject* o = Owning(b.objects, s->viewId);
                if (!o) Broken("a stream of an unknown view");
                if (o->OwnerActor() == 0 ? !b.master : o->OwnerActor() != b.actor) Broken("a stream by a non-owner");
            }
        }
    }

    // Adds up players and cache bytes room by room and compares them with the server's running
    // counters, so a missed or doubled update shows after the step that caused it.
    void CheckState() const {
        const auto& limits = server_.Settings().limits.rooms;
        std::size_t players = 0, cache = 0;
        for (const auto& [id, room] : server_.Rooms().Rooms()) {
            players += room->PlayerCount();
            cache += room->CacheBytes();
            if (room->PlayerCount() > room->MaxPlayers()) Broken("a room over its player count");
            // An empty room must have master 0, and any other room a master who is among its
            // players.
            if (room->IsEmpty() ? room->MasterActor() != 0 : !room->FindPlayer(room->MasterActor()))
                Broken("a master who is not a player of the room");
            if (room->Objects().size() > limits.maxObjectsPerRoom || room->CacheBytes() > limits.maxRoomCacheBytes)
                Broken("a room's cache over its bounds");
            for (const auto& p : room->Players()) {
                const ClientSession* s = server_.Session(p.peer);
                if (!s || s->room != id || s->actor != p.actor) Broken("a room player without its session");
            }
            for (const auto& o : room->Objects())
                if (o.OwnerActor() != 0 && !room->FindPlayer(o.OwnerActor())) Broken("an object of a player who left");
        }
        if (server_.Rooms().RoomCount() > limits.maxRooms) Broken("more rooms than allowed");
        if (cache != server_.Rooms().Cache().Used()) Broken("the cache budget lost count");
        if (server_.Rooms().Cache().Used() > limits.maxCacheBytes) Broken("the cache budget overdrawn");
        if (static_cast<std::size_t>(server_.Counts().playersInRooms) != players) Broken("players in rooms miscounted");
        // The reverse of the check in the room loop: there each player must have a matching
        // session, here each open session in a room must be listed there under the same peer.
        for (PeerId peer : open_) {
            const ClientSession* s = server_.Session(peer);
            if (!s) Broken("an open connection without a session");
            if (s->InRoom()) {
                const Room* room = server_.Rooms().FindRoom(s->room);
                if (!room || !room->FindPlayer(s->actor) || room->FindPlayer(s->actor)->peer != peer)
                    Broken("a session in a room that does not have it");
            }
        }
    }

    RoomServer server_;
    std::vector<PeerId> open_;
    PeerId nextPeer_ = 1;
    std::int64_t now_ = 1000;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogQuiet(true);
    return 0;
}

// Every input gets a new Harness, so its server, clock and peer ids start afresh and a failing
// script can be replayed by itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RoomScriptReader script(std::span<const std::uint8_t>(data, size));
    Harness harness;
    harness.Run(script);
    return 0;
}
