#pragma once
// Offline mode's stand-in for the room server: one device, one room, the device its
// master (actor 1). It answers every request from inside the call, so that offline the
// same handlers run as online, at once: calls to Others and AllViaServer and events to
// All or the master come straight back to this device; events to Others reach nobody.
#include <optional>
#include <string>

#include "net/client/ClientBackend.h"

namespace net {

class NetworkClient;

class OfflineRoom final : public ClientBackend {
public:
    static constexpr std::int32_t kLocalActor = 1;

    explicit OfflineRoom(NetworkClient& client) : client_(client) {}

    bool IsOnline() const override { return false; }
    void Send(const Message& message) override;
    void Service() override {}
    void Flush() override {}
    void Disconnect() override { ended_ = DisconnectCause::DisconnectByClientLogic; }
    std::optional<DisconnectCause> Ended() const override { return ended_; }
    int PingMs() const override { return 0; }

private:
    void EnterRoom(const std::string& name, const RoomOptions& options, bool created);
    void Reply(Message message);

    NetworkClient& client_;
    bool inRoom_ = false;
    bool isOpen_ = true;
    bool isVisible_ = true;
    std::optional<DisconnectCause> ended_;
};

}  // namespace net
