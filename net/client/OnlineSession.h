#pragma once
// The online side of the client: the ENet link to the service, the session handshake
// (Hello / Welcome), message encoding and strict decoding, ping, connection timeouts
// and the cause of a disconnection.
//
// The service's lobby sends a client to the room server that holds (or is to make) its
// room; the session follows: it connects there and, in one go, says Hello again, brings
// the local player's properties and hands over the lobby's ticket; it goes back to the
// lobby after leaving the room or when the room server refuses the entry. What the
// client sends meanwhile waits and follows in order. To the client it is one connection.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/client/ClientBackend.h"
#include "net/client/ClientSettings.h"
#include "net/client/EnetTransport.h"

namespace net {

class NetworkClient;

class OnlineSession final : public ClientBackend {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPingInterval{2000};
    static constexpr std::chrono::milliseconds kDisconnectGrace{1000};

    explicit OnlineSession(NetworkClient& client);
    ~OnlineSession() override;

    // Starts connecting to the lobby; a failure to start shows as Ended() == ExceptionOnConnect.
    void Start(const std::vector<ServerAddress>& servers, float timeoutSeconds);

    bool IsOnline() const override { return true; }
    void Send(const Message& message) override;
    void Service() override;
    void Flush() override;
    void Disconnect() override;
    std::optional<DisconnectCause> Ended() const override { return ended_; }
    int PingMs() const override;

private:
    // On the way from one server to the other: what the client sends waits.
    enum class Move { None, ToRoomServer, ToLobby };

    void OnConnected();
    void OnBytes(const std::vector<std::uint8_t>& bytes);
    void OnDisconnected(std::uint32_t data);
    void End(DisconnectCause cause);
    void SendNow(const Message& message);
    void SendPing();
    // Connects to servers, retiring the present link (it says goodbye in the background).
    bool Relink(const std::vector<ServerAddress>& servers);
    void FollowRedirect(const Redirect& m);
    void BackToLobby();
    // At the end of a move: what waited goes out.
    void Arrived();
    // The room server would not (or could not) take us: the client hears it as the
    // failure of its request, and the session returns to the lobby.
    void EntryFailed(ErrorCode code, const std::string& why);
    bool Moving() const { return move_ != Move::None; }

    NetworkClient& client_;
    std::unique_ptr<EnetTransport> link_;
    std::unique_ptr<EnetTransport> leaving_;  // the last link, saying goodbye
    Clock::time_point leavingUntil_{};
    std::vector<ServerAddress> lobbies_;
    std::chrono::steady_clock::duration connectTimeout_{};
    std::optional<ServerAddress> lobbyReached_;
    bool onRoomServer_ = false;
    Move move_ = Move::None;
    std::string ticket_;
    std::optional<MsgType> roomRequest_;  // the request the lobby placed, until its answer
    bool entering_ = false;               // EnterRoom sent, no answer yet
    bool quietWelcome_ = false;           // the next Welcome is a move's
    bool swallowLobbyJoined_ = false;     // back on the lobby, the client is its member again quietly
    std::deque<Message> held_;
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
