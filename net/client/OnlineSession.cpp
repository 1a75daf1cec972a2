/*
 * Presents one lasting connection to the client while the ENet link beneath it is swapped. Service
 * polls the link and turns its events into handshake steps, messages for the client or an ending,
 * while Send writes straight to the link or, during a move, queues in held_ until Arrived drains
 * it. A redirect moves the session to a room server; RoomLeft or a failed entry moves it back. End
 * stores the cause, after which Send and Service do nothing. Start has to run before Service,
 * which uses link_ without a null check.
 */
#include "net/client/OnlineSession.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "net/client/NetworkClient.h"

namespace net {
namespace {

DisconnectCause CauseOf(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::Kicked: return DisconnectCause::DisconnectByServerLogic;
        case DisconnectReason::ProtocolMismatch: return DisconnectCause::ProtocolMismatch;
        case DisconnectReason::ProtocolError: return DisconnectCause::ProtocolError;
        case DisconnectReason::ServerShutdown: return DisconnectCause::ServerShutdown;
        // None explains nothing, so it is reported like a lost connection; the return after the
        // switch also covers a number that matches no enumerator.
        case DisconnectReason::None: break;
    }
    return DisconnectCause::ClientTimeout;
}

// Past this many, malformed messages are counted but no longer logged one by one.
constexpr int kMalformedLogLimit = 20;

// A host name or address as a server may name one: printable ASCII, no spaces.
bool IsHostText(const std::string& host) {
    // Bytes above 127 fail on either kind of char: negative ones are below the space, unsigned
    // ones above '~'. An empty host passes, and FollowRedirect reads it as the lobby's own host.
    for (char c : host)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::string Where(const ServerAddress* s) { return s ? s->host + ":" + std::to_string(s->port) : "?"; }

}  // namespace

OnlineSession::OnlineSession(NetworkClient& client) : client_(client) {}

OnlineSession::~OnlineSession() {
    if (link_) link_->Close();
    if (leaving_) leaving_->Close();
}

void OnlineSession::Start(const std::vector<ServerAddress>& servers, float timeoutSeconds) {
    lobbies_ = servers;
    // Zero or a negative timeout becomes 5 seconds. The result is kept because every move sets its
    // own deadline from it.
    connectTimeout_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<float>(timeoutSeconds > 0 ? timeoutSeconds : 5.0f));
    link_ = std::make_unique<EnetTransport>();
    std::string error;
    if (!link_->Connect(servers, error)) {
        engine::LogError("Network: cannot connect: " + error);
        End(DisconnectCause::ExceptionOnConnect);
        return;
    }
    connectDeadline_ = Clock::now() + connectTimeout_;
}

void OnlineSession::End(DisconnectCause cause) {
    // The first cause sticks: a Disconnected event that follows the server's notice cannot replace
    // the reason the notice gave.
    if (ended_) return;
    ended_ = cause;
    if (link_) link_->Close();
    if (leaving_) leaving_->Close();
}

void OnlineSession::Send(const Message& message) {
    if (ended_) return;
    // Noted even if the message is about to be held, since EntryFailed reports a failure under
    // this request. The session's own EnterRoom goes through SendNow and so does not overwrite it.
    if (IsRoomRequest(TypeOf(message))) roomRequest_ = TypeOf(message);
    if (Moving()) {
        held_.push_back(message);
        return;
    }
    SendNow(message);
}

void OnlineSession::SendNow(const Message& message) {
    // A message without a connected link is dropped, not queued; holding happens only during a
    // move, in Send.
    if (ended_ || !link_ || !link_->IsConnected()) return;
    std::vector<std::uint8_t> bytes = Encode(message);
    if (bytes.empty()) {
        engine::LogError("Network: " + std::string(MsgTypeName(TypeOf(message))) +
                         " breaks a size cap and was not sent");
        return;
    }
    Channel channel = ChannelFor(message);
    link_->Queue(std::move(bytes), channel, channel == Channel::Reliable);
}

void OnlineSession::Flush() {
    if (link_) link_->Flush();
}

void OnlineSession::Service() {
    if (ended_) return;
    std::vector<EnetTransport::Event> events;
    // The retired link still needs polling for its goodbye to finish. Only its Disconnected event
    // matters; the rest is discarded, and events is cleared so that none of it is handled as
    // coming from the new link.
    if (leaving_) {
        leaving_->Poll(events);
        bool gone = Clock::now() >= leavingUntil_;
        for (const auto& ev : events) gone = gone || ev.kind == EnetTransport::Event::Kind::Disconnected;
        if (gone) leaving_.reset();
        events.clear();
    }
    link_->Poll(events);
    // The server's notice that it ends the session outweighs what came with it: a server
    // going away tells the other players that this one left before it tells this one why.
    for (const auto& ev : events)
        if (ev.kind == EnetTransport::Event::Kind::Received && !ev.bytes.empty() &&
            ev.bytes.front() == static_cast<std::uint8_t>(MsgType::Disconnecting)) {
            OnBytes(ev.bytes);
            // A notice with reason None does not end the session, so the loop goes on and the one
            // below handles the same bytes again, which merely stores the same reason twice.
            if (ended_) return;
        }
    for (auto& ev : events) {
        if (ended_) break;
        switch (ev.kind) {
            case EnetTransport::Event::Kind::Connected: OnConnected(); break;
            case EnetTransport::Event::Kind::Received: OnBytes(ev.bytes); break;
            case EnetTransport::Event::Kind::Disconnected: OnDisconnected(ev.data); break;
        }
    }
    if (ended_) return;
    auto now = Clock::now();
    // From here on only the goodbye counts: no connect timeout and no ping, just a wait of at most
    // kDisconnectGrace for the link's Disconnected event.
    if (disconnectRequested_) {
        if (now >= disconnectDeadline_) End(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    // One deadline covers both connecting and being welcomed: with 5 seconds allowed, a link that
    // connects after 4 leaves the server 1 second for its Welcome.
    if (!welcomed_ && now >= connectDeadline_) {
        engine::LogError(link_->IsConnected() ? "Network: the server did not welcome us in time"
                                              : "Network: no configured server answered in time");
        End(DisconnectCause::ExceptionOnConnect);
        return;
    }
    // OnConnected ends a move through Arrived, so this deadline covers only reaching the server. A
    // silent room server still leaves the lobby to return to; a silent lobby leaves nothing.
    if (Moving() && now >= connectDeadline_) {
        if (move_ == Move::ToRoomServer) {
            EntryFailed(ErrorCode::RoomNotFound, "its room server did not answer");
        } else {
            engine::LogError("Network: no lobby answered after the room");
            End(DisconnectCause::ClientTimeout);
        }
        return;
    }
    // The clock was read after the events were handled, so a Welcome that set nextPing_ in this
    // call gets its first ping in the same call.
    if (welcomed_ && !Moving() && now >= nextPing_) SendPing();
}

void OnlineSession::OnConnected() {
    const ServerAddress* server = link_->ChosenServer();
    // Not updated on the way to a room server, so it keeps the lobby's address for a later
    // redirect with an empty host.
    if (!lobbyReached_ || move_ == Move::ToLobby) {
        if (server) lobbyReached_ = *server;
    }
    const bool first = !welcomed_ && !Moving();
    engine::Log(std::string(move_ == Move::ToRoomServer ? "Network: connected to the room server at "
                            : move_ == Move::ToLobby    ? "Network: back on the lobby at "
                                                        : "Network: connected to ") +
                Where(server));
    Hello hello;
    hello.appId = client_.Settings().appId;
    hello.appVersion = client_.GameVersion().empty() ? engine::Application::Version() : client_.GameVersion();
    hello.nickname = client_.NickName();
    SendNow(hello);
    if (first) {
        link_->Flush();
        client_.NotifyAll([](NetworkCallbacks& t) { t.OnConnected(); });
        return;
    }
    // A move: what follows the Hello goes with it, without waiting for the welcome (the
    // server reads them in order), so that a move costs one round trip.
    quietWelcome_ = true;
    if (move_ == Move::ToRoomServer) {
        // The room server knows nothing of us yet: the properties, then the ticket.
        onRoomServer_ = true;
        if (client_.LocalPlayer().CustomProperties().Size() > 0)
            SendNow(SetPlayerProperties{client_.LocalPlayer().CustomProperties()});
        SendNow(EnterRoom{std::move(ticket_)});
        // A moved-from string has unspecified content; clearing it makes sure the ticket is gone
        // after its one use.
        ticket_.clear();
        entering_ = true;
    } else {
        onRoomServer_ = false;
        // The client still counts itself a lobby member, but this is a new connection. It joins
        // again, and OnBytes drops the one answer so that the client does not hear of joining
        // twice.
        if (client_.State() == ClientState::JoinedLobby) {
            SendNow(JoinLobby{});
            swallowLobbyJoined_ = true;
        }
    }
    // Comes last so that held messages follow the Hello and whatever the move itself had to send.
    Arrived();
}

void OnlineSession::OnBytes(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    std::optional<Message> message = Decode(bytes, &error);
    if (!message || !IsServerMessage(TypeOf(*message))) {
        if (malformedLogged_++ < kMalformedLogLimit)
            engine::LogWarning("Network: dropped a malformed message from the server (" +
                               (message ? "a client message type" : error) + ")");
        return;
    }
    if (auto* pong = std::get_if<Pong>(&*message)) {
        // Older pings are erased along with the answered one. With 5, 6 and 7 in flight, a pong
        // for 6 leaves only 7, and a late pong for 5 matches nothing and leaves pingMs_ alone.
        for (auto it = pingsInFlight_.begin(); it != pingsInFlight_.end(); ++it) {
            if (it->first != pong->token) continue;
            auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->second);
            pingMs_ = static_cast<int>(rtt.count());
            pingsInFlight_.erase(pingsInFlight_.begin(), it + 1);
            break;
        }
        return;
    }
    if (auto* bye = std::get_if<Disconnecting>(&*message)) {
        // The session ends here with the server's cause, without waiting for the transport:
        // nothing the server sent with the notice or after it reaches the game.
        serverReason_ = bye->reason;
        // With None the reason is only remembered; OnDisconnected later ends the session with it,
        // as ClientTimeout.
        if (bye->reason != DisconnectReason::None) End(CauseOf(bye->reason));
        return;
    }
    if (std::holds_alternative<Welcome>(*message)) {
        if (quietWelcome_) {  // a move's: the client was welcomed long ago
            quietWelcome_ = false;
            return;
        }
        // No return here: the first Welcome also goes on to the client at the end of this method.
        welcomed_ = true;
        nextPing_ = Clock::now();
    }
    if (auto* redirect = std::get_if<Redirect>(&*message)) {
        // A redirect makes sense only on the lobby, between moves and with a room request
        // outstanding, because a failed entry has to be reported as the failure of that request.
        if (onRoomServer_ || Moving() || !roomRequest_) {
            engine::LogWarning("Network: dropped a redirect nobody asked for");
            return;
        }
        if (redirect->port == 0 || redirect->ticket.empty() || !IsHostText(redirect->host)) {
            engine::LogWarning("Network: dropped a redirect that names no server");
            client_.Receive(OperationFailed{*roomRequest_, ErrorCode::BadRequest, "a redirect that names no server"});
            return;
        }
        FollowRedirect(*redirect);
        return;
    }
    if (std::holds_alternative<LobbyJoined>(*message) && swallowLobbyJoined_) {
        swallowLobbyJoined_ = false;
        return;
    }
    if (std::holds_alternative<RoomJoined>(*message) && entering_) {
        entering_ = false;
        roomRequest_.reset();
    }
    if (auto* failed = std::get_if<OperationFailed>(&*message)) {
        // The refusal may name EnterRoom, which the client never sent, or the client's own
        // request. EntryFailed reports both under the client's request.
        if (entering_ && roomRequest_ && (failed->request == MsgType::EnterRoom || failed->request == *roomRequest_)) {
            EntryFailed(failed->code, failed->message);
            return;
        }
        if (roomRequest_ && failed->request == *roomRequest_) roomRequest_.reset();
    }
    const bool leftRoom = std::holds_alternative<RoomLeft>(*message) && onRoomServer_;
    // The session moves first: what the client does about it waits for the lobby.
    if (leftRoom) BackToLobby();
    // RoomLeft is delivered even if the way back to the lobby could not be started and the session
    // has just ended.
    client_.Receive(std::move(*message));
}

void OnlineSession::FollowRedirect(const Redirect& m) {
    // An empty host stands for the lobby's: with port 7001 the target is the lobby's host at 7001.
    ServerAddress to{"", m.host.empty() && lobbyReached_ ? lobbyReached_->host : m.host, m.port};
    engine::Log("Network: the lobby sends us to " + Where(&to));
    ticket_ = m.ticket;
    // Set before Relink, so that whatever the client sends from now on is held for the room
    // server.
    move_ = Move::ToRoomServer;
    connectDeadline_ = Clock::now() + connectTimeout_;
    if (!Relink({to})) EntryFailed(ErrorCode::RoomNotFound, "its room server cannot be reached");
}

void OnlineSession::BackToLobby() {
    entering_ = false;
    move_ = Move::ToLobby;
    connectDeadline_ = Clock::now() + connectTimeout_;
    if (!Relink(lobbies_)) End(DisconnectCause::ExceptionOnConnect);
}

void OnlineSession::EntryFailed(ErrorCode code, const std::string& why) {
    const MsgType request = roomRequest_.value_or(MsgType::JoinRandomRoom);
    // Cleared before the client hears of the failure: if it answers with a new room request, Send
    // records that one and nothing here wipes it. BackToLobby has by then set move_, so the new
    // request is held until the lobby is reached.
    roomRequest_.reset();
    BackToLobby();
    if (!ended_) client_.Receive(OperationFailed{request, code, why});
}

bool OnlineSession::Relink(const std::vector<ServerAddress>& servers) {
    // Only one link can be saying goodbye; an earlier one still at it is closed early.
    if (leaving_) leaving_->Close();
    leaving_ = std::move(link_);
    if (leaving_) {
        leaving_->Disconnect();
        leavingUntil_ = Clock::now() + kDisconnectGrace;
    }
    link_ = std::make_unique<EnetTransport>();
    std::string error;
    if (!link_->Connect(servers, error)) {
        engine::LogError("Network: cannot connect: " + error);
        return false;
    }
    return true;
}

void OnlineSession::Arrived() {
    move_ = Move::None;
    while (!held_.empty()) {
        // SendNow skips the Moving check and keeps the order; a message it cannot send is still
        // removed.
        SendNow(held_.front());
        held_.pop_front();
    }
    link_->Flush();
}

void OnlineSession::OnDisconnected(std::uint32_t data) {
    if (serverReason_) {
        End(CauseOf(*serverReason_));
        return;
    }
    // The server's reason rides on its disconnection too; it wins over one of our own
    // that crossed it (the server went away first).
    if (data != 0 && data <= static_cast<std::uint32_t>(DisconnectReason::ServerShutdown)) {
        // Only numbers from 1 up to ServerShutdown's are cast; zero or anything larger falls
        // through to the checks below.
        End(CauseOf(static_cast<DisconnectReason>(data)));
        return;
    }
    if (disconnectRequested_) {
        End(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    if (move_ == Move::ToRoomServer) {
        EntryFailed(ErrorCode::RoomNotFound, "its room server did not answer");
        return;
    }
    // welcomed_ stays true across moves, so losing the link on the way back to the lobby counts as
    // a timeout, not as a failed first connection.
    End(welcomed_ ? DisconnectCause::ClientTimeout : DisconnectCause::ExceptionOnConnect);
}

void OnlineSession::Disconnect() {
    if (ended_ || disconnectRequested_) return;
    disconnectRequested_ = true;
    // Without a connected link, or in the middle of a move, there is no goodbye to wait for, so
    // the session ends at once.
    if (!link_ || !link_->IsConnected() || Moving()) {
        End(DisconnectCause::DisconnectByClientLogic);
        return;
    }
    link_->Disconnect();
    disconnectDeadline_ = Clock::now() + kDisconnectGrace;
}

void OnlineSession::SendPing() {
    std::uint32_t token = nextPingToken_++;
    // At most eight stay in flight, about 16 seconds' worth at one every 2000 ms; a pong for an
    // older one is ignored.
    pingsInFlight_.emplace_back(token, Clock::now());
    while (pingsInFlight_.size() > 8) pingsInFlight_.pop_front();
    SendNow(Ping{token});
    link_->Flush();  // the round trip should not include our own send tick
    nextPing_ = Clock::now() + kPingInterval;
}

int OnlineSession::PingMs() const {
    // After a move this is still the value measured on the previous server until a new pong
    // arrives.
    if (pingMs_) return *pingMs_;
    return link_ ? static_cast<int>(link_->RoundTripMs()) : 0;
}

}  // namespace net
