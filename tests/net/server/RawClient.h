#pragma once
// A bare ENet client for tests that speak to the real service over loopback. It does
// what the client library does about the connection and the layout and nothing more:
// each connection begins with the cookie step (net/client/CookieDialer.h); it follows the
// lobby's Redirect (Hello again on the room server, then the ticket) and goes back to
// the lobby after RoomLeft or a refused entry; what it sends after asking for a room
// waits for the answer, and what it sends while moving goes out on arrival. Its inbox
// holds everything it heard except the Welcomes of its moves.
#include <enet/enet.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/client/CookieDialer.h"
#include "net/codec/Protocol.h"

namespace nettest {

using namespace net;

class RawClient {
public:
    // from: the local address to send from (Linux answers on all of 127.0.0.0/8).
    explicit RawClient(const char* from = nullptr) {
        ENetAddress local{};
        if (from) enet_address_set_host_ip(&local, from);
        // Room for the connections it moved away from while they say goodbye.
        host_ = enet_host_create(from ? &local : nullptr, 8, kChannelCount, 0, 0);
        if (host_) dialer_ = std::make_unique<CookieDialer>(host_);
    }
    ~RawClient() {
        dialer_.reset();
        if (host_) enet_host_destroy(host_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Connect(std::uint16_t port, const std::string& host = "127.0.0.1") {
        lobbyHost_ = host;
        lobbyPort_ = port;
        Open(host, port);
    }
    void Send(const Message& m) {
        if (const auto* hello = std::get_if<Hello>(&m); hello && !hello_) hello_ = *hello;
        if (Waiting()) {
            held_.push_back(m);
            return;
        }
        if (IsRoomRequest(TypeOf(m))) {
            request_ = TypeOf(m);
            awaiting_ = true;
        }
        // The library's client asks for nothing between leaving a room and the lobby.
        if (std::holds_alternative<LeaveRoom>(m) && onRoomServer_) leaving_ = true;
        SendBytes(Encode(m), ChannelFor(m));
    }
    void SendRaw(const std::vector<std::uint8_t>& bytes, Channel channel = Channel::Reliable) {
        SendBytes(bytes, channel);
    }
    // Says goodbye on its connection.
    void Leave() {
        if (peer_) enet_peer_disconnect(peer_, 0);
    }
    void Pump() {
        if (!host_ || !reading) return;
        ENetEvent e;
        for (;;) {
            const int r = dialer_->Service(&e, 0);
            Adopt();
            if (stopAfterRequest && peer_) {  // its request is out: silent from now on
                reading = false;
                return;
            }
            if (r <= 0) break;
            if (e.peer != peer_) {  // the connection it moved away from
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
                continue;
            }
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                if (!moving_)
                    connected = true;
                else
                    Arrive();
            }
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected = true;
                disconnectData = e.data;
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                auto m = Decode(std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength));
                const int channel = e.channelID;
                enet_packet_destroy(e.packet);
                if (m) Hear(std::move(*m), channel);
            }
        }
    }
    template <class T>
    const T* Find() const {
        for (const auto& r : inbox)
            if (auto m = std::get_if<T>(&r.message)) return m;
        return nullptr;
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (const auto& r : inbox) n += std::holds_alternative<T>(r.message);
        return n;
    }
    bool Live() const { return connected && !disconnected; }
    bool OnRoomServer() const { return onRoomServer_; }

    struct Got {
        Message message;
        int channel;
    };
    std::vector<Got> inbox;
    std::function<void(const Message&)> onMessage;
    bool reading = true;  // false: never services its socket again (silent or slow)
    // Reads the cookie, sends its connection request, then never services its socket again.
    bool stopAfterRequest = false;
    bool follow = true;  // false: Redirects stay in the inbox; it never moves
    bool connected = false;
    bool disconnected = false;
    std::uint32_t disconnectData = 0;

private:
    static bool IsRoomRequest(MsgType t) {
        return t == MsgType::CreateRoom || t == MsgType::JoinRoom || t == MsgType::JoinOrCreateRoom ||
               t == MsgType::JoinRandomRoom;
    }
    bool Waiting() const { return moving_ || awaiting_ || entering_ || leaving_; }

    // Starts a connection; it becomes peer_ once its cookie has come.
    void Open(const std::string& host, std::uint16_t port) {
        peer_ = nullptr;
        if (!host_) return;
        ENetAddress server{};
        enet_address_set_host(&server, host.c_str());
        server.port = port;
        if (dial_) dialer_->Forget(dial_);
        dial_ = dialer_->Dial(server, kChannelCount);
    }
    void Adopt() {
        if (peer_ || !dial_) return;
        if ((peer_ = dialer_->PeerOf(dial_))) {
            dialer_->Forget(dial_);
            dial_ = 0;
        }
    }
    void SendBytes(const std::vector<std::uint8_t>& bytes, Channel channel) {
        if (!peer_ || disconnected || bytes.empty()) return;
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                           channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) != 0) enet_packet_destroy(p);
    }
    void MoveTo(const std::string& host, std::uint16_t port, bool toRoomServer) {
        if (peer_) enet_peer_disconnect_later(peer_, 0);
        Open(host, port);
        moving_ = true;
        onRoomServer_ = toRoomServer;
    }
    // What waited goes out, in order (it may wait again behind a room request).
    void Release() {
        std::deque<Message> held;
        std::swap(held, held_);
        while (!held.empty()) {
            Send(held.front());
            held.pop_front();
        }
    }
    void Keep(Message m, int channel) {
        if (onMessage) onMessage(m);
        inbox.push_back({std::move(m), channel});
    }
    // Connected after a move: Hello, then the ticket or what waited, in one go.
    void Arrive() {
        moving_ = false;
        quietWelcome_ = true;
        if (hello_) SendBytes(Encode(*hello_), Channel::Reliable);
        if (onRoomServer_) {
            SendBytes(Encode(EnterRoom{ticket_}), Channel::Reliable);
            entering_ = true;
        } else {
            Release();
        }
    }
    void Hear(Message m, int channel) {
        if (quietWelcome_ && std::holds_alternative<Welcome>(m)) {
            quietWelcome_ = false;
            return;
        }
        if (auto* r = std::get_if<Redirect>(&m); r && follow && awaiting_ && !onRoomServer_) {
            awaiting_ = false;
            ticket_ = r->ticket;
            MoveTo(r->host.empty() ? lobbyHost_ : r->host, r->port, true);
            return;
        }
        if (std::holds_alternative<Redirect>(m) && awaiting_) {
            awaiting_ = false;
            Keep(std::move(m), channel);
            Release();
            return;
        }
        if (auto* f = std::get_if<OperationFailed>(&m)) {
            if (entering_ && (f->request == MsgType::EnterRoom || f->request == request_)) {
                entering_ = false;
                f->request = request_;
                Keep(std::move(m), channel);
                MoveTo(lobbyHost_, lobbyPort_, false);
                return;
            }
            if (awaiting_ && f->request == request_) {
                awaiting_ = false;
                Keep(std::move(m), channel);
                Release();
                return;
            }
        }
        const bool joined = std::holds_alternative<RoomJoined>(m) && entering_;
        const bool left = std::holds_alternative<RoomLeft>(m) && onRoomServer_;
        Keep(std::move(m), channel);
        if (joined) {
            entering_ = false;
            Release();
        }
        if (left) {
            leaving_ = false;
            MoveTo(lobbyHost_, lobbyPort_, false);
        }
    }

    ENetHost* host_ = nullptr;
    std::unique_ptr<CookieDialer> dialer_;
    int dial_ = 0;
    ENetPeer* peer_ = nullptr;
    std::string lobbyHost_;
    std::uint16_t lobbyPort_ = 0;
    std::optional<Hello> hello_;
    std::string ticket_;
    MsgType request_ = MsgType::JoinRandomRoom;
    bool awaiting_ = false;      // a room request is out, no answer yet
    bool entering_ = false;      // EnterRoom is out, no answer yet
    bool leaving_ = false;       // LeaveRoom is out, no answer yet
    bool moving_ = false;        // connecting to the next server
    bool quietWelcome_ = false;  // the next Welcome is a move's
    bool onRoomServer_ = false;
    std::deque<Message> held_;
};

}  // namespace nettest
