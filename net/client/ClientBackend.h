#pragma once
// What stands behind the client: the room server over ENet (OnlineSession) or the
// local stand-in of offline mode (OfflineRoom). The client sends protocol messages to
// it and hears the server's messages back through NetworkClient::Receive.
#include <optional>

#include "net/client/NetworkCallbacks.h"
#include "net/codec/Protocol.h"

namespace net {

class ClientBackend {
public:
    virtual ~ClientBackend() = default;
    virtual bool IsOnline() const = 0;
    virtual void Send(const Message& message) = 0;
    // Polls the network and runs timers (main loop only).
    virtual void Service() = 0;
    virtual void Flush() = 0;
    // Starts closing; Ended() reports the cause once the session is over.
    virtual void Disconnect() = 0;
    virtual std::optional<DisconnectCause> Ended() const = 0;
    virtual int PingMs() const = 0;
};

}  // namespace net
