#pragma once
// The client's ENet link: connects to every candidate server at once (each after the
// cookie step, net/codec/ConnectCookie.h) and keeps the first that answers; an outgoing queue
// handed to ENet on Flush (the send rate), two channels (reliable ordered, unreliable
// sequenced).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/client/ClientSettings.h"
#include "net/codec/Protocol.h"

struct _ENetHost;
struct _ENetPeer;

namespace net {

class CookieDialer;

class EnetTransport {
public:
    struct Event {
        enum class Kind { Connected, Received, Disconnected };
        Kind kind = Kind::Received;
        std::vector<std::uint8_t> bytes;
        std::uint32_t data = 0;  // the disconnect data
    };

    EnetTransport();
    ~EnetTransport();
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    // False (with the reason) when no candidate could even be addressed.
    bool Connect(const std::vector<ServerAddress>& servers, std::string& error);
    // Dropped while no server is chosen. A packet over kMaxPacketSize is refused with an
    // error in the log, before it is sent; false then.
    bool Queue(std::vector<std::uint8_t> bytes, Channel channel, bool reliable);
    void Flush();
    void Poll(std::vector<Event>& out);
    // Graceful: what is queued goes first; a Disconnected event follows.
    void Disconnect();
    // At once, without telling the server.
    void Close();

    bool IsConnected() const { return chosen_ != nullptr; }
    std::uint32_t RoundTripMs() const;
    const ServerAddress* ChosenServer() const;

private:
    // Takes up the connections the dialer has started.
    void Adopt();

    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        Channel channel;
        bool reliable;
    };

    _ENetHost* host_ = nullptr;
    std::unique_ptr<CookieDialer> dialer_;
    std::vector<int> dials_;              // per candidate
    std::vector<_ENetPeer*> candidates_;  // per candidate, null until its cookie came
    std::vector<ServerAddress> addresses_;
    _ENetPeer* chosen_ = nullptr;
    int chosenIndex_ = -1;
    int failedCandidates_ = 0;
    std::vector<Outgoing> outgoing_;
};

}  // namespace net
