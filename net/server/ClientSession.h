#pragma once
// What the server knows about one connection.
#include <cstdint>
#include <string>

#include "net/codec/Protocol.h"
#include "net/server/LogBudget.h"
#include "net/server/RateMeter.h"
#include "net/server/Room.h"

namespace net::server {

struct ClientSession {
    PeerId peer = 0;
    bool welcomed = false;  // Hello accepted
    bool closing = false;   // being disconnected: everything it sends is ignored
    std::string address;
    std::string host;  // the address without its port
    std::int64_t connectedAtMs = 0;
    std::string appId;
    std::string appVersion;
    std::string nickname;
    Dictionary properties;  // kept outside rooms too, published on joining
    RoomId room = 0;        // 0 = not in a room
    std::int32_t actor = 0;
    int badMessages = 0;
    bool streamRefusalLogged = false;
    LogBudget log;  // the lines this connection causes
    RateMeter rate;
    std::int64_t lastActiveMs = 0;     // its last message that was not a ping
    std::int64_t roomlessSinceMs = 0;  // a room server's connection: since it is in no room
    bool waiting = false;              // for its room, which its maker has not brought yet

    bool InRoom() const { return room != 0; }
    PlayerInfo Info() const { return PlayerInfo{actor, nickname, properties}; }
};

}  // namespace net::server
