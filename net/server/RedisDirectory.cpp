/*
 * Turns directory calls into argument lists for one Redis script and carries them over two
 * connections. Calls from room servers update a mirror in memory, then append a step to a queue
 * that the publisher thread drains in batches; ticket key, placement and room lookups use the
 * lobby connection and block their caller. On a timer the same thread renews leases, fetches the
 * counts and uses the mirror to announce again whatever Redis has lost. mutex_ guards the state
 * shared with that thread and is not held across network calls. Where both locks are needed,
 * lobbyMutex_ is taken before mutex_.
 */
#include "net/server/RedisDirectory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "net/server/AddressPrefix.h"
#include "net/server/DirectoryScript.h"
#include "net/server/Room.h"

namespace net::server {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Bounds connecting as well as each wait on a reply, so it is also how long a lobby call can hang
// on a silent Redis per wait.
constexpr std::chrono::milliseconds kTimeout{1000};

const char* StepName(MsgType request) {
    switch (request) {
        case MsgType::CreateRoom: return "create";
        case MsgType::JoinRoom: return "join";
        case MsgType::JoinOrCreateRoom: return "joinOrCreate";
        default: return "random";
    }
}

// Redis answers EVALSHA with an error starting with NOSCRIPT when it has no script under that
// hash; other errors are not cured by loading it.
bool LostScript(const RedisReply& r) { return !r.Ok() && r.text.rfind("NOSCRIPT", 0) == 0; }

// Runs the steps; a Redis that lost the directory's script (restarted, flushed) is
// given it again and they run once more.
std::vector<RedisReply> RunSteps(RedisLink& link, const std::vector<std::vector<std::string>>& steps) {
    // One lost script makes the whole list run twice, so whatever goes in beside script steps must
    // bear repeating, as Renew's SET with NX does. The hash is computed from the script's text, so
    // the steps built with the old sha_ still fit after the load.
    auto replies = link.RunAll(steps);
    if (std::any_of(replies.begin(), replies.end(), LostScript)) {
        link.Run({"SCRIPT", "LOAD", std::string(kDirectoryScript)});
        replies = link.RunAll(steps);
    }
    return replies;
}

// Pads to 16 digits, so that two halves joined are 32 characters and TicketKey can cut them at 16:
// 0x2a becomes 000000000000002a. The buffer has one more place for the terminating zero.
std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

RedisDirectory::RedisDirectory(const Options& options)
    : options_(options), lobbyLink_(options.host, options.port, kTimeout) {}

std::unique_ptr<RedisDirectory> RedisDirectory::Connect(const Options& options, std::string* error) {
    std::unique_ptr<RedisDirectory> d(new RedisDirectory(options));
    if (!d->lobbyLink_.Open(error)) return nullptr;
    RedisReply loaded = d->lobbyLink_.Run({"SCRIPT", "LOAD", std::string(kDirectoryScript)});
    if (loaded.kind != RedisReply::Kind::Text) {
        if (error) *error = "Redis at " + d->lobbyLink_.Where() + " refused the directory's script: " + loaded.text;
        return nullptr;
    }
    // Set before the publisher starts and not changed afterwards, which is why Step may read it
    // from several threads without a lock.
    d->sha_ = loaded.text;
    // The thread keeps a plain pointer: the object stays at its heap address when the unique_ptr
    // is handed on, and the destructor joins the thread before the members go.
    d->publisher_ = std::thread([p = d.get()] { p->Publish(); });
    return d;
}

RedisDirectory::~RedisDirectory() {
    // Gives queued steps, such as a last unregister, a bounded time to go out before the thread is
    // told to stop. Publish also empties the queue before it heeds stop_.
    Sync();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (publisher_.joinable()) publisher_.join();
}

// Builds the EVALSHA call; the "0" tells Redis that no key names follow, so everything after it
// reaches the script as plain arguments. Step({"has", "r1"}) with the prefix "sauria:" gives
// EVALSHA, the hash, 0, has, sauria:, r1. The list must hold at least the step's name, as the
// first element is read unchecked.
std::vector<std::string> RedisDirectory::Step(std::initializer_list<std::string> args) const {
    std::vector<std::string> step{"EVALSHA", sha_, "0"};
    auto it = args.begin();
    step.push_back(*it++);  // the step's name, then the prefix, then its arguments
    step.push_back(options_.prefix);
    for (; it != args.end(); ++it) step.push_back(*it);
    return step;
}

// The caller must hold lobbyMutex_, since the link has no lock of its own, and must not hold
// mutex_, which Complain takes.
RedisReply RedisDirectory::RunNow(const std::vector<std::string>& step) {
    RedisReply r = std::move(RunSteps(lobbyLink_, {step}).front());
    if (!r.Ok()) Complain(r.text);
    return r;
}

// Logs only the first failure of an outage; Renew clears the flag once a whole renewal has gone
// through.
void RedisDirectory::Complain(const std::string& what) {
    std::lock_guard lock(mutex_);
    if (complained_) return;
    complained_ = true;
    engine::LogError("server: the room directory does not answer (" + what + ")");
}

std::optional<SipKey> RedisDirectory::TicketKey(std::string* error) {
    std::lock_guard lock(lobbyMutex_);
    const std::string key = options_.prefix + "secret";
    const SipKey fresh = RandomSipKey();
    // NX writes only when the key is absent, so of several processes starting together one sets
    // the key and the rest leave it alone. The GET after it then gives all of them the winner's
    // value, which is why the fresh key is not returned directly.
    lobbyLink_.Run({"SET", key, Hex(fresh[0]) + Hex(fresh[1]), "NX"});
    RedisReply got = lobbyLink_.Run({"GET", key});
    if (got.kind != RedisReply::Kind::Text || got.text.size() != 32) {
        if (error) *error = "no ticket key in Redis (" + got.text + ")";
        return std::nullopt;
    }
    try {
        const SipKey shared{std::stoull(got.text.substr(0, 16), nullptr, 16),
                            std::stoull(got.text.substr(16), nullptr, 16)};
        std::lock_guard state(mutex_);
        // Kept as text for Renew, which offers it to Redis again with every renewal.
        secret_ = got.text;
        return shared;
    } catch (const std::exception&) {
        if (error) *error = "the ticket key in Redis does not read";
        return std::nullopt;
    }
}

// ---- room servers: queued ------------------------------------------------------------

std::vector<std::string> RedisDirectory::RegisterStep(const Mirror& m) const {
    return Step({"register", m.entry.id, m.entry.host, std::to_string(m.entry.port), std::to_string(m.entry.maxRooms),
                 std::to_string(options_.leaseMs), m.draining ? "1" : "0"});
}

std::vector<std::string> RedisDirectory::ChangedStep(const std::string& server, const RoomEntry& room,
                                                     std::uint64_t claim) const {
    Json e = {{"name", room.name},
              {"app", room.appId},
              {"ver", room.appVersion},
              {"creator", room.creatorHost},
              {"net", PrefixOf(room.creatorHost)},
              {"max", room.maxPlayers},
              {"players", room.players},
              {"open", room.isOpen},
              {"visible", room.isVisible}};
    // A claim of 0 means there is none and goes out as an empty argument; claim 42 goes out as
    // "42". Renew passes 0 when it announces rooms again.
    return Step({"changed", server, e.dump(), claim == 0 ? std::string() : std::to_string(claim)});
}

// Takes mutex_ itself, so callers must have left their own locked block first; the mutex is not
// recursive. Steps go out in the order they were queued.
void RedisDirectory::Queue(std::vector<std::string> step) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(step));
        ++queued_;
    }
    wake_.notify_one();
}

// Replaces any mirror entry with the same id, and the rooms remembered under it are forgotten with
// it.
void RedisDirectory::Register(const RoomServerEntry& server) {
    Mirror m;
    m.entry = server;
    // Built before the entry is moved into the mirror, as m is empty of use afterwards.
    auto step = RegisterStep(m);
    {
        std::lock_guard lock(mutex_);
        mirror_[server.id] = std::move(m);
    }
    Queue(std::move(step));
}

void RedisDirectory::SetDraining(const std::string& server, bool draining) {
    {
        std::lock_guard lock(mutex_);
        // The flag is remembered so that a server announced again after a lapsed lease is still
        // draining.
        if (auto it = mirror_.find(server); it != mirror_.end()) it->second.draining = draining;
    }
    Queue(Step({"drain", server, draining ? "1" : "0"}));
}

void RedisDirectory::Unregister(const std::string& server) {
    {
        std::lock_guard lock(mutex_);
        mirror_.erase(server);
    }
    Queue(Step({"unregister", server}));
}

// The mirror changes before the step is queued: if the step meets a lapsed lease, the renewal that
// follows already finds the new state. For a server that is not registered the mirror stays as it
// is, but the step is still sent.
void RedisDirectory::RoomChanged(const std::string& server, const RoomEntry& room, std::uint64_t claim) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = mirror_.find(server); it != mirror_.end()) it->second.rooms[room.name] = room;
    }
    Queue(ChangedStep(server, room, claim));
}

void RedisDirectory::RoomGone(const std::string& server, const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = mirror_.find(server); it != mirror_.end()) it->second.rooms.erase(name);
    }
    Queue(Step({"gone", server, name}));
}

void RedisDirectory::ClaimRefused(const std::string& server, const std::string& name, std::uint64_t claim) {
    Queue(Step({"refused", server, name, std::to_string(claim)}));
}

void RedisDirectory::SetLobbyPlayers(const std::string& lobby, std::int32_t players) {
    {
        std::lock_guard lock(mutex_);
        // Renew sends this number again with each renewal, which keeps the lobby's entry from
        // running out after leaseMs.
        lobbies_[lobby] = players;
    }
    Queue(Step({"lobby", lobby, std::to_string(players), std::to_string(options_.leaseMs)}));
}

// Waits for two things: the steps queued up to now have been tried, and a renewal has finished
// since the call. Steps queued later are not waited for. It gives up after five seconds, and
// returning does not mean that Redis accepted the steps, since failed ones count as sent too.
void RedisDirectory::Sync() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    const std::uint64_t renewals = renewals_;
    renewNow_ = true;
    wake_.notify_one();
    synced_.wait_for(lock, std::chrono::seconds(5), [&] { return (sent_ >= target && renewals_ > renewals) || stop_; });
}

// Answers from memory with what the last readable renewal brought, so it costs no round trip but
// may lag by a renewal interval or an outage.
DirectoryCounts RedisDirectory::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

void RedisDirectory::Publish() {
    RedisLink link(options_.host, options_.port, kTimeout);
    // Three renewals fit into one lease, so a single late one does not lose it: 3000 ms gives one
    // every 1000 ms. The floor of 50 ms keeps a tiny lease from making the thread spin.
    const auto renewEvery = std::chrono::milliseconds(std::max<std::int64_t>(50, options_.leaseMs / 3));
    Clock::time_point nextRenew = Clock::now();
    for (;;) {
        std::vector<std::vector<std::string>> batch;
        {
            std::unique_lock lock(mutex_);
            // Wakes for a step, a Sync, a stop, or simply because the renewal is due; in that last
            // case the batch is empty and only the renewal below runs.
            wake_.wait_until(lock, nextRenew, [&] { return stop_ || renewNow_ || !queue_.empty(); });
            if (stop_ && queue_.empty()) break;
            if (renewNow_) nextRenew = Clock::now();
            renewNow_ = false;
            // The queue is moved out under the lock and sent without it, so callers of Queue do
            // not wait for the network.
            batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_.clear();
        }
        if (!batch.empty()) {
            const auto replies = RunSteps(link, batch);
            bool resync = false;
            for (const auto& r : replies) {
                if (!r.Ok()) Complain(r.text);
                // A room server's lease had lapsed: it is announced again below.
                resync = resync || !r.Ok() || (r.kind == RedisReply::Kind::Integer && r.integer == 0);
            }
            // Makes the renewal follow in this same pass instead of up to a third of a lease
            // later.
            if (resync) nextRenew = Clock::now();
            std::lock_guard lock(mutex_);
            sent_ += batch.size();
            synced_.notify_all();
        }
        if (Clock::now() >= nextRenew) {
            Renew(link);
            nextRenew = Clock::now() + renewEvery;
            std::lock_guard lock(mutex_);
            ++renewals_;
            synced_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    // Releases a Sync that is still waiting when the thread ends.
    sent_ = queued_;
    synced_.notify_all();
}

void RedisDirectory::Renew(RedisLink& link) {
    std::vector<std::string> servers;
    std::vector<std::vector<std::string>> steps;
    {
        std::lock_guard lock(mutex_);
        // The renew steps come first and in the order of servers, so that replies[i] below belongs
        // to servers[i]; anything added to the list has to go after them.
        for (const auto& [id, m] : mirror_) {
            servers.push_back(id);
            steps.push_back(Step({"renew", id, std::to_string(options_.leaseMs)}));
        }
        for (const auto& [id, n] : lobbies_)
            steps.push_back(Step({"lobby", id, std::to_string(n), std::to_string(options_.leaseMs)}));
        // A Redis that lost it gets the key back, so that processes that start later
        // sign as the running ones do.
        if (!secret_.empty()) steps.push_back({"SET", options_.prefix + "secret", secret_, "NX"});
    }
    // Must stay the last step, because its answer is read from replies.back().
    steps.push_back(Step({"counts"}));
    const auto replies = RunSteps(link, steps);
    bool ok = true;
    for (const auto& r : replies) ok = ok && r.Ok();
    // Servers whose lease was gone are announced again with all their rooms.
    std::vector<std::vector<std::string>> again;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < servers.size() && i < replies.size(); ++i) {
            // Only an integer 0 says that the lease is gone. An error says nothing about it, so
            // nothing is announced again until Redis answers.
            if (replies[i].kind != RedisReply::Kind::Integer || replies[i].integer != 0) continue;
            auto m = mirror_.find(servers[i]);
            // The lock was released during the round trip, so the server may have been
            // unregistered meanwhile and must not be brought back.
            if (m == mirror_.end()) continue;
            // The server goes before its rooms, as they live under its lease.
            again.push_back(RegisterStep(m->second));
            for (const auto& [name, room] : m->second.rooms) again.push_back(ChangedStep(m->first, room, 0));
        }
        const RedisReply& counts = replies.back();
        if (counts.kind == RedisReply::Kind::Array && counts.items.size() == 3) {
            counts_.rooms = static_cast<std::int32_t>(counts.items[0].integer);
            counts_.playersInRooms = static_cast<std::int32_t>(counts.items[1].integer);
            counts_.playersInLobbies = static_cast<std::int32_t>(counts.items[2].integer);
        }
        if (ok && complained_) {
            complained_ = false;
            engine::Log("server: the room directory answers again");
        }
    }
    // Called after the locked block has ended, since Complain takes mutex_ itself.
    if (!ok) Complain(replies.back().text);
    if (!again.empty()) {
        engine::LogWarning("server: announcing " + std::to_string(again.size()) + " directory entries again");
        link.RunAll(again);
    }
}

// ---- lobbies: at once ----------------------------------------------------------------

Placement RedisDirectory::Place(const PlaceRequest& request, std::int64_t) {
    Json req = {{"request", StepName(request.request)},
                {"name", request.roomName},
                {"app", request.appId},
                {"ver", request.appVersion},
                {"creator", request.creatorHost},
                {"net", PrefixOf(request.creatorHost)},
                {"max", CappedPlayers(request.options.maxPlayers)},
                {"open", request.options.isOpen},
                {"visible", request.options.isVisible},
                {"createIfNone", request.createIfNone},
                {"expected", request.expectedMaxPlayers},
                {"maxRooms", request.maxRooms},
                {"maxPerAddress", request.maxRoomsPerAddress},
                {"maxPerPrefix", request.maxRoomsPerPrefix}};
    RedisReply r;
    {
        // Held through the whole round trip, so placements, lookups and key requests of this
        // process take turns on the one connection.
        std::lock_guard lock(lobbyMutex_);
        r = RunNow(Step({"place", req.dump(), std::to_string(options_.claimMs)}));
    }
    Placement p;
    if (r.kind != RedisReply::Kind::Text) {
        p.error = ErrorCode::ServerFull;
        p.detail = "the room directory does not answer";
        return p;
    }
    // With exceptions switched off, broken text yields a discarded value, which the next check
    // turns into a refusal.
    const Json j = Json::parse(r.text, nullptr, false);
    if (j.is_discarded() || !j.contains("error")) {
        p.error = ErrorCode::ServerFull;
        p.detail = "the room directory's answer does not read";
        return p;
    }
    p.error = static_cast<ErrorCode>(j.value("error", 2));
    p.detail = j.value("detail", std::string());
    // A refusal carries just the error and its detail; the server, name and claim are filled in
    // only for a placement that succeeded.
    if (p.error != ErrorCode::None) return p;
    const Json& s = j.at("server");
    p.server.id = s.value("id", std::string());
    p.server.host = s.value("host", std::string());
    p.server.port = static_cast<std::uint16_t>(s.value("port", 0));
    p.server.maxRooms = s.value("maxRooms", std::size_t{0});
    p.create = j.value("create", false);
    p.madeSoon = j.value("soon", false);
    p.roomName = j.value("name", std::string());
    p.options = request.options;
    p.claim = std::stoull(j.value("claim", std::string("0")));
    return p;
}

bool RedisDirectory::HasRoom(const std::string& name, std::int64_t) {
    std::lock_guard lock(lobbyMutex_);
    RedisReply r = RunNow(Step({"has", name}));
    // Unknown counts as there: a quota is better kept than lost.
    return r.kind != RedisReply::Kind::Integer || r.integer != 0;
}

}  // namespace net::server
