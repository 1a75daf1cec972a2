// The lobby and two room servers driven by several connections' message streams,
// without sockets; the connections follow the lobby's redirects as the client does.
// Each connection first passes the cookie step as the server's hosts run it: only a
// request with a valid cookie opens one, and the step's datagrams are answered only
// when well-formed, never with more bytes than half the request's.
// After every step it checks what must always hold: sessions and rooms agree and the
// directory lists every room, a leaver's objects are gone, the lobby relays nothing,
// every relayed message carries its sender's actor and reaches only that sender's room
// on its server, and only those with the right did what needs one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>

#include "engine/core/Log.h"
#include "fuzz/net/RoomScript.h"
#include "net/codec/ConnectCookie.h"
#include "net/server/ConnectCookies.h"
#include "tests/net/server/LayoutHarness.h"

namespace {

using namespace net;
using namespace net::server;
using namespace net::fuzz;

// Aborting makes the fuzzer keep the input that got here. Since it never returns, callers use a
// pointer or optional right after testing it, with no else branch.
[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "room invariant broken: %s\n", what.c_str());
    std::abort();
}

// The first and third share a host and differ only in port, so a cookie bound to the host alone
// would be caught in Proven. SourceOf relies on the "host:port" form.
const char* kAddresses[] = {"10.0.0.1:4000", "10.0.0.2:4000", "10.0.0.1:4001"};

ServerSettings Settings() {
    ServerSettings s;
    // Small bounds, so that the fuzzer reaches them.
    s.limits.rooms.maxRooms = 8;
    // The room limits are staggered so that each can be met on its own: one connection stops at 3,
    // two from one address would want 6 and stop at 5, and the server's 8 takes more than one
    // address.
    s.limits.rooms.maxRoomsPerConnection = 3;
    s.limits.rooms.maxRoomsPerAddress = 5;
    s.limits.rooms.maxObjectsPerRoom = 12;
    // Two players at this limit fill a room exactly (6 + 6 = 12), so a third player's object meets
    // the room's bound instead of its own.
    s.limits.rooms.maxObjectsPerPlayer = 6;
    s.limits.rooms.maxRoomCacheBytes = 4096;
    // Less than three full rooms (3 x 4096 = 12288), so the shared budget can run out while the
    // third room is still under its own bound.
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
    // While this is false the other fields hold their defaults and server is null; CheckLeft must
    // not be given such a snapshot.
    bool inRoom = false;
    RoomServer* server = nullptr;
    PeerId peer = 0;
    RoomId room = 0;
    std::int32_t actor = 0;
    bool master = false;
    // A copy, not a reference: a handled destroy removes the object from the room, yet its owner
    // must still be known to judge who was allowed to destroy it.
    std::vector<CachedObject> objects;
};

// The relays that CheckOutput examines and that Record forbids the lobby to send. A relay type
// left out of this list escapes both checks without any error.
bool IsStamped(const Message& m) {
    return std::holds_alternative<RpcRelay>(m) || std::holds_alternative<EventRelay>(m) ||
           std::holds_alternative<InstantiateRelay>(m) || std::holds_alternative<DestroyRelay>(m) ||
           std::holds_alternative<DestroyPlayerObjectsRelay>(m) || std::holds_alternative<SceneLoadRelay>(m) ||
           std::holds_alternative<StreamRelay>(m) || std::holds_alternative<PlayerPropertiesChanged>(m) ||
           std::holds_alternative<PlayerNicknameChanged>(m);
}

std::int32_t StampOf(const Message& m) {
    return std::visit(
        [](const auto& x) -> std::int32_t {
            // sender is tried first, so a message with both fields is judged by who sent it, not
            // by whom it concerns: a master may destroy another actor's objects. A type with
            // neither field yields 0, which CheckOutput reports as forged for any sender whose
            // actor is not 0.
            if constexpr (requires { x.sender; })
                return x.sender;
            else if constexpr (requires { x.actor; })
                return x.actor;
            else
                return 0;
        },
        m);
}

// The result points into the given vector and is valid only while that vector is unchanged. Null
// when no object has the view.
const CachedObject* Owning(const std::vector<CachedObject>& objects, std::int32_t viewId) {
    for (const auto& o : objects)
        if (o.HasView(viewId)) return &o;
    return nullptr;
}

class Harness {
public:
    Harness() : h_(Settings(), 2) {
        h_.closeDropped = true;
        // The callback holds this, so a Harness must not be copied or moved once it is built.
        h_.onOutput = [this](ServerLogic& logic, const Outbox& out) { Record(logic, out); };
    }

    // Plays the script until it runs out. A truncated step returns before it has touched the
    // servers, so the last CheckState still covers their state.
    void Run(RoomScriptReader& script) {
        std::uint8_t op;
        while (script.U8(op)) {
            // The modulo maps every byte to some step, so no input is wasted on unknown codes;
            // proof, address and client picks below are folded the same way.
            switch (static_cast<Op>(op % kOpCount)) {
                case Op::Connect: {
                    std::uint8_t a, proof;
                    if (!script.U8(a) || !script.U8(proof)) return;
                    std::uint32_t data = 0;
                    // Only a guessed proof takes four more bytes from the script; for the other
                    // two Proven replaces data with a real cookie.
                    if (static_cast<Proof>(proof % 3) == Proof::Guessed && !script.U32(data)) return;
                    if (!Proven(a % 3, static_cast<Proof>(proof % 3), data)) break;  // no slot, no session
                    // Ends the whole script, not just this step, so at most 8 connections are ever
                    // open together.
                    if (Open().size() >= 8) return;
                    // Bit 2: straight to a room server, as a client that skips the lobby.
                    clients_.push_back(h_.Open(kAddresses[a % 3], a & 4 ? (a >> 3) % 2 : -1));
                    break;
                }
                case Op::Datagram: {
                    std::uint8_t a;
                    std::uint16_t length;
                    std::span<const std::uint8_t> bytes;
                    if (!script.U8(a) || !script.U16(length) || !script.Bytes(length, bytes)) return;
                    // Exercises only the cookie step: no connection is opened, whatever the bytes
                    // say.
                    CheckAnswer(a % 3, bytes);
                    break;
                }
                case Op::Disconnect: {
                    std::uint8_t c;
                    if (!script.U8(c)) return;
                    auto open = Open();
                    if (open.empty()) break;
                    // The empty test above keeps this modulo from dividing by zero. With 3
                    // connections open, c = 7 picks index 1, the second oldest still open.
                    ClientId client = open[c % open.size()];
                    // The snapshot, server and peer are all taken before the disconnect, because
                    // afterwards the client can no longer be asked for them.
                    Before b = Snapshot(client);
                    RoomServer* on = h_.ServerOf(client);
                    const PeerId peer = h_.PeerOf(client);
                    h_.Disconnect(client);
                    // on is null for a client that is not on a room server; then there is no room
                    // session to look for.
                    if (on && on->Session(peer)) Broken("a closed connection kept its session");
                    if (b.inRoom) CheckLeft(b);
                    break;
                }
                case Op::Packet: {
                    std::uint8_t c, channel;
                    std::uint16_t length;
                    std::span<const std::uint8_t> bytes;
                    if (!script.U8(c) || !script.U8(channel) || !script.U16(length) || !script.Bytes(length, bytes))
                        return;
                    auto open = Open();
                    if (open.empty()) break;
                    ClientId client = open[c % open.size()];
                    Before b = Snapshot(client);
                    // Record appends to this list during every step, so it is emptied first;
                    // otherwise relays of an earlier sender would be judged against this one's
                    // snapshot.
                    sent_.clear();
                    h_.SendBytes(client, bytes, channel & 1 ? Channel::Stream : Channel::Reliable);
                    // Handling the packet may have closed the connection, so the session is looked
                    // up again and may be null.
                    const ClientSession* s = h_.Closed(client) ? nullptr : h_.SessionOf(client);
                    // The server is compared as well as the room id, because a client that moved
                    // to the other server could be in a room there with the same id.
                    if (b.inRoom && (!s || s->room != b.room || h_.ServerOf(client) != b.server)) CheckLeft(b);
                    CheckOutput(b);
                    break;
                }
                case Op::Tick: {
                    std::uint16_t ms;
                    if (!script.U16(ms)) return;
                    sent_.clear();
                    h_.Tick(ms);
                    // Time passing has no sender, so the empty snapshot makes any stamped relay an
                    // error, except a spawn, which is held only to the check on its owner.
                    CheckOutput(Before{});
                    break;
                }
            }
            CheckState();
        }
    }

private:
    using ClientId = test::LayoutHarness::ClientId;
    struct Source {
        std::uint32_t ip = 0;  // network order, as ENet has it
        std::uint16_t port = 0;
    };

    static Source SourceOf(int a) {
        const std::string text = kAddresses[a];
        Source s;
        inet_pton(AF_INET, text.substr(0, text.find(':')).c_str(), &s.ip);
        s.port = static_cast<std::uint16_t>(std::stoi(text.substr(text.find(':') + 1)));
        return s;
    }

    // Whether a connection request from address a with that proof gets a slot.
    bool Proven(int a, Proof proof, std::uint32_t data) {
        const Source src = SourceOf(a);
        const std::int64_t now = h_.now;
        if (proof == Proof::Asked) {
            // Differs between the three addresses at the same moment, so an answer echoing another
            // address's nonce is noticed.
            const std::uint32_t nonce = static_cast<std::uint32_t>(0x9E3779B9u * (a + 1) + now);
            const auto answer = cookies_.Answer(EncodeCookieRequest(nonce), src.ip, src.port, now);
            const auto cookie = answer ? DecodeCookieAnswer(*answer) : std::nullopt;
            if (!cookie || cookie->nonce != nonce) Broken("a well-formed cookie request went unanswered");
            data = cookie->cookie;
            // Replaces the address's previous cookie, so a later Kept proof presents the newest
            // one with the time it was issued.
            kept_[a] = {data, now};
        } else if (proof == Proof::Kept) {
            auto it = kept_.find(a);
            // Nothing was ever asked for from this address, so there is no cookie to present and
            // no slot.
            if (it == kept_.end()) return false;
            data = it->second.first;
            // Counts whole windows, not elapsed time: a cookie from window 3 is stale once window
            // 5 begins, though it may be little more than one window old. For a younger one
            // nothing is asserted; Valid decides.
            const bool stale = now / ConnectCookies::kWindowMs - it->second.second / ConnectCookies::kWindowMs >= 2;
            if (stale && cookies_.Valid(src.ip, src.port, data, now)) Broken("a stale cookie still holds");
        }
        const bool valid = cookies_.Valid(src.ip, src.port, data, now);
        if (proof == Proof::Asked && !valid) Broken("a cookie just handed out does not hold");
        for (int other = 0; other < 3; ++other) {
            const Source o = SourceOf(other);
            // Only a cookie fresh from Answer must fail elsewhere. A guessed value may happen to
            // hold for some address, and a kept one went through this test when it was issued.
            if (proof == Proof::Asked && (o.ip != src.ip || o.port != src.port) &&
                cookies_.Valid(o.ip, o.port, data, now))
                Broken("a cookie holds for another address");
        }
        return valid;
    }

    // The server's answer to a datagram of the cookie step.
    void CheckAnswer(int a, std::span<const std::uint8_t> bytes) const {
        // Whether an answer is due is decided by decoding the same bytes independently: an answer
        // exists exactly when they parse as a request, and it must echo that request's nonce.
        const Source src = SourceOf(a);
        const auto answer = cookies_.Answer(bytes, src.ip, src.port, h_.now);
        const auto request = DecodeCookieRequest(bytes);
        if (answer.has_value() != request.has_value()) Broken("a cookie answer to what is no request, or none to one");
        if (!answer) return;
        // An answer of 20 bytes would need a request of at least 40, so the step cannot be used to
        // multiply traffic towards a forged source.
        if (answer->size() * 2 > bytes.size()) Broken("a cookie answer over half its request's size");
        const auto cookie = DecodeCookieAnswer(*answer);
        if (!cookie || cookie->nonce != *request) Broken("a cookie answer that does not echo its request");
        if (!cookies_.Valid(src.ip, src.port, cookie->cookie, h_.now)) Broken("a cookie handed out that does not hold");
    }
    struct Sent {
        RoomServer* server;
        Outgoing send;
    };

    // clients_ keeps closed connections too, so they are filtered here; the order of opening is
    // kept, which makes a script's picks repeatable.
    std::vector<ClientId> Open() const {
        std::vector<ClientId> open;
        for (ClientId c : clients_)
            if (!h_.Closed(c)) open.push_back(c);
        return open;
    }

    void Record(ServerLogic& logic, const Outbox& out) {
        // Stays null when the output comes from the lobby, which is not in h_.rooms.
        RoomServer* server = nullptr;
        for (auto& r : h_.rooms)
            if (r.get() == &logic) server = r.get();
        for (const auto& send : out.Sends()) {
            auto m = Decode(*send.bytes);
            if (!m) Broken("a server sent something it cannot read");
            if (!IsServerMessage(TypeOf(*m))) Broken("a server sent a client message");
            if (!server && IsStamped(*m)) Broken("the lobby relayed something");
            // Lobby output is fully checked above and not kept; CheckOutput needs a room server to
            // look up sessions and rooms.
            if (server) sent_.push_back(Sent{server, send});
        }
    }

    // Must be called before the step is handled, since rights are judged by the state the sender
    // had then. A client that is closed, in the lobby or in no room gives an empty snapshot.
    Before Snapshot(ClientId c) const {
        Before b;
        if (h_.Closed(c)) return b;
        RoomServer* server = h_.ServerOf(c);
        const ClientSession* s = h_.SessionOf(c);
        if (!server || !s || !s->InRoom()) return b;
        const Room* room = server->Rooms().FindRoom(s->room);
        if (!room) Broken("a session in a room that does not exist");
        b.inRoom = true;
        b.server = server;
        b.peer = s->peer;
        b.room = s->room;
        b.actor = s->actor;
        // Handling the packet can change who is master, so the role is recorded now.
        b.master = room->IsMaster(s->actor);
        b.objects = room->Objects();
        return b;
    }

    // A player who left its room: nothing it owned is cached there any more.
    void CheckLeft(const Before& b) const {
        const Room* room = b.server->Rooms().FindRoom(b.room);
        // The last player's leaving can take the room with it, and then there is no cache left to
        // examine.
        if (!room) return;
        if (room->FindPlayer(b.actor)) Broken("a leaver is still a player of its room");
        for (const auto& o : room->Objects())
            if (o.OwnerActor() == b.actor) Broken("a leaver's object stayed in the room's cache");
    }

    // What the room servers sent for one step: every relay carries its sender's stamp
    // and stays in its sender's room on its sender's server.
    void CheckOutput(const Before& b) const {
        for (const Sent& sent : sent_) {
            // Used unchecked: Record has already aborted on any output that does not decode.
            auto m = Decode(*sent.send.bytes);
            if (!IsStamped(*m)) continue;
            // Null when the recipient's session ended in the same step; the room checks below are
            // then skipped for it.
            const ClientSession* to = sent.server->Session(sent.send.peer);
            const Room* room = to ? sent.server->Rooms().FindRoom(to->room) : nullptr;
            // A joiner gets the cache: those carry their creators' stamps.
            if (std::holds_alternative<InstantiateRelay>(*m) && (!b.inRoom || sent.send.peer != b.peer)) {
                const auto& spawn = std::get<InstantiateRelay>(*m);
                if (!room) continue;  // dropped again in the same step
                // An owner of 0 marks a room object, which outlives its creator; any other owner
                // must still be in the room.
                if (spawn.ownerActor != 0 && !room->FindPlayer(spawn.ownerActor))
                    Broken("a cached object of a player who left");
                // A spawn replayed to a joiner stops here, since its stamp names its creator, not
                // the joiner. One sent to another member of the sender's room is a live relay and
                // goes on to the stamp and rights checks.
                if (!b.inRoom || sent.server != b.server || to->room != b.room) continue;
            }
            // From here on the message can only be a live relay, and that needs a sender who was
            // in a room before the step.
            if (!b.inRoom) Broken(std::string(MsgTypeName(TypeOf(*m))) + " relayed without a sender in a room");
            if (sent.server != b.server) Broken("a relay crossed to another room server");
            if (StampOf(*m) != b.actor) Broken(std::string(MsgTypeName(TypeOf(*m))) + " with a forged sender stamp");
            if (to && to->room != b.room) Broken("a relay left its room");
            CheckRight(b, *m);
        }
    }
    // Expects a message whose stamp CheckOutput has matched to b.actor, so b describes its true
    // sender. Message types without a branch here need no special right.
    void CheckRight(const Before& b, const Message& m) const {
        if (auto* spawn = std::get_if<InstantiateRelay>(&m)) {
            if (spawn->ownerActor == 0 && !b.master) Broken("a room object from a non-master");
            if (spawn->ownerActor != 0 && spawn->ownerActor != b.actor) Broken("a spawn for somebody else");
            // This holds for room objects too: the master creates them under view ids from its own
            // range, even though their owner is 0.
            for (std::int32_t id : spawn->viewIds)
                if (ViewIdOwner(id) != b.actor) Broken("a spawn with view ids outside the sender's range");
        } else if (std::holds_alternative<SceneLoadRelay>(m)) {
            if (!b.master) Broken("a scene load from a non-master");
        } else if (auto* d = std::get_if<DestroyPlayerObjectsRelay>(&m)) {
            if (d->actor != b.actor && !b.master) Broken("somebody else's objects destroyed by a non-master");
        } else if (auto* d = std::get_if<DestroyRelay>(&m)) {
            // Looked up in the snapshot, because the room's own cache has already lost the object
            // by now.
            const CachedObject* o = Owning(b.objects, d->viewId);
            if (!o) Broken("a destroy of an object that was not cached");
            // A room object (owner 0) may be destroyed only by the master, and a player's object
            // only by that player; even the master may not single out another player's object.
            if (o->OwnerActor() == 0 ? !b.master : o->OwnerActor() != b.actor) Broken("a destroy by a non-owner");
        } else if (auto* s = std::get_if<StreamRelay>(&m)) {
            // Scene views are not searched for in the object cache; being master is the whole
            // right to stream them.
            if (IsSceneViewId(s->viewId)) {
                if (!b.master) Broken("a scene view streamed by a non-master");
            } else {
                const CachedObject* o = Owning(b.objects, s->viewId);
                if (!o) Broken("a stream of an unknown view");
                if (o->OwnerActor() == 0 ? !b.master : o->OwnerActor() != b.actor) Broken("a stream by a non-owner");
            }
        }
    }

    // Checks the state from both ends: each room player must have a matching session, and further
    // down each open session must be known to its room. One direction alone would miss a leftover
    // on the other side.
    void CheckState() {
        const auto& limits = h_.Settings().limits.rooms;
        // Summed over both room servers, since the budget it is compared with at the end is shared
        // by them; players, by contrast, starts again for each server.
        std::size_t cache = 0;
        for (const auto& server : h_.rooms) {
            std::size_t players = 0;
            for (const auto& [id, room] : server->Rooms().Rooms()) {
                players += room->PlayerCount();
                cache += room->CacheBytes();
                if (room->PlayerCount() > room->MaxPlayers()) Broken("a room over its player count");
                // An empty room has master 0; in any other the master must be among the players,
                // so a master who leaves has to be replaced within the same step.
                if (room->IsEmpty() ? room->MasterActor() != 0 : !room->FindPlayer(room->MasterActor()))
                    Broken("a master who is not a player of the room");
                if (room->Objects().size() > limits.maxObjectsPerRoom || room->CacheBytes() > limits.maxRoomCacheBytes)
                    Broken("a room's cache over its bounds");
                for (const auto& p : room->Players()) {
                    // A session of the right peer is not enough: it must name this room and this
                    // actor, or a player who changed rooms would be left behind here.
                    const ClientSession* s = server->Session(p.peer);
                    if (!s || s->room != id || s->actor != p.actor) Broken("a room player without its session");
                }
                for (const auto& o : room->Objects())
                    if (o.OwnerActor() != 0 && !room->FindPlayer(o.OwnerActor()))
                        Broken("an object of a player who left");
                if (!h_.directory.HasRoom(room->Name(), h_.now)) Broken("a room the directory does not list");
            }
            if (server->Rooms().RoomCount() > limits.maxRooms) Broken("more rooms than allowed");
            if (static_cast<std::size_t>(server->Counts().playersInRooms) != players)
                Broken("players in rooms miscounted");
        }
        // The directory covers both servers, so the limit of 8 is tested here on their total and
        // above on each server alone.
        if (h_.directory.Counts().rooms > static_cast<std::int32_t>(limits.maxRooms))
            Broken("more rooms listed than allowed");
        // Must match exactly, not just stay under the cap: bytes not given back when an object or
        // room goes would slowly use up the budget.
        if (cache != h_.Cache().Used()) Broken("the cache budget lost count");
        if (h_.Cache().Used() > limits.maxCacheBytes) Broken("the cache budget overdrawn");
        for (ClientId c : Open()) {
            const ClientSession* s = h_.SessionOf(c);
            if (!s) Broken("an open connection without a session");
            if (s->InRoom()) {
                RoomServer* server = h_.ServerOf(c);
                const Room* room = server ? server->Rooms().FindRoom(s->room) : nullptr;
                // Comparing the peer as well catches two sessions that claim the same actor in one
                // room.
                if (!room || !room->FindPlayer(s->actor) || room->FindPlayer(s->actor)->peer != s->peer)
                    Broken("a session in a room that does not have it");
            }
        }
    }

    test::LayoutHarness h_;
    // A fixed key, so the same input yields the same cookies on every run and a failure can be
    // replayed.
    ConnectCookies cookies_{SipKey{0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL}};
    std::map<int, std::pair<std::uint32_t, std::int64_t>> kept_;  // per address: its last cookie, when
    std::vector<ClientId> clients_;
    std::vector<Sent> sent_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetLogQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader works on the fuzzer's own buffer without owning it, so it must not outlive this
    // call.
    RoomScriptReader script(std::span<const std::uint8_t>(data, size));
    // Built anew for each input, so no room, session or cookie carries over and a failing input
    // fails by itself.
    Harness harness;
    harness.Run(script);
    return 0;
}
