/*
 * Stands between the socket and ENet: it answers cookie requests and lets a connection request
 * through only with a valid cookie and room under the bounds. Attach comes first and sizes the
 * slot range. Service makes the guard current for its thread; ENet then calls Intercept for each
 * datagram, which goes on to Inspect and, for a request, to Admit. Admit judges by counts that
 * Census rebuilds from the peer slots, so Census has to run regularly; it also resets stale
 * handshakes, lists peers with too much queued and narrows the slots ENet walks.
 */
#include "net/server/ConnectionGuard.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <span>

#include "engine/core/Log.h"
#include "net/codec/ConnectCookie.h"

namespace net::server {
namespace {

// Each network thread services its own host, and only one at a time.
thread_local ConnectionGuard* servicing = nullptr;

bool IsHalfOpen(const ENetPeer& peer) {
    // Relies on the order of ENet's states: the handshake steps lie together, just before
    // CONNECTED.
    return peer.state >= ENET_PEER_STATE_CONNECTING && peer.state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

// What the server holds for a peer: commands waiting to go and reliable ones sent but
// not acknowledged yet.
std::size_t QueuedBytes(ENetPeer& peer) {
    std::size_t bytes = 0;
    for (ENetList* list : {&peer.outgoingCommands, &peer.sentReliableCommands})
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) {
            // The cast holds because an ENetOutgoingCommand begins with its list node.
            const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
            bytes += command->packet ? command->fragmentLength : 0;
            // The command's own size counts too, so a long queue of tiny or empty commands still
            // shows.
            bytes += sizeof(ENetOutgoingCommand);
        }
    return bytes;
}

// The /24 of an IPv4 address in ENet's network order.
std::uint32_t PrefixKey(std::uint32_t host) { return host & htonl(0xFFFFFF00u); }

template <class Map>
std::size_t Get(const Map& counts, std::uint32_t key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

// Admit looks addresses up in the shared AddressBook by this text, so it has to match the text
// they were added under.
std::string HostText(std::uint32_t host) {
    ENetAddress a{};
    a.host = host;
    char text[64] = {};
    return enet_address_get_host_ip(&a, text, sizeof text) == 0 ? text : "?";
}

}  // namespace

void ConnectionGuard::Attach(ENetHost* host) {
    // ENet's own cap on peers per address; the highest peer id stands for no cap.
    host->duplicatePeers = limits_.maxPerAddress == 0 ? ENET_PROTOCOL_MAXIMUM_PEER_ID : limits_.maxPerAddress;
    host->intercept = [](ENetHost* h, ENetEvent* e) { return Intercept(h, e); };
    allSlots_ = host->peerCount;
    activeSlots_ = allSlots_;
    halfOpenSince_.assign(allSlots_, -1);
    TrimSlots(host, 0);
}

void ConnectionGuard::Detach(ENetHost* host) {
    if (allSlots_ == 0) return;
    // Gives ENet all slots back, so that what it does to the host next, such as destroying it,
    // reaches every peer.
    host->peerCount = allSlots_;
    activeSlots_ = allSlots_;
}

// Safe because ENet gives a new connection the lowest free slot below the peer count,
// refuses datagrams for slots at or above it, and every slot above the highest in use
// is free. Each connection request that passes Inspect widens the range by one.
void ConnectionGuard::TrimSlots(ENetHost* host, std::size_t highestInUse) {
    constexpr std::size_t margin = 32;
    const std::size_t before = activeSlots_;
    // With slot 100 the highest in use, 133 slots stay (0 to 132), if the host has that many.
    activeSlots_ = std::min(allSlots_, highestInUse + 1 + margin);
    host->peerCount = activeSlots_;
    // Slots leaving the walk are free: forget what was noted about them.
    for (std::size_t i = activeSlots_; i < before; ++i) {
        halfOpenSince_[i] = -1;
        oversizeLogged_.erase(&host->peers[i]);
    }
}

// True for the first one since Due last closed a period, which the caller logs at once; later ones
// only add up.
bool ConnectionGuard::CountedWarning::Count(std::int64_t nowMs) {
    ++total;
    if (sinceLogged++ == 0) {
        lastLogMs = nowMs;
        return true;
    }
    return false;
}

std::uint64_t ConnectionGuard::CountedWarning::Due(std::int64_t nowMs) {
    constexpr std::int64_t kEveryMs = 5000;
    if (sinceLogged == 0 || nowMs - lastLogMs < kEveryMs) return 0;
    // The first was logged on its own, so 8 counted give 7 more. A lone one gives 0, hence no
    // summary, but the reset still lets the next be logged at once.
    const std::uint64_t more = sinceLogged - 1;
    sinceLogged = 0;
    return more;
}

int ConnectionGuard::Service(ENetHost* host, void* event, std::uint32_t timeoutMs) {
    // Read once per call, so each datagram handled in it gets this time, even after a wait. Census
    // has to be given the same clock, because Due subtracts times noted here.
    nowMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count();
    // ENet's intercept callback carries no user pointer, so the guard reaches it through the
    // thread's variable.
    ConnectionGuard* previous = servicing;
    servicing = this;
    int r = enet_host_service(host, static_cast<ENetEvent*>(event), timeoutMs);
    servicing = previous;
    return r;
}

int ConnectionGuard::Intercept(ENetHost* host, void*) { return servicing ? servicing->Inspect(host) : 0; }

void ConnectionGuard::AnswerCookie(ENetHost* host) {
    const ENetAddress& from = host->receivedAddress;
    const auto answer = cookies_.Answer(std::span<const std::uint8_t>(host->receivedData, host->receivedDataLength),
                                        from.host, from.port, nowMs_);
    if (!answer) return;
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(answer->data());
    buffer.dataLength = answer->size();
    enet_socket_send(host->socket, &from, &buffer, 1);
    ++cookiesIssued_;
}

// Returns 1 to keep the datagram from ENet, 0 to let ENet go on with it. A malformed command ends
// the walk with 0 and is left to ENet's own checks.
int ConnectionGuard::Inspect(ENetHost* host) {
    ++datagrams_;
    const enet_uint8* data = host->receivedData;
    const std::size_t length = host->receivedDataLength;
    if (IsCookieDatagram(std::span<const std::uint8_t>(data, length))) {
        AnswerCookie(host);
        return 1;
    }
    if (length < 2) return 0;
    enet_uint16 rawPeer;
    std::memcpy(&rawPeer, data, 2);
    rawPeer = ENET_NET_TO_HOST_16(rawPeer);
    // The low 12 bits are the peer id, the rest flags and session: 0x8FFF is the sent-time flag
    // with id 0xFFF, the one used before a peer is assigned.
    const enet_uint16 peerId = rawPeer & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (rawPeer & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return 0;  // no compressor: ENet drops it
    std::size_t offset = (rawPeer & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;

    while (offset + sizeof(ENetProtocolCommandHeader) <= length) {
        const auto* command = reinterpret_cast<const ENetProtocol*>(data + offset);
        const enet_uint8 type = command->header.command & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = enet_protocol_command_size(command->header.command);
        if (type >= ENET_PROTOCOL_COMMAND_COUNT || size == 0 || offset + size > length) return 0;

        if (type == ENET_PROTOCOL_COMMAND_CONNECT && peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            // The client carries its cookie in the data field of ENet's connect command.
            const std::uint32_t from = host->receivedAddress.host;
            // Nothing is kept for a sender that has not shown it can receive at its address.
            if (!cookies_.Valid(from, host->receivedAddress.port, ENET_NET_TO_HOST_32(command->connect.data), nowMs_)) {
                if (unproven_.Count(nowMs_))
                    engine::LogWarning("server: connection request from " + HostText(from) +
                                       " dropped: no valid cookie (further ones are counted)");
                return 1;
            }
            if (!Admit(from)) return 1;
            // A slot for it within ENet's walk (the census trims again).
            if (activeSlots_ < allSlots_) host->peerCount = ++activeSlots_;
        }

        std::size_t payload = 0;
        switch (type) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                payload = ENET_NET_TO_HOST_16(command->sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                payload = ENET_NET_TO_HOST_16(command->sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = ENET_NET_TO_HOST_16(command->sendUnsequenced.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                payload = ENET_NET_TO_HOST_16(command->sendFragment.dataLength);
                const std::uint32_t total = ENET_NET_TO_HOST_32(command->sendFragment.totalLength);
                // peerId comes from the sender, so it is held against peerCount before it indexes
                // peers.
                if (total > host->maximumPacketSize && peerId < host->peerCount) {
                    const ENetPeer* peer = &host->peers[peerId];
                    // insert tells whether the peer is new to the set, which gives one line for a
                    // peer rather than one per fragment.
                    if (peer->state == ENET_PEER_STATE_CONNECTED && oversizeLogged_.insert(peer).second)
                        engine::LogWarning("server: peer " +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(peer->data)) +
                                           " sent a packet of " + std::to_string(total) + " bytes, over the cap of " +
                                           std::to_string(host->maximumPacketSize) + ": dropped");
                }
                break;
            }
            default: break;
        }
        // After a sent time, a reliable command of 6 bytes with 10 of payload leads from offset 4
        // to 20. A dataLength past the end just ends the loop.
        offset += size + payload;
    }
    return 0;
}

// Tests the address and prefix bounds first, on established and half-open connections together,
// then the shared pools. Refusals return before the counts are touched, so only an admitted
// request takes up room.
bool ConnectionGuard::Admit(std::uint32_t from) {
    const std::uint32_t prefix = PrefixKey(from);
    const std::size_t halfFromAddress = Get(halfOpenFrom_, from), halfFromPrefix = Get(halfOpenFromPrefix_, prefix);
    const AddressCounts established = addresses_
                                          ? addresses_->Count(HostText(from))
                                          : AddressCounts{Get(connectedFrom_, from), Get(connectedFromPrefix_, prefix)};
    const std::size_t fromAddress = established.address + halfFromAddress;
    const std::size_t fromPrefix = established.prefix + halfFromPrefix;
    auto refuse = [&](CountedWarning& w, const char* why) {
        ++refusedRequests_;
        if (w.Count(nowMs_))
            engine::LogWarning("server: connection request from " + HostText(from) + " refused: " + why +
                               " (further ones are counted)");
        return false;
    };
    if (AtBound(fromAddress, limits_.maxPerAddress)) return refuse(crowded_, "too many connections from its address");
    if (AtBound(fromPrefix, limits_.maxPerPrefix)) return refuse(crowded_, "too many connections from its prefix");
    // A newcomer's prefix holds next to nothing here: the last share of each pool is its.
    const bool newcomer = fromPrefix < limits_.newcomerConnections;
    // Capped at 100 so that the subtractions below cannot wrap. With 1000 slots and a share of 25,
    // newcomers may fill all 1000, others 750.
    const std::size_t share = std::min<std::size_t>(limits_.newcomerSharePercent, 100);
    const std::size_t halfOpenFor =
        newcomer ? limits_.maxHalfOpen : limits_.maxHalfOpen - limits_.maxHalfOpen * share / 100;
    const std::size_t slotsFor = newcomer ? allSlots_ : allSlots_ - allSlots_ * share / 100;
    if (halfOpen_ >= halfOpenFor || AtBound(halfFromAddress, limits_.maxHalfOpenPerAddress) ||
        AtBound(halfFromPrefix, limits_.maxHalfOpenPerPrefix))
        return refuse(refused_, "too many unfinished requests");
    if (inUse_ >= slotsFor) return refuse(reserved_, "the slots left are kept for newcomers");
    // Raised at once, or a burst between two censuses would all be judged by the same old numbers.
    ++halfOpen_;
    ++inUse_;
    ++halfOpenFrom_[from];  // until the next census counts it properly
    ++halfOpenFromPrefix_[prefix];
    return true;
}

// The cuts are only returned; acting on them is up to the caller. The flag in each is false for a
// peer over its own cap and true for one picked through the shared outgoing_.
std::vector<ConnectionGuard::Cut> ConnectionGuard::Census(ENetHost* host, std::int64_t nowMs) {
    std::vector<Cut> cuts;
    std::vector<std::size_t> queues;
    std::vector<ENetPeer*> queued;
    halfOpen_ = 0;
    inUse_ = 0;
    halfOpenFrom_.clear();
    halfOpenFromPrefix_.clear();
    connectedFrom_.clear();
    connectedFromPrefix_.clear();
    std::size_t highestInUse = 0;
    for (std::size_t i = 0; i < activeSlots_; ++i) {
        ENetPeer& peer = host->peers[i];
        // Noted before the reset below, so a slot freed in this walk may keep the range wide until
        // the next census, which costs only a longer walk.
        if (peer.state != ENET_PEER_STATE_DISCONNECTED) highestInUse = i;
        if (IsHalfOpen(peer)) {
            // Age runs from the census that first saw the handshake: with a timeout of 3000 ms,
            // one noted at 1000 is reset by the first census at or after 4000.
            if (halfOpenSince_[i] < 0) halfOpenSince_[i] = nowMs;
            if (nowMs - halfOpenSince_[i] >= limits_.halfOpenTimeoutMs) {
                // Never reported to the room logic: nothing else to tell.
                enet_peer_reset(&peer);
                halfOpenSince_[i] = -1;
                continue;
            }
            ++halfOpen_;
            ++inUse_;
            ++halfOpenFrom_[peer.address.host];
            ++halfOpenFromPrefix_[PrefixKey(peer.address.host)];
            continue;
        }
        halfOpenSince_[i] = -1;
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
            oversizeLogged_.erase(&peer);
            continue;
        }
        if (peer.state != ENET_PEER_STATE_ZOMBIE) ++inUse_;
        if (!addresses_) {  // without the process's counts, this host's own
            ++connectedFrom_[peer.address.host];
            ++connectedFromPrefix_[PrefixKey(peer.address.host)];
        }
        // The queues are walked only when a cap or the shared budget will use the figure.
        if (peer.state != ENET_PEER_STATE_CONNECTED || (limits_.maxOutgoingBytes == 0 && !outgoing_)) continue;
        const std::size_t bytes = QueuedBytes(peer);
        if (limits_.maxOutgoingBytes != 0 && bytes > limits_.maxOutgoingBytes) {
            cuts.push_back(Cut{&peer, bytes, false});
        } else if (outgoing_) {
            // queues and queued stay parallel, index for index, for the loop after Report. A peer
            // over its own cap is left out, so it cannot be cut twice.
            queues.push_back(bytes);
            queued.push_back(&peer);
        }
    }
    // Has to wait for the end of the walk, since it changes activeSlots_, the walk's bound.
    TrimSlots(host, highestInUse);
    if (outgoing_) {
        const std::size_t from = outgoing_->Report(outgoingHost_, queues);
        // Report's result serves as a threshold: queues of that size or more are cut.
        for (std::size_t i = 0; i < queues.size(); ++i)
            if (queues[i] >= from) cuts.push_back(Cut{queued[i], queues[i], true});
    }
    if (std::uint64_t more = refused_.Due(nowMs))
        engine::LogWarning("server: " + std::to_string(more) +
                           " more connection requests refused (too many unfinished)");
    if (std::uint64_t more = crowded_.Due(nowMs))
        engine::LogWarning("server: " + std::to_string(more) +
                           " more connection requests refused (too many connections from their address or prefix)");
    if (std::uint64_t more = reserved_.Due(nowMs))
        engine::LogWarning("server: " + std::to_string(more) +
                           " more connection requests refused (the slots left are kept for newcomers)");
    if (std::uint64_t more = unproven_.Due(nowMs))
        engine::LogWarning("server: " + std::to_string(more) + " more connection requests dropped (no valid cookie)");
    return cuts;
}

}  // namespace net::server
