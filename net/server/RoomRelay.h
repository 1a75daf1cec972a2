#pragma once
// The requests of a player inside a room: calls, events, properties, spawns, destroys,
// the scene, streaming and the master's open / visible switches. Checks the sender's
// rights, stamps it on what is relayed, and queues the relays.
#include "net/server/ClientSession.h"
#include "net/server/Outbox.h"
#include "net/server/Room.h"

namespace net::server {

class RoomRelay {
public:
    explicit RoomRelay(Outbox& out) : out_(out) {}

    // Each returns ErrorCode::None when done, else why it was refused (nothing sent).
    ErrorCode Handle(ClientSession& s, Room& room, const Rpc& m);
    ErrorCode Handle(ClientSession& s, Room& room, const RaiseEvent& m);
    ErrorCode Handle(ClientSession& s, Room& room, const SetPlayerProperties& m);
    ErrorCode Handle(ClientSession& s, Room& room, const SetNickname& m);
    ErrorCode Handle(ClientSession& s, Room& room, const SetRoomOpen& m);
    ErrorCode Handle(ClientSession& s, Room& room, const SetRoomVisible& m);
    ErrorCode Handle(ClientSession& s, Room& room, const Instantiate& m);
    ErrorCode Handle(ClientSession& s, Room& room, const Destroy& m);
    ErrorCode Handle(ClientSession& s, Room& room, const DestroyPlayerObjects& m);
    ErrorCode Handle(ClientSession& s, Room& room, const LoadScene& m);
    ErrorCode Handle(ClientSession& s, Room& room, const Stream& m);

    // Merges changes into properties (Null removes); false, untouched, when the
    // result would hold more than kMaxDictEntries keys or kMaxPropertiesBytes.
    static bool MergeProperties(Dictionary& properties, const Dictionary& changes);

    // Queues one packet to every player of the room, or every player but one.
    void ToRoom(const Room& room, const Packet& bytes, Channel channel, bool reliable, PeerId except = 0);

private:
    Outbox& out_;
};

}  // namespace net::server
