/*
 * Turns messages into shared byte packets and queues them in call order. A message that cannot be
 * encoded becomes a null packet, which Send drops, so callers may pass the result of Pack on
 * without testing it.
 */
#include "net/server/Outbox.h"

#include "engine/core/Log.h"

namespace net::server {

Packet Outbox::Pack(const Message& message) {
    auto bytes = Encode(message);
    if (bytes.empty()) {
        engine::LogError("server: " + std::string(MsgTypeName(TypeOf(message))) + " over its size caps, not sent");
        return nullptr;
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void Outbox::Send(PeerId peer, const Message& message) {
    Channel channel = ChannelFor(message);
    Send(peer, Pack(message), channel, channel == Channel::Reliable);
}

void Outbox::Send(PeerId peer, const Packet& bytes, Channel channel, bool reliable) {
    if (!bytes) return;
    sends_.push_back(Outgoing{peer, channel, reliable, bytes});
}

}  // namespace net::server
