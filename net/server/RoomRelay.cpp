/*
 * Carries out the requests of a player who is already in a room. A handler checks the request,
 * changes the Room or the session where there is something to keep, then packs a relay and queues
 * it through ToRoom. For spawns and destroys the Room itself judges the sender's rights, so its
 * state changes before the relay is packed. The caller finds the room beforehand and turns a
 * returned error code into an answer.
 */
#include "net/server/RoomRelay.h"

#include "net/server/ClientText.h"

namespace net::server {
namespace {

// Also the value of ToRoom's except when that argument is left out, so that a plain call reaches
// every player.
constexpr PeerId kNobody = 0;

bool ValidViewId(std::int32_t viewId) { return ViewIdOwner(viewId) >= 0; }

}  // namespace

// The caller encodes the message once and the same packet is queued for each receiver: a room of
// eight costs one encoding and up to eight sends. An empty packet queues nothing.
void RoomRelay::ToRoom(const Room& room, const Packet& bytes, Channel channel, bool reliable, PeerId except) {
    if (!bytes) return;
    for (const auto& p : room.Players())
        if (p.peer != except || except == kNobody) out_.Send(p.peer, bytes, channel, reliable);
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const Rpc& m) {
    if (!ValidViewId(m.viewId)) return ErrorCode::InvalidViewId;
    // A call names its method by text or by number; with neither, receivers could not tell what to
    // run.
    if (m.method.empty() && m.methodId == 0) return ErrorCode::BadRequest;
    auto bytes = Outbox::Pack(RpcRelay{s.actor, m.viewId, m.method, m.methodId, m.args});
    // Only AllViaServer brings the call back to its sender; for the other targets the sender is
    // left out.
    ToRoom(room, bytes, Channel::Reliable, true, m.target == RpcTarget::AllViaServer ? kNobody : s.peer);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const RaiseEvent& m) {
    if (m.code > kMaxEventCode) return ErrorCode::BadRequest;
    auto bytes = Outbox::Pack(EventRelay{s.actor, m.code, m.payload});
    // The sender's choice sets both the delivery and the channel, so unreliable events travel
    // beside the streams and reliable ones beside the room's other relays.
    Channel channel = m.reliable ? Channel::Reliable : Channel::Stream;
    switch (m.receivers) {
        case Receivers::Others: ToRoom(room, bytes, channel, m.reliable, s.peer); break;
        case Receivers::All: ToRoom(room, bytes, channel, m.reliable); break;
        case Receivers::MasterClient:
            // The master may be the sender itself, which then receives its own event. If no master
            // is found, nothing is queued and the event still counts as done.
            if (const RoomPlayer* master = room.FindPlayer(room.MasterActor()))
                out_.Send(master->peer, bytes, channel, m.reliable);
            break;
    }
    return ErrorCode::None;
}

bool RoomRelay::MergeProperties(Dictionary& properties, const Dictionary& changes) {
    // Works on a copy, since the limits can be judged only on the finished result, and a refusal
    // must leave the original as it was.
    Dictionary merged = properties;
    for (const auto& e : changes.entries) {
        if (e.value.IsNull())
            merged.Erase(e.key);
        else
            merged.Set(e.key, e.value);
    }
    // Counted after the loop, so the order of changes does not matter: a full dictionary that
    // gains one new key and loses another by Null keeps its size and passes.
    if (merged.Size() > kMaxDictEntries) return false;
    // The byte limit is for the encoded form, so the merged dictionary is written out once just to
    // measure it.
    Writer w;
    w.WriteDictionary(merged);
    if (!w.Ok() || w.Bytes().size() > kMaxPropertiesBytes) return false;
    properties = std::move(merged);
    return true;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const SetPlayerProperties& m) {
    if (!MergeProperties(s.properties, m.properties)) return ErrorCode::BadRequest;
    // Relays the changes, not the merged result: receivers apply them to what they hold, and a
    // Null tells them to remove that key.
    auto bytes = Outbox::Pack(PlayerPropertiesChanged{s.actor, m.properties});
    ToRoom(room, bytes, Channel::Reliable, true, room.Options().broadcastPropsChangeToAll ? kNobody : s.peer);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const SetNickname& m) {
    // Other players show it: broken UTF-8 and control characters become '?'.
    s.nickname = CleanText(m.nickname);
    // Goes to the sender too, who learns from it how the name looks after cleaning.
    ToRoom(room, Outbox::Pack(PlayerNicknameChanged{s.actor, s.nickname}), Channel::Reliable, true);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const SetRoomOpen& m) {
    if (!room.IsMaster(s.actor)) return ErrorCode::NotMaster;
    room.SetOpen(m.isOpen);
    // Carries both flags although one was set, so a receiver can replace its whole state. The
    // master gets it as well.
    ToRoom(room, Outbox::Pack(RoomStateChanged{room.IsOpen(), room.IsVisible()}), Channel::Reliable, true);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const SetRoomVisible& m) {
    if (!room.IsMaster(s.actor)) return ErrorCode::NotMaster;
    room.SetVisible(m.isVisible);
    ToRoom(room, Outbox::Pack(RoomStateChanged{room.IsOpen(), room.IsVisible()}), Channel::Reliable, true);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const Instantiate& m) {
    InstantiateRelay relay;
    // AddObject fills in the relay and caches it, so players now in the room and those who join
    // later receive the same spawn.
    if (ErrorCode e = room.AddObject(s.actor, m, relay, s.host); e != ErrorCode::None) return e;
    ToRoom(room, Outbox::Pack(relay), Channel::Reliable, true, s.peer);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const Destroy& m) {
    if (ErrorCode e = room.DestroyObject(s.actor, m.viewId); e != ErrorCode::None) return e;
    ToRoom(room, Outbox::Pack(DestroyRelay{s.actor, m.viewId}), Channel::Reliable, true, s.peer);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const DestroyPlayerObjects& m) {
    // Owner 0 stands for the room's objects, so letting 0 through would remove all of those at
    // once.
    if (m.actor <= 0) return ErrorCode::BadRequest;
    if (m.actor != s.actor && !room.IsMaster(s.actor)) return ErrorCode::NotMaster;
    room.DestroyObjectsOf(m.actor);
    ToRoom(room, Outbox::Pack(DestroyPlayerObjectsRelay{s.actor, m.actor}), Channel::Reliable, true, s.peer);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const LoadScene& m) {
    if (!room.IsMaster(s.actor)) return ErrorCode::NotMaster;
    if (m.sceneName.empty()) return ErrorCode::BadRequest;
    // Kept in the room because later joiners read the scene from RoomJoined, not from this relay.
    room.SetSceneName(m.sceneName);
    ToRoom(room, Outbox::Pack(SceneLoadRelay{s.actor, m.sceneName}), Channel::Reliable, true, s.peer);
    return ErrorCode::None;
}

ErrorCode RoomRelay::Handle(ClientSession& s, Room& room, const Stream& m) {
    if (!room.MayStream(s.actor, m.viewId)) return ErrorCode::NotOwner;
    // Nothing is stored: a lost or late value is not sent again, and a newcomer waits for the next
    // one.
    ToRoom(room, Outbox::Pack(StreamRelay{s.actor, m.viewId, m.values}), Channel::Stream, false, s.peer);
    return ErrorCode::None;
}

}  // namespace net::server
