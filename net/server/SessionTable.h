#pragma once
// The connections of one server (the lobby or a room server): who each one is, its
// Hello, its rate, its bad messages, its log budget and its timeouts, and dropping it.
// The server that owns the table handles what the connections ask for; the table
// tells it first when it drops one (to take it out of its room).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Log.h"
#include "net/codec/Protocol.h"
#include "net/server/AddressBook.h"
#include "net/server/ClientSession.h"
#include "net/server/Outbox.h"
#include "net/server/ServerSettings.h"

namespace net::server {

class SessionTable {
public:
    using DropHook = std::function<void(ClientSession&, DisconnectReason)>;

    // addresses counts this server's connections together with the process's others.
    SessionTable(const ServerSettings& settings, Outbox& out, AddressBook& addresses, DropHook onDrop);
    ~SessionTable();
    SessionTable(const SessionTable&) = delete;
    SessionTable& operator=(const SessionTable&) = delete;

    // A new connection; dropped at once past the per-address bound.
    void Open(PeerId peer, std::string_view address, std::int64_t nowMs);
    // The transport closed it; the owner has taken it out of its room. Nothing when unknown.
    void Close(PeerId peer, std::int64_t nowMs);
    ClientSession* Find(PeerId peer);
    const ClientSession* Find(PeerId peer) const;

    // One packet: the sender's rate, the size, the decoding, the direction and the
    // Hello first. The message when the owner is to handle it; else it was dealt with
    // (dropped, logged, refused) here.
    std::optional<Message> Read(ClientSession& s, std::span<const std::uint8_t> bytes, std::int64_t nowMs);
    // Checks a Hello and welcomes the connection (the owner answers it); false when it
    // was refused.
    bool Greet(ClientSession& s, const Hello& m);

    // What s's message made the server send to others (out's sends from firstSend on)
    // comes off s's rate beyond the one message and its bytes charged on arrival.
    void ChargeFanOut(ClientSession& s, std::size_t messageBytes, const Outbox& out, std::size_t firstSend);
    // How long this pass's datagrams may have waited unread (their senders' rates are
    // credited for it).
    void SetLate(std::int64_t lateMs) { lateMs_ = lateMs; }

    void Fail(ClientSession& s, MsgType request, ErrorCode code, std::string_view detail = {});
    // A log line caused by this connection, within its budget.
    void Note(ClientSession& s, engine::LogLevel level, const std::string& line);
    void BadMessage(ClientSession& s, std::string_view reason);
    // Tells s why (unless it was told already) and drops it.
    void Drop(ClientSession& s, DisconnectReason reason, bool tell = true);
    // Hello timeouts, idle timeouts (nothing but pings, in a room or outside) and the
    // connections' log summaries.
    void Tick(std::int64_t nowMs);
    // Every connection is told the server goes, all of them before any is dropped.
    void DropAll(DisconnectReason reason);

    std::int32_t Welcomed() const { return welcomed_; }
    // Messages refused so far, their senders over their rate.
    std::uint64_t Refused() const { return refused_; }
    std::size_t Size() const { return sessions_.size(); }
    std::int64_t Now() const { return now_; }
    const ServerSettings& Settings() const { return settings_; }
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (auto& [peer, s] : sessions_) fn(s);
    }

private:
    bool WithinRate(ClientSession& s, std::size_t bytes);
    void FlushLogSummary(ClientSession& s, bool force);

    const ServerSettings& settings_;
    Outbox& out_;
    AddressBook& addresses_;
    DropHook onDrop_;
    std::unordered_map<PeerId, ClientSession> sessions_;
    std::int64_t now_ = 0;
    std::int64_t lateMs_ = 0;
    std::int32_t welcomed_ = 0;
    std::uint64_t refused_ = 0;
};

// "10.0.0.1:50123" -> "10.0.0.1": the quotas are per IP address.
std::string HostOf(std::string_view address);
std::string PeerText(const ClientSession& s);

}  // namespace net::server
