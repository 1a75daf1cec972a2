#pragma once
// What the room logic wants the transport to do: messages to send, peers to drop.
// Relayed bytes are encoded once and shared by every receiver.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "net/codec/Protocol.h"

namespace net::server {

// The transport's name for one connection; never reused within a process, never 0.
using PeerId = std::uint32_t;
using Packet = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Outgoing {
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    bool reliable = true;
    Packet bytes;
};

struct PeerDrop {
    PeerId peer = 0;
    DisconnectReason reason = DisconnectReason::None;
};

class Outbox {
public:
    // Encodes once; empty (nothing queued) when the message breaks a cap.
    static Packet Pack(const Message& message);

    void Send(PeerId peer, const Message& message);
    void Send(PeerId peer, const Packet& bytes, Channel channel, bool reliable);
    void Drop(PeerId peer, DisconnectReason reason) { drops_.push_back({peer, reason}); }

    const std::vector<Outgoing>& Sends() const { return sends_; }
    const std::vector<PeerDrop>& Drops() const { return drops_; }
    bool Empty() const { return sends_.empty() && drops_.empty(); }
    void Clear() {
        sends_.clear();
        drops_.clear();
    }

private:
    std::vector<Outgoing> sends_;
    std::vector<PeerDrop> drops_;
};

}  // namespace net::server
