// sauria-server: the room service for online fights. Every bound that keeps one
// client from starving the others is a flag here (net/server/Limits.h; README).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/Log.h"
#include "net/server/RedisDirectory.h"
#include "net/server/ServerLog.h"
#include "net/server/ServiceStats.h"
#include "net/server/ThreadedRoomService.h"

namespace {

// SIGTERM or SIGINT: the first drains, the second stops at once.
std::atomic<int> signals{0};

// Does no more than count, as a handler may interrupt any code: an add to a lock-free atomic is
// allowed there, logging or locking is not. The loop in main reads the count every 50 ms and does
// the draining and stopping on its own thread.
void OnSignal(int) { signals.fetch_add(1); }

// An option with its default shown in --help and its value range-checked.
template <class T>
CLI::Option* Bound(CLI::App& app, const std::string& name, T& value, const std::string& help, T min, T max) {
    // capture_default_str reads value at this moment, so value must hold its default before the
    // call, and it must live until parsing is done. T is deduced from value, min and max together:
    // callers whose value is not an int name T, because literals such as 0 and 65535 are ints and
    // the deduction would conflict.
    return app.add_option(name, value, help)->check(CLI::Range(min, max))->capture_default_str();
}

}  // namespace

// Parses the options into settings, settles the role and name, joins the directory if one is
// given, installs the log and the signal handlers, starts the service, then loops until a signal
// ends it. Returns 2 for bad options, 1 when the directory or the service cannot be started, and 0
// after a stop or --help.
int main(int argc, char** argv) {
    net::server::ServiceSettings settings;
    auto& server = settings.server;
    auto& limits = server.limits;

    std::string directory, role = "both", metricsFile;
    std::int64_t leaseMs = 3000;
    int drainSeconds = 180, statsSeconds = 10;

    CLI::App app{"sauria-server: the room service for online fights: a lobby that places each room on the "
                 "least-loaded room server, and the room servers.\n"
                 "Alone it runs the lobby and --threads room servers; with --directory several processes on "
                 "several hosts share the rooms.\n"
                 "A bound of 0 switches its check off (load tests from one address).",
                 "sauria-server"};
    app.get_formatter()->column_width(44);
    app.add_option("--bind", settings.bindAddress, "address to listen on")->capture_default_str();
    Bound<std::uint16_t>(app, "--port", settings.port, "UDP port (0 picks a free one)", 0, 65535);
    // CLI11 takes an empty string from a check as acceptance and any other text as the error.
    app.add_option("--region", server.region, "region name reported to clients")
        ->capture_default_str()
        ->check([](const std::string& v) {
            return v.empty() || v.size() > net::kMaxNameLength ? std::string("needs a name of 1 to 128 bytes")
                                                               : std::string();
        });
    // One room server per core, up to eight: a busy room server must not hold up the others.
    settings.roomServers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    // The default is set before this call so that --help shows the machine's own number.
    // hardware_concurrency may return 0 when it cannot tell, which the clamp turns into 1; 32
    // cores give 8, though the flag itself takes up to 16.
    Bound(app, "--threads", settings.roomServers,
          "room servers, each on a thread and a port of its own (the lobby has one more); default: the "
          "machine's cores, at most 8",
          1, 16);
    Bound<std::uint16_t>(app, "--room-port", settings.roomPort,
                         "the first room server's UDP port, the others follow it (0: --port + 1, or free "
                         "ports with --port 0)",
                         0, 65535);
    Bound<std::size_t>(app, "--max-peers", settings.maxPeers, "connection slots of the lobby and of each room server",
                       1, 4095);

    // A group is a CLI::App too, which is why Bound can take it; app.parse still fills in its
    // options.
    auto* d = app.add_option_group("Several processes");
    d->add_option("--directory", directory,
                  "the room directory shared with other sauria-server processes: redis://HOST:PORT "
                  "(none: this process keeps its own)")
        ->check([](const std::string& v) {
            return net::server::ParseRedisUrl(v) ? std::string() : std::string("wants redis://HOST:PORT");
        });
    d->add_option("--role", role, "what this process runs: both (a lobby and room servers), lobby or room")
        ->check(CLI::IsMember({"both", "lobby", "room"}))
        ->capture_default_str();
    d->add_option("--public-address", settings.publicHost,
                  "the host clients reach this process's room servers at (default: the --bind address; "
                  "alone, the host they reached the lobby at)");
    d->add_option("--name", settings.name, "this process's name in the directory (default: host name and process id)");
    Bound<std::int64_t>(*d, "--lease-ms", leaseMs,
                        "a room server not heard of for this long leaves the directory with its rooms", 300, 60000);
    Bound<std::uint32_t>(app, "--batch-us", settings.batchUs,
                         "under dense traffic a server thread waits this long (microseconds) between "
                         "passes so that one pass serves many datagrams; 0 = answer at once",
                         0, 20000);

    auto* o = app.add_option_group("Operation");
    Bound(*o, "--drain-seconds", drainSeconds,
          "on SIGTERM: no new rooms or players; players waiting for an opponent are told; fights play on "
          "this long at most, then everyone is told (a second SIGTERM: at once)",
          0, 3600);
    Bound(*o, "--stats-seconds", statsSeconds,
          "a stats line every so many seconds: rooms, players, messages and bytes a second, drops, relay p50 and p99 "
          "(0: none)",
          0, 3600);
    o->add_option("--metrics-file", metricsFile,
                  "the same figures in the Prometheus text format, rewritten whole at each stats line (every "
                  "10 s without --stats-seconds)");

    auto* c = app.add_option_group("Connections");
    Bound<std::size_t>(*c, "--max-connections-per-address", limits.connections.maxPerAddress,
                       "connections (established and half-open) from one IP address", 0, 65535);
    Bound<std::size_t>(*c, "--max-connections-per-prefix", limits.connections.maxPerPrefix,
                       "connections (established and half-open) from one /24 (IPv4) or /56 (IPv6)", 0, 65535);
    // The least value tells whether a bound can be switched off: the minimum of 1 here refuses 0,
    // while the per-address and per-prefix bounds beside it take 0.
    Bound<std::size_t>(*c, "--max-half-open", limits.connections.maxHalfOpen,
                       "unfinished connection requests (with a valid cookie) per server, all addresses", 1, 4095);
    Bound<std::size_t>(*c, "--max-half-open-per-address", limits.connections.maxHalfOpenPerAddress,
                       "unfinished connection requests from one IP address", 0, 4095);
    Bound<std::size_t>(*c, "--max-half-open-per-prefix", limits.connections.maxHalfOpenPerPrefix,
                       "unfinished connection requests from one prefix", 0, 4095);
    Bound<std::size_t>(*c, "--newcomer-share", limits.connections.newcomerSharePercent,
                       "percent of each server's slots (and half-open pool) kept for newcomers", 0, 100);
    // Works with --newcomer-share: at 4, a prefix that holds 3 connections still counts as a
    // newcomer and one that holds 4 does not.
    Bound<std::size_t>(*c, "--newcomer-connections", limits.connections.newcomerConnections,
                       "a newcomer: a connection from a prefix that holds fewer than this", 1, 4095);
    Bound<std::int64_t>(*c, "--half-open-timeout-ms", limits.connections.halfOpenTimeoutMs,
                        "an unfinished connection request gives its slot back after this", 100, 60000);
    Bound<std::int64_t>(*c, "--hello-timeout-ms", server.helloTimeoutMs,
                        "a connection that sends no Hello is dropped after this", 0, 600000);
    Bound<std::int64_t>(*c, "--idle-timeout-ms", limits.traffic.idleTimeoutMs,
                        "a connection in no room that sends nothing but pings is dropped after this", 0, 3600000);
    Bound<std::int64_t>(*c, "--room-idle-timeout-ms", limits.traffic.roomIdleTimeoutMs,
                        "a connection in a room that sends nothing but pings is dropped after this", 0, 3600000);
    Bound<std::size_t>(*c, "--max-outgoing-bytes", limits.connections.maxOutgoingBytes,
                       "bytes waiting to go to one connection before it is cut", 0, std::size_t{1} << 30);
    // The shift starts from a std::size_t because 1 << 40 does not fit an int; the ceiling is 1
    // TiB for all connections, against 1 GiB for one.
    Bound<std::size_t>(*c, "--max-outgoing-bytes-total", limits.connections.maxOutgoingBytesTotal,
                       "bytes waiting to go to all connections together; past it the largest queues are cut first", 0,
                       std::size_t{1} << 40);

    auto* t = app.add_option_group("Traffic");
    Bound<std::uint32_t>(*t, "--messages-per-second", limits.traffic.messagesPerSecond,
                         "messages one connection may send per second (twice that in a burst)", 0, 1000000);
    Bound<std::uint32_t>(*t, "--bytes-per-second", limits.traffic.bytesPerSecond,
                         "bytes one connection may send per second (twice that in a burst)", 0, 1u << 30);
    Bound<std::int64_t>(*t, "--flood-cut-ms", limits.traffic.floodCutMs, "a connection over its rate this long is cut",
                        0, 600000);
    Bound(*t, "--max-bad-messages", server.maxBadMessages, "malformed messages before a connection is cut", 0, 1000000);

    auto* r = app.add_option_group("Rooms");
    Bound<std::size_t>(*r, "--max-rooms", limits.rooms.maxRooms, "rooms, empty ones included", 1, 1000000);
    // The ceiling is a constant of net and not a number written here, so the flag follows it when
    // it changes.
    Bound<std::size_t>(*r, "--max-players-per-room", limits.rooms.maxPlayersPerRoom,
                       "players of one room, whatever its creator asks (the game's rooms are for two)", 1,
                       net::kMaxPlayersInRoom);
    Bound<std::size_t>(*r, "--max-rooms-per-connection", limits.rooms.maxRoomsPerConnection,
                       "existing rooms one connection created", 0, 1000000);
    Bound<std::size_t>(*r, "--max-rooms-per-address", limits.rooms.maxRoomsPerAddress,
                       "existing rooms the connections of one IP address created", 0, 1000000);
    Bound<std::size_t>(*r, "--max-rooms-per-prefix", limits.rooms.maxRoomsPerPrefix,
                       "existing rooms the connections of one /24 (IPv4) or /56 (IPv6) created", 0, 1000000);
    Bound<std::size_t>(*r, "--max-objects-per-room", limits.rooms.maxObjectsPerRoom,
                       "network-spawned objects cached in one room", 1, 100000);
    Bound<std::size_t>(*r, "--max-room-cache-bytes", limits.rooms.maxRoomCacheBytes,
                       "encoded bytes of one room's cached objects", 1024, std::size_t{1} << 30);
    Bound<std::size_t>(*r, "--max-objects-per-player", limits.rooms.maxObjectsPerPlayer,
                       "cached objects one player spawned in its room", 1, 100000);
    // Each cache bound is range-checked on its own and not against the others, so whoever changes
    // this total has to keep the room, address and prefix bounds in proportion.
    Bound<std::size_t>(*r, "--max-cache-bytes", limits.rooms.maxCacheBytes,
                       "encoded bytes of all rooms' cached objects", 1024, std::size_t{1} << 40);
    Bound<std::size_t>(*r, "--max-cache-bytes-per-address", limits.rooms.maxCacheBytesPerAddress,
                       "encoded bytes of the cached objects the players of one IP address spawned", 0,
                       std::size_t{1} << 40);
    Bound<std::size_t>(*r, "--max-cache-bytes-per-prefix", limits.rooms.maxCacheBytesPerPrefix,
                       "the same for one /24 (IPv4) or /56 (IPv6)", 0, std::size_t{1} << 40);
    Bound<std::int32_t>(*r, "--max-empty-room-ttl-ms", limits.rooms.maxEmptyRoomTtlMs,
                        "the longest an empty room stays joinable, whatever its creator asks", 0, 300000);

    auto* s = app.add_option_group("Network spawns");
    Bound<std::size_t>(*s, "--max-player-spawns", limits.spawns.maxPlayers, "live \"Player\" objects per player", 0,
                       1000);
    Bound<std::size_t>(*s, "--max-ai-spawns", limits.spawns.maxAiPlayers, "live \"PlayerVariantAI\" objects per player",
                       0, 1000);
    Bound<std::size_t>(*s, "--max-projectiles", limits.spawns.maxProjectiles, "live \"Projectile\" objects per player",
                       0, 100000);

    auto* l = app.add_option_group("Log");
    // Two budgets over the same window: this one for a single connection, the next for the whole
    // server. The next one and the window also set up the ServerLog built below.
    Bound(*l, "--log-lines-per-connection", limits.log.linesPerConnection,
          "log lines one connection may cause per window (0 = no limit)", 0, 1000000);
    Bound(*l, "--log-lines", limits.log.linesPerWindow,
          "log lines the whole server writes per window; the rest are counted in one line (0 = no limit)", 0,
          100000000);
    Bound<std::int64_t>(*l, "--log-window-ms", limits.log.windowMs, "the window of these limits", 100, 3600000);

    try {
        app.parse(argc, argv);
        // Tested inside the try so that this error takes the same way out as a bad option: the
        // message on stderr and status 2.
        if (role != "both" && directory.empty())
            throw CLI::ValidationError("--role", "a lone " + role + " needs --directory to find the others");
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is a ParseError, so it is caught first. app.exit prints the help and returns
        // 0; for other errors it would return CLI11's own code, so the next handler prints by hand
        // and returns 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "sauria-server: %s\nRun with --help for the list of options.\n", e.what());
        return 2;
    }
    // "both" and "lobby" give a lobby. A lone lobby has no room servers whatever --threads says,
    // and a lone room process keeps the number from --threads.
    settings.lobby = role != "room";
    if (role == "lobby") settings.roomServers = 0;
    if (settings.name.empty()) {
        char host[256] = {};
        // The length passed is one short of the zeroed buffer, so its last byte stays 0 and ends
        // the string even when the host name is cut. The process id keeps two processes on one
        // host apart.
        gethostname(host, sizeof host - 1);
        settings.name = std::string(host) + "-" + std::to_string(getpid());
    }

    // Declared before the service: its room servers leave the directory as they stop.
    std::unique_ptr<net::server::RedisDirectory> shared;
    if (!directory.empty()) {
        // With other processes, clients must be told an address that reaches this one.
        if (settings.publicHost.empty() && settings.roomServers > 0) {
            if (settings.bindAddress == "0.0.0.0") {
                std::fprintf(stderr, "sauria-server: --bind 0.0.0.0 with --directory needs --public-address\n");
                return 2;
            }
            settings.publicHost = settings.bindAddress;
        }
        // Dereferenced without a test: the check on --directory has already parsed this same text
        // with success.
        const auto at = *net::server::ParseRedisUrl(directory);
        net::server::RedisDirectory::Options options;
        options.host = at.host;
        options.port = at.port;
        options.leaseMs = leaseMs;
        std::string why;
        shared = net::server::RedisDirectory::Connect(options, &why);
        // The one test below covers both failures: without a connection shared is null and key is
        // empty, and a TicketKey that fails leaves key empty too. Both calls report their reason
        // through why.
        auto key = shared ? shared->TicketKey(&why) : std::nullopt;
        if (!key) {
            std::fprintf(stderr, "sauria-server: %s\n", why.c_str());
            return 1;
        }
        settings.directory = shared.get();
        settings.ticketKey = *key;
    }

    // Every line with its time, and no more of them than the budget (journald keeps them).
    net::server::ServerLog log(limits.log.linesPerWindow, limits.log.windowMs);
    // Installed before the service is built so that the lines of its start already go through the
    // log; log also outlives the service, as locals are destroyed in reverse order.
    log.Install();

    struct sigaction action {};
    // No flags are set, so the handler stays in place after the first signal and can count the
    // second. A signal that arrives while the service is starting is counted too, and the loop
    // acts on it in its first pass.
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    net::server::ThreadedRoomService service(settings);
    if (!service.Start()) return 1;
    using Clock = std::chrono::steady_clock;
    net::server::ServiceStats stats(service);
    const auto every = std::chrono::seconds(statsSeconds > 0 ? statsSeconds : 10);
    auto nextStats = Clock::now() + every;
    std::optional<Clock::time_point> drainUntil;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log.Tick();
        const auto now = Clock::now();
        // The empty drainUntil lets this run once, at the first signal. With --drain-seconds 0 the
        // deadline is now, so Drain is not called and the test below ends the loop in this same
        // pass.
        if (signals.load() > 0 && !drainUntil) {
            drainUntil = now + std::chrono::seconds(drainSeconds);
            if (drainSeconds > 0) {
                engine::Log("server: draining: fights play on for " + std::to_string(drainSeconds) +
                            " s at most (SIGTERM again: stop at once)");
                service.Drain();
            }
        }
        // Ends at whichever comes first: the deadline, a second signal or a drained service.
        // SIGINT and SIGTERM count alike, and two signals within one pause start the drain and end
        // the loop in a single pass.
        if (drainUntil && (now >= *drainUntil || signals.load() > 1 || service.Drained())) break;
        if (now >= nextStats && (statsSeconds > 0 || !metricsFile.empty())) {
            // Counted from now and not from the previous due time, so a late pass does not bring a
            // row of catch-up lines.
            nextStats = now + every;
            const auto sample = stats.Take();
            if (statsSeconds > 0) engine::Log(net::server::ServiceStats::Line(sample));
            if (!metricsFile.empty() &&
                !net::server::ServiceStats::WriteAtomically(metricsFile, net::server::ServiceStats::Prometheus(sample)))
                engine::LogWarning("server: cannot write " + metricsFile);
        }
    }
    // Stops the service before any local is destroyed, while the log and the shared directory are
    // still there for its room servers.
    service.Stop();
    return 0;
}
