#pragma once
// A scripted stand-in for a server: one peer at a time (the latest to connect), raw
// ENet, speaking the protocol by hand (it answers the cookie step with any cookie);
// what the client sent collects in inbox.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <vector>

#include "net/codec/ConnectCookie.h"
#include "net/codec/Protocol.h"

namespace nettest {

class FakeServer {
public:
    FakeServer() {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        host_ = enet_host_create(&address, 4, net::kChannelCount, 0, 0);
        if (host_) host_->intercept = &AnswerCookies;
    }
    ~FakeServer() {
        if (host_) enet_host_destroy(host_);
    }
    std::uint16_t Port() const { return host_ ? host_->address.port : 0; }
    void Pump() {
        ENetEvent e;
        while (enet_host_service(host_, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                peer_ = e.peer;
                ++connects;
            }
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++disconnects;
                if (e.peer == peer_) peer_ = nullptr;
            }
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (auto m = net::Decode(std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength)))
                    inbox.push_back(*m);
                enet_packet_destroy(e.packet);
            }
        }
    }
    void Send(const net::Message& m) { SendRaw(net::Encode(m)); }
    void SendRaw(const std::vector<std::uint8_t>& bytes) {
        ASSERT_NE(peer_, nullptr);
        ASSERT_FALSE(bytes.empty());
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(peer_, 0, p);
        enet_host_flush(host_);
    }
    void Kick() {
        Send(net::Disconnecting{net::DisconnectReason::Kicked});
        enet_peer_disconnect_later(peer_, static_cast<enet_uint32>(net::DisconnectReason::Kicked));
    }
    bool Connected() const { return peer_ != nullptr; }
    template <class T>
    bool Got() const {
        for (auto& m : inbox)
            if (std::holds_alternative<T>(m)) return true;
        return false;
    }
    std::vector<net::Message> inbox;
    int connects = 0, disconnects = 0;

private:
    static int AnswerCookies(ENetHost* host, ENetEvent*) {
        const std::span<const std::uint8_t> datagram(host->receivedData, host->receivedDataLength);
        if (!net::IsCookieDatagram(datagram)) return 0;
        if (auto nonce = net::DecodeCookieRequest(datagram)) {
            auto answer = net::EncodeCookieAnswer({*nonce, 7});
            ENetBuffer buffer{answer.data(), answer.size()};
            enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
        }
        return 1;
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

}  // namespace nettest
