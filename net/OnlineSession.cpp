/*
 * Runs one connection to the room server, from the first connect attempt to a single final cause.
 * Service drives it: it polls the transport, hands the events to the On handlers, then checks the
 * deadlines and sends pings. Decoded server messages go on to the client, except pongs and the
 * closing notice, which are used up here. Once End has set ended_, Send and Service return at
 * once.
 */
#include "net/OnlineSession.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "net/NetworkClient.h"

namespace net {
namespace {

// None breaks out to the shared return, so a disconnection without a stated reason counts as
// ClientTimeout.
DisconnectCause CauseOf(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::Kicked: return DisconnectCause::DisconnectByServerLogic;
        case DisconnectReason::ProtocolMismatch: return DisconnectCause::ProtocolMismatch;
        case DisconnectReason::ProtocolError: return DisconnectCause::ProtocolError;
        case DisconnectReason::ServerShutdown: return DisconnectCause::ServerShutdown;
        case DisconnectReason::None: break;
    }
    return DisconnectCause::ClientTimeout;
}

// Past this many, malformed messages are counted but no longer logged one by one.
constexpr int kMalformedLogLimit = 20;

}  // namespace

OnlineSession::OnlineSession(NetworkClient& client) : client_(client) {}

OnlineSession::~OnlineSession() { transport_.Close(); }

void OnlineSession::Start(const std::vector<ServerAddress>& servers, float timeoutSeconds) {
    std::string error;
    if (!transport_.Connect(servers, error)) {
        engine::LogError("Network: cannot connect: " + error);
        End(DisconnectCause::ExceptionOnConnect);
        return;
    }
    // A zero or negative timeout falls back to 5 seconds. The float is converted to the clock's
    // own ticks, so 2.5 gives a deadline 2500 ms from now.
    auto timeout = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<float>(timeoutSeconds > 0 ? timeoutSeconds : 5.0f));
    connectDeadline_ = Clock::now() + timeout;
}

void OnlineSession::End(DisconnectCause cause) {
    // The first cause wins. Later calls change nothing, so a precise cause is not overwritten by a
    // vaguer one that follows it.
    if (ended_) return;
    ended_ = cause;
    transport_.Close();
}

void OnlineSession::Send(const Message& message) {
    // Messages sent before the link is up or after the end are discarded without a log line, and
    // the caller gets no sign of it.
    if (ended_ || !transport_.IsConnected()) return;
    std::vector<std::uint8_t> bytes = Encode(message);
    if (bytes.empty()) {
        engine::LogError("Network: " + std::string(MsgTypeName(TypeOf(message))) +
                         " breaks a size cap and was not sent");
        return;
    }
    Channel channel = ChannelFor(message);
    transport_.Queue(std::move(bytes), channel, channel == Channel::Reliable);
}

void OnlineSession::Service() {
    if (ended_) return;
    std::vector<EnetTransport::Event> events;
    transport_.Poll(events);
    // The server's notice that it ends the session outweighs what came with it: a server
    // going away tells the other players that this one left before it tells this one why.
    for (const auto& ev : events)
        if (ev.kind == EnetTransport::Event::Kind::Received && !ev.bytes.empty() &&
            ev.bytes.front() == static_cast<std::uint8_t>(MsgType::Disconnecting)) {
            // A notice with a real reason ends the session here. One with None leaves ended_
            // unset, so the batch is then handled in order and the notice is decoded once more,
            // which merely stores None again.
            OnBytes(ev.bytes);
            if (ended_) return;
        }
    for (auto& ev : events) {
        // Any handler may end the session partway through the batch; the remaining events are then
        // discarded.
        if (ended_) break;
        switch (ev.kind) {
            case EnetTransport::Event::Kind::Connected: OnConnected(); break;
            case EnetTransport::Event::Kind::Received: OnBytes(ev.bytes); break;
            case EnetTransport::Event::Kind::Disconnected: OnDisconnected(ev.data); break;
        }
    }
    if (ended_) return;
    auto now = Clock::now();
    // While closing, only the grace deadline counts: no connect timeout and no pings. A server
    // that never confirms holds the session open for about one second.
    if (disconnectRequested_) {
        if (now >= disconnectDeadline_) End(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    // The deadline covers the handshake as well as the link, so a server that accepts the
    // connection but never sends Welcome also ends in ExceptionOnConnect.
    if (!welcomed_ && now >= connectDeadline_) {
        engine::LogError(transport_.IsConnected() ? "Network: the server did not welcome us in time"
                                                  : "Network: no configured server answered in time");
        End(DisconnectCause::ExceptionOnConnect);
        return;
    }
    if (welcomed_ && now >= nextPing_) SendPing();
}

void OnlineSession::OnConnected() {
    const ServerAddress* server = transport_.ChosenServer();
    engine::Log("Network: connected to " + (server ? server->host + ":" + std::to_string(server->port) : "?"));
    Hello hello;
    hello.appId = client_.Settings().appId;
    hello.appVersion = client_.GameVersion().empty() ? engine::Application::Version() : client_.GameVersion();
    hello.nickname = client_.NickName();
    // Hello is queued before the callbacks run, so whatever a handler sends is queued after it.
    Send(hello);
    transport_.Flush();
    client_.NotifyAll([](NetworkCallbacks& t) { t.OnConnected(); });
}

void OnlineSession::OnBytes(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    std::optional<Message> message = Decode(bytes, &error);
    if (!message || !IsServerMessage(TypeOf(*message))) {
        // The old value is compared, so counts 0 to 19 are logged and the twenty-first bad message
        // is the first silent one.
        if (malformedLogged_++ < kMalformedLogLimit)
            engine::LogWarning("Network: dropped a malformed message from the server (" +
                               (message ? "a client message type" : error) + ")");
        return;
    }
    if (auto* pong = std::get_if<Pong>(&*message)) {
        for (auto it = pingsInFlight_.begin(); it != pingsInFlight_.end(); ++it) {
            if (it->first != pong->token) continue;
            auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->second);
            pingMs_ = static_cast<int>(rtt.count());
            // Older pings go together with the matched one. With tokens 3, 4 and 5 in flight, a
            // pong for 4 leaves only 5, and a late pong for 3 then finds no entry and cannot
            // replace the newer reading.
            pingsInFlight_.erase(pingsInFlight_.begin(), it + 1);
            break;
        }
        return;
    }
    if (auto* bye = std::get_if<Disconnecting>(&*message)) {
        // The session ends here with the server's cause, without waiting for the transport:
        // nothing the server sent with the notice or after it reaches the game.
        serverReason_ = bye->reason;
        // None is only remembered; the session then ends when the transport reports the
        // disconnection.
        if (bye->reason != DisconnectReason::None) End(CauseOf(bye->reason));
        return;
    }
    if (std::holds_alternative<Welcome>(*message)) {
        welcomed_ = true;
        // Makes the first ping due at once instead of after a full interval.
        nextPing_ = Clock::now();
    }
    client_.Receive(std::move(*message));
}

// Picks the cause by rank: the stored notice, then the reason in the event data, then our own
// request. What remains is a lost link, which is ClientTimeout after Welcome and
// ExceptionOnConnect before it.
void OnlineSession::OnDisconnected(std::uint32_t data) {
    if (serverReason_) {
        End(CauseOf(*serverReason_));
        return;
    }
    // The server's reason rides on its disconnection too; it wins over one of our own
    // that crossed it (the server went away first).
    if (data != 0 && data <= static_cast<std::uint32_t>(DisconnectReason::ServerShutdown)) {
        End(CauseOf(static_cast<DisconnectReason>(data)));
        return;
    }
    if (disconnectRequested_) {
        End(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    End(welcomed_ ? DisconnectCause::ClientTimeout : DisconnectCause::ExceptionOnConnect);
}

// Without a link there is nobody to notify, so the session ends inside this call. Otherwise
// Service ends it later, on the disconnect event or the grace deadline. A repeated call does not
// extend that deadline.
void OnlineSession::Disconnect() {
    if (ended_ || disconnectRequested_) return;
    disconnectRequested_ = true;
    if (!transport_.IsConnected()) {
        End(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    transport_.Disconnect();
    disconnectDeadline_ = Clock::now() + kDisconnectGrace;
}

void OnlineSession::SendPing() {
    std::uint32_t token = nextPingToken_++;
    // The list keeps the eight newest pings, so unanswered ones cannot pile up. At one ping every
    // two seconds, a pong more than about 16 seconds late no longer finds its entry.
    pingsInFlight_.emplace_back(token, Clock::now());
    while (pingsInFlight_.size() > 8) pingsInFlight_.pop_front();
    Send(Ping{token});
    transport_.Flush();  // the round trip should not include our own send tick
    nextPing_ = Clock::now() + kPingInterval;
}

int OnlineSession::PingMs() const {
    if (pingMs_) return *pingMs_;
    return static_cast<int>(transport_.RoundTripMs());
}

}  // namespace net
