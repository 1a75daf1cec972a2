/*
 * Keeps one session per connection and decides which of its messages reach the server's logic.
 * Open() adds a session, Read() filters and decodes what it sends, Greet() admits it after a valid
 * Hello, and Tick() drops the silent ones. Drop() only queues the disconnect and marks the session
 * as closing; the entry stays until Close() erases it and gives back its counts. Open(), Close(),
 * Read() and Tick() store the time they are given, and the log limits and rate checks use that
 * stored time.
 */
#include "net/server/SessionTable.h"

#include "net/server/ClientText.h"

namespace net::server {

std::string HostOf(std::string_view address) {
    auto colon = address.rfind(':');
    return std::string(colon == std::string_view::npos ? address : address.substr(0, colon));
}

std::string PeerText(const ClientSession& s) { return "peer " + std::to_string(s.peer); }

SessionTable::SessionTable(const ServerSettings& settings, Outbox& out, AddressBook& addresses, DropHook onDrop)
    : settings_(settings), out_(out), addresses_(addresses), onDrop_(std::move(onDrop)) {}

// The address book is shared with the process's other servers and outlives this table, so sessions
// still open must give back what Open() added.
SessionTable::~SessionTable() {
    for (auto& [peer, s] : sessions_) addresses_.Remove(s.host);
}

ClientSession* SessionTable::Find(PeerId peer) {
    auto it = sessions_.find(peer);
    return it == sessions_.end() ? nullptr : &it->second;
}

const ClientSession* SessionTable::Find(PeerId peer) const {
    auto it = sessions_.find(peer);
    return it == sessions_.end() ? nullptr : &it->second;
}

void SessionTable::Open(PeerId peer, std::string_view address, std::int64_t nowMs) {
    now_ = nowMs;
    ClientSession s;
    s.peer = peer;
    s.address = std::string(address);
    s.host = HostOf(address);
    s.connectedAtMs = nowMs;
    s.lastActiveMs = nowMs;
    // Counted before the bounds are checked, and given back in Close() even if the connection is
    // dropped below.
    const AddressCounts fromHere = addresses_.Add(s.host);
    ClientSession& added = sessions_[peer] = std::move(s);
    engine::Log("server: connection " + std::to_string(peer) + " opened" +
                (address.empty() ? std::string() : " from " + std::string(address)));
    // The hosts refuse requests past these bounds; two hosts may each let one through
    // at the same moment, and this holds for all of the process's ports.
    const ConnectionLimits& limits = settings_.limits.connections;
    // The counts already include this connection. Less one, they are those that were there before
    // it: a fifth connection from an address is judged by 4.
    if (AtBound(fromHere.address - 1, limits.maxPerAddress) || AtBound(fromHere.prefix - 1, limits.maxPerPrefix)) {
        Note(added, engine::LogLevel::Warning,
             "server: " + PeerText(added) + ": too many connections from " + added.host + " or its prefix, dropped");
        Drop(added, DisconnectReason::None);
    }
}

void SessionTable::Close(PeerId peer, std::int64_t nowMs) {
    now_ = nowMs;
    auto it = sessions_.find(peer);
    // A peer without a session is ignored, so a repeated close cannot lower the counts twice.
    if (it == sessions_.end()) return;
    ClientSession& s = it->second;
    if (s.welcomed) --welcomed_;
    addresses_.Remove(s.host);
    // Forced, because the session's log window goes with it and the held-back lines would never be
    // mentioned.
    FlushLogSummary(s, true);
    engine::Log("server: connection " + std::to_string(peer) + " closed");
    sessions_.erase(it);
}

// Returns a message only if the logic should handle it. Whatever is refused has been dealt with
// here, and the session may be closing afterwards.
std::optional<Message> SessionTable::Read(ClientSession& s, std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
    now_ = nowMs;
    // A dropped peer's messages can still arrive until its link is down; they are ignored and not
    // charged.
    if (s.closing) return std::nullopt;
    // Comes before the size check and the decoding, so that oversized and malformed messages use
    // up the sender's rate too.
    if (!WithinRate(s, bytes.size())) return std::nullopt;
    if (bytes.size() > kMaxClientMessageSize) {
        BadMessage(s, "message too large (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    std::string error;
    auto message = Decode(bytes, &error);
    if (!message) {
        BadMessage(s, error);
        return std::nullopt;
    }
    MsgType type = TypeOf(*message);
    if (!IsClientMessage(type)) {
        BadMessage(s, "server message " + std::string(MsgTypeName(type)) + " from a client");
        return std::nullopt;
    }
    if (type != MsgType::Ping) s.lastActiveMs = nowMs;  // pings keep a link, not a slot
    // Before its Hello a peer may only ping. Other requests are answered with an error and do not
    // count as bad messages.
    if (!s.welcomed && type != MsgType::Hello && type != MsgType::Ping) {
        Fail(s, type, ErrorCode::NotWelcome);
        return std::nullopt;
    }
    return message;
}

// True only on the step from unknown to welcomed. Nothing is sent to the peer on success; that is
// left to the caller.
bool SessionTable::Greet(ClientSession& s, const Hello& m) {
    if (s.welcomed) {
        Fail(s, MsgType::Hello, ErrorCode::BadRequest, "already welcomed");
        return false;
    }
    if (m.protocolVersion != kProtocolVersion) {
        Note(s, engine::LogLevel::Warning,
             "server: " + PeerText(s) + " speaks protocol " + std::to_string(m.protocolVersion) + ", not " +
                 std::to_string(kProtocolVersion));
        // A wrong version ends the connection, whereas the other refusals here leave it open for
        // another Hello.
        Drop(s, DisconnectReason::ProtocolMismatch);
        return false;
    }
    if (m.appId.empty() || m.appVersion.empty()) {
        Fail(s, MsgType::Hello, ErrorCode::BadRequest, "appId and appVersion are required");
        return false;
    }
    s.welcomed = true;
    s.appId = m.appId;
    s.appVersion = m.appVersion;
    s.nickname = CleanText(m.nickname);
    // Paired with the decrement in Close(), so a dropped session still counts as welcomed until it
    // is closed.
    ++welcomed_;
    Note(s, engine::LogLevel::Info,
         "server: " + PeerText(s) + " hello " + ForLog(m.nickname) + ", version " + ForLog(m.appVersion));
    return true;
}

// Drop() marks sessions without erasing them, which is why these loops may call it. The drop hook
// must not open or close sessions meanwhile.
void SessionTable::Tick(std::int64_t nowMs) {
    now_ = nowMs;
    for (auto& [peer, s] : sessions_) FlushLogSummary(s, false);
    if (settings_.helloTimeoutMs > 0) {
        for (auto& [peer, s] : sessions_) {
            // With a timeout of 5000, a peer that connected at 1000 goes at the first tick at or
            // after 6000.
            if (s.welcomed || s.closing || nowMs - s.connectedAtMs < settings_.helloTimeoutMs) continue;
            Note(s, engine::LogLevel::Warning, "server: " + PeerText(s) + " sent no Hello in time, dropped");
            Drop(s, DisconnectReason::ProtocolError);
        }
    }
    // Slots are for players: a connection that says nothing but pings goes, sooner in a
    // room (where a fight is busy) than outside.
    const TrafficLimits& t = settings_.limits.traffic;
    for (auto& [peer, s] : sessions_) {
        const std::int64_t limit = s.InRoom() ? t.roomIdleTimeoutMs : t.idleTimeoutMs;
        // A limit of 0 or less turns the idle check off. Peers not yet welcomed are left to the
        // Hello timeout above.
        if (limit <= 0 || !s.welcomed || s.closing || nowMs - s.lastActiveMs < limit) continue;
        Note(s, engine::LogLevel::Warning,
             "server: " + PeerText(s) + (s.InRoom() ? " idle in its room" : " idle outside a room") + ", dropped");
        Drop(s, DisconnectReason::None);
    }
}

void SessionTable::DropAll(DisconnectReason reason) {
    // Everyone hears why before anything the drops cause: a "player left" ahead of a
    // shutdown's notice reads as the opponent leaving.
    for (auto& [peer, s] : sessions_)
        if (!s.closing) out_.Send(s.peer, Disconnecting{reason});
    // The notice has already gone out, so Drop() is told not to send it again.
    for (auto& [peer, s] : sessions_)
        if (!s.closing) Drop(s, reason, false);
}

// Refuses one request and keeps the connection. The log gets the detail through ForLog(), the
// client gets it as it is.
void SessionTable::Fail(ClientSession& s, MsgType request, ErrorCode code, std::string_view detail) {
    std::string text(ErrorCodeName(code));
    if (!detail.empty()) text += " (" + ForLog(detail) + ")";
    Note(s, engine::LogLevel::Warning,
         "server: " + PeerText(s) + " " + std::string(MsgTypeName(request)) + " refused: " + text);
    out_.Send(s.peer, OperationFailed{request, code, std::string(detail)});
}

// Lines about a peer pass through its own allowance, so one noisy peer cannot flood the log. Lines
// that must appear call the engine's log directly, as opening, closing and the flood cut do.
void SessionTable::Note(ClientSession& s, engine::LogLevel level, const std::string& line) {
    if (s.log.Allow(now_, settings_.limits.log)) engine::LogAt(level, line);
}

void SessionTable::FlushLogSummary(ClientSession& s, bool force) {
    if (int held = s.log.CloseWindow(now_, settings_.limits.log, force); held > 0)
        engine::LogWarning("server: " + PeerText(s) + ": " + std::to_string(held) + " more lines about it not logged");
}

bool SessionTable::WithinRate(ClientSession& s, std::size_t bytes) {
    const TrafficLimits& limits = settings_.limits.traffic;
    // Read before Admit(), which may start an over-rate period. The warning is thus given when a
    // period starts, not for each refused message.
    const bool wasOver = s.rate.OverSinceMs() >= 0;
    if (s.rate.Admit(bytes, now_, limits, lateMs_)) return true;
    ++refused_;
    if (!wasOver)
        Note(s, engine::LogLevel::Warning,
             "server: " + PeerText(s) + " is over its rate of " + std::to_string(limits.messagesPerSecond) +
                 " messages / " + std::to_string(limits.bytesPerSecond) + " bytes a second: dropping");
    // With floodCutMs at 3000, a peer over its rate since 10000 is cut by the first message
    // refused at or after 13000. At 0 it is never cut, only throttled.
    if (limits.floodCutMs > 0 && now_ - s.rate.OverSinceMs() >= limits.floodCutMs) {
        engine::LogWarning("server: " + PeerText(s) + " kept over its rate (" + std::to_string(s.rate.Refused()) +
                           " messages dropped), cut");
        Drop(s, DisconnectReason::ProtocolError);
    }
    return false;
}

// Makes the sender pay for the copies its message caused. firstSend is the outbox's size before
// the message was handled. A 100-byte message relayed to three others as 120 bytes each makes 3
// sends and 360 bytes, so 2 messages and 260 bytes are added. The copies still go out; the charge
// weighs on what the sender sends next.
void SessionTable::ChargeFanOut(ClientSession& s, std::size_t messageBytes, const Outbox& out, std::size_t firstSend) {
    std::size_t sends = 0, bytes = 0;
    const auto& all = out.Sends();
    for (std::size_t i = firstSend; i < all.size(); ++i) {
        if (all[i].peer == s.peer) continue;  // answers to the sender are its own traffic
        ++sends;
        bytes += all[i].bytes->size();
    }
    // The message itself was charged on arrival: one message, its bytes.
    s.rate.Charge(sends > 1 ? sends - 1 : 0, bytes > messageBytes ? bytes - messageBytes : 0, now_,
                  settings_.limits.traffic, lateMs_);
}

void SessionTable::BadMessage(ClientSession& s, std::string_view reason) {
    Note(s, engine::LogLevel::Warning,
         "server: " + PeerText(s) + " sent a bad message, dropped: " + std::string(reason));
    // The limit itself is still tolerated: with maxBadMessages at 5, the sixth bad message drops
    // the peer.
    if (++s.badMessages > settings_.maxBadMessages) Drop(s, DisconnectReason::ProtocolError);
}

// The hook runs first, while the session still has its state, so what it sends to others is queued
// ahead of this peer's notice. The notice must be queued before the disconnect it explains.
void SessionTable::Drop(ClientSession& s, DisconnectReason reason, bool tell) {
    if (s.closing) return;
    if (onDrop_) onDrop_(s, reason);
    if (tell) out_.Send(s.peer, Disconnecting{reason});
    out_.Drop(s.peer, reason);
    // Set last, so the session does not yet count as closing inside the hook, which therefore must
    // not drop the same session again.
    s.closing = true;
}

}  // namespace net::server
