#pragma once
// The online side of the client: the ENet link to the room server, the session
// handshake (Hello / Welcome), message encoding and strict decoding, ping, connection
// timeouts and the cause of a disconnection.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "net/ClientBackend.h"
#include "net/ClientSettings.h"
#include "net/EnetTransport.h"

namespace net {

class NetworkClient;

class OnlineSession final : public ClientBackend {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPingInterval{2000};
    static constexpr std::chrono::milliseconds kDisconnectGrace{1000};

    explicit OnlineSession(NetworkClient& client);
    ~OnlineSession() override;

    // Starts connecting; a failure to start shows as Ended() == ExceptionOnConnect.
    void Start(const std::vector<ServerAddress>& servers, float timeoutSeconds);

    bool IsOnline() const override { return true; }
    void Send(const Message& message) override;
    void Service() override;
    void Flush() override { transport_.Flush(); }
    void Disconnect() override;
    std::optional<DisconnectCause> Ended() const override { return ended_; }
    int PingMs() const override;

private:
    void OnConnected();
    void OnBytes(const std::vector<std::uint8_t>& bytes);
    void OnDisconnected(std::uint32_t data);
    void End(DisconnectCause cause);
    void SendPing();

    NetworkClient& client_;
    EnetTransport transport_;
    Clock::time_point connectDeadline_{};
    Clock::time_point disconnectDeadline_{};
    Clock::time_point nextPing_{};
    bool welcomed_ = false;
    bool disconnectRequested_ = false;
    std::optional<DisconnectReason> serverReason_;
    std::optional<DisconnectCause> ended_;
    std::uint32_t nextPingToken_ = 1;
    std::deque<std::pair<std::uint32_t, Clock::time_point>> pingsInFlight_;
    std::optional<int> pingMs_;  // measured by our own pings; ENet's estimate until then
    int malformedLogged_ = 0;
};

}  // namespace net
