#pragma once
// Who receives a numbered event. Sent on the wire as one byte (see net/codec/Protocol.h).
#include <cstdint>

namespace net {

enum class Receivers : std::uint8_t {
    Others = 0,        // everyone in the room but the sender
    All = 1,           // everyone, the sender included (its copy comes back from the server)
    MasterClient = 2,  // the room's master only (the sender too, when it is the master)
};

struct RaiseEventOptions {
    Receivers receivers = Receivers::Others;
};

}  // namespace net
