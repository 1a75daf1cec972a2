/*
 * Runs the server in the test's own thread on a hand-set clock, so results depend only on the
 * calls made. Input goes through Encode and OnPacket as real bytes; after it, Collect decodes what
 * the server queued and files it by peer. Tests then read the inboxes and drops, which pile up
 * until a test clears them.
 */
#pragma once
// A RoomServer driven by fake peers, with what it sends sorted into per-peer inboxes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "net/Protocol.h"
#include "net/server/RoomServer.h"

namespace net::test {

class ServerHarness {
public:
    explicit ServerHarness(server::ServerSettings settings = {}) : server(std::move(settings)) {}

    server::PeerId Connect(const std::string& nickname, const std::string& address = "10.0.0.1") {
        server::PeerId peer = nextPeer_++;
        server.OnConnect(peer, address + ":" + std::to_string(40000 + peer), now);
        Send(peer, Hello{kProtocolVersion, "app", "1.0", nickname});
        inbox[peer].clear();
        return peer;
    }
    void SendBytes(server::PeerId peer, std::span<const std::uint8_t> bytes, Channel channel = Channel::Reliable) {
        server.OnPacket(peer, channel, bytes, now);
        Collect();
    }
    void Send(server::PeerId peer, const Message& m) {
        auto bytes = Encode(m);
        ASSERT_FALSE(bytes.empty());
        SendBytes(peer, bytes, ChannelFor(m));
    }
    void Disconnect(server::PeerId peer) {
        server.OnDisconnect(peer, now);
        Collect();
    }
    void Tick(std::int64_t advanceMs) {
        now += advanceMs;
        server.Tick(now);
        Collect();
    }
    template <class T>
    std::vector<T> All(server::PeerId peer) const {
        std::vector<T> out;
        auto it = inbox.find(peer);
        if (it == inbox.end()) return out;
        for (auto& m : it->second)
            if (auto t = std::get_if<T>(&m)) out.push_back(*t);
        return out;
    }
    // Looks at the whole inbox: a later success does not reset it to None.
    ErrorCode LastError(server::PeerId peer) const {
        auto f = All<OperationFailed>(peer);
        return f.empty() ? ErrorCode::None : f.back().code;
    }
    bool Dropped(server::PeerId peer) const {
        for (const auto& d : drops)
            if (d.peer == peer) return true;
        return false;
    }

    server::RoomServer server;
    std::int64_t now = 1000;
    std::map<server::PeerId, std::vector<Message>> inbox;
    std::vector<server::PeerDrop> drops;

private:
    // Clears the server's queue last; otherwise the next call would file the same sends again.
    void Collect() {
        for (const auto& s : server.Out().Sends()) {
            auto m = Decode(*s.bytes);
            ASSERT_TRUE(m) << "the server sent something it cannot read";
            inbox[s.peer].push_back(*m);
        }
        for (const auto& d : server.Out().Drops()) drops.push_back(d);
        server.Out().Clear();
    }
    server::PeerId nextPeer_ = 1;
};

}  // namespace net::test
