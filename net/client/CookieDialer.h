#pragma once
// Starts an ENet host's connections to the room service: it asks each server for a
// cookie (net/codec/ConnectCookie.h), asks again while no answer comes, and starts ENet's
// connection with the cookie as the connect data once it has one. ENet then does the
// rest. It reads the answers before ENet does, inside Service().
#include <chrono>
#include <cstdint>
#include <random>
#include <unordered_map>

#include <enet/enet.h>

namespace net {

class CookieDialer {
public:
    using Clock = std::chrono::steady_clock;
    // An unanswered request is sent again after this.
    static constexpr std::chrono::milliseconds kResendAfter{250};

    // Puts the dialer in front of host's datagrams (host outlives neither).
    explicit CookieDialer(ENetHost* host);
    ~CookieDialer();
    CookieDialer(const CookieDialer&) = delete;
    CookieDialer& operator=(const CookieDialer&) = delete;

    // Asks address for a cookie now; returns the dial's number. With askCookie false
    // (a service without this step) ENet's connection starts at once.
    int Dial(const ENetAddress& address, std::size_t channels, bool askCookie = true);
    // enet_host_service with the dialer reading the answers; before it the due requests
    // go out again. Every answered dial starts its connection before it, or after it when
    // it returns no event.
    int Service(ENetEvent* event, std::uint32_t timeoutMs);
    // The ENet peer of a dial, once its connection has started (else null).
    ENetPeer* PeerOf(int dial) const;
    // Forgets a dial: the caller has its peer, or gives up on it (a connection already
    // started is the caller's to end).
    void Forget(int dial);

private:
    struct Dialing {
        ENetAddress address{};
        std::size_t channels = 0;
        std::uint32_t nonce = 0;
        std::uint32_t cookie = 0;
        bool answered = false;
        Clock::time_point nextRequest{};
        ENetPeer* peer = nullptr;
    };
    static int Intercept(ENetHost* host, ENetEvent* event);
    bool Read();
    void Ask(Dialing& d);
    void StartAnswered();

    ENetHost* host_;
    std::unordered_map<int, Dialing> dials_;
    int nextDial_ = 1;
    std::mt19937 random_;
};

}  // namespace net
