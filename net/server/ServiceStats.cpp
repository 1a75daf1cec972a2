/*
 * Turns the running totals that the server threads keep into figures for one interval and prints
 * them as a log line or as Prometheus text. Take() copies each thread's counters, subtracts the
 * previous sample's and divides by the time between the two. The constructor takes the first
 * sample, so the first call from outside already has a baseline. The last sample is kept without a
 * lock, so calls to Take() must not overlap. Line() and Prometheus() work from a finished sample
 * alone, so both can print the same one.
 */
#include "net/server/ServiceStats.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "net/server/ThreadedRoomService.h"

namespace net::server {
namespace {

// The upper end of histogram bucket i, in microseconds (bucket 0: under 1).
double BucketTopUs(std::size_t i) { return i == 0 ? 1.0 : static_cast<double>(std::uint64_t{1} << i); }

}  // namespace

// Walks the buckets until the running count reaches the wanted rank. With 98 messages in bucket 3
// and 2 in bucket 10, p50 has rank 50 and gives 0.008 ms; p99 has rank 99, which bucket 3 does not
// reach, and gives 1.024 ms. The result is thus an upper bound, up to twice the real time. An
// empty histogram gives 0.
double RelayQuantileMs(const std::array<std::uint64_t, ServerTraffic::kBuckets>& counts, double q) {
    std::uint64_t total = 0;
    for (auto n : counts) total += n;
    if (total == 0) return 0;
    // Ranks count from 1, so q = 0 asks for the first message and q = 1 for the last.
    const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(total - 1)) + 1;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        seen += counts[i];
        if (seen >= rank) return BucketTopUs(i) / 1000.0;
    }
    return BucketTopUs(counts.size() - 1) / 1000.0;
}

namespace {

// From 10000 on the number is shortened: 9999 prints as "9999 msg/s", 12345 as "12.3k msg/s".
std::string Rate(double perS, const char* unit) {
    char text[64];
    if (perS >= 10000)
        std::snprintf(text, sizeof text, "%.1fk %s", perS / 1000, unit);
    else
        std::snprintf(text, sizeof text, "%.0f %s", perS, unit);
    return text;
}

}  // namespace

// Adds up the last column of the matching rows, which is the kernel's drop count for that socket.
// It is a total since the socket was opened, so a rate needs two readings.
long long SocketDrops(const std::vector<std::uint16_t>& ports) {
    std::ifstream in("/proc/net/udp");
    if (!in) return -1;
    std::string line;
    std::getline(in, line);  // header
    long long drops = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, field, last;
        fields >> slot >> local;
        const auto colon = local.find(':');
        if (colon == std::string::npos) continue;
        // The table writes address and port in hex: a local field ending in ":13BF" is port 5055.
        const auto port = static_cast<std::uint16_t>(std::stoul(local.substr(colon + 1), nullptr, 16));
        if (std::find(ports.begin(), ports.end(), port) == ports.end()) continue;
        while (fields >> field) last = field;
        drops += std::atoll(last.c_str());
    }
    return drops;
}

// The ports are read once, so the hosts must be bound by now. They have to be filled in before
// Take(), which looks up the drops by port.
ServiceStats::ServiceStats(const ThreadedRoomService& service) : service_(service) {
    for (const auto& s : service.Layout().Servers()) ports_.push_back(s.host->Port());
    last_ = Take();
}

ServiceStats::Sample ServiceStats::Take() {
    Sample s;
    const auto now = std::chrono::steady_clock::now();
    // A default lastAt_ marks the very first call: the interval is then 0 and the rates stay 0,
    // instead of being spread over the clock's whole past.
    s.seconds =
        lastAt_ == std::chrono::steady_clock::time_point{} ? 0 : std::chrono::duration<double>(now - lastAt_).count();
    lastAt_ = now;
    std::array<std::uint64_t, ServerTraffic::kBuckets> relay{};
    std::uint64_t refused = 0, lastRefused = 0;
    double in = 0, out = 0, bytesIn = 0, bytesOut = 0;
    for (const auto& t : service_.Threads()) {
        const ServerTraffic& f = t->Traffic();
        Server v;
        v.name = t->Name();
        // The thread goes on counting during these loads. Each value is whole, but together they
        // are no snapshot: a message may show in one counter and not yet in the next.
        v.rooms = f.rooms.load();
        v.playersInRooms = f.playersInRooms.load();
        v.playersInLobby = f.playersInLobby.load();
        v.messagesIn = f.messagesIn.load();
        v.bytesIn = f.bytesIn.load();
        v.messagesOut = f.messagesOut.load();
        v.bytesOut = f.bytesOut.load();
        v.refused = f.refused.load();
        for (std::size_t i = 0; i < v.relayUs.size(); ++i) v.relayUs[i] = f.relayUs[i].load();
        v.relaySumUs = f.relaySumUs.load();
        s.rooms += v.rooms;
        s.playersInRooms += v.playersInRooms;
        s.playersInLobby += v.playersInLobby;
        // The same server in the last sample, if there was one.
        const Server* before = nullptr;
        // Servers are matched by name, so names must be unique in the process. One without an
        // earlier sample counts from zero.
        for (const auto& b : last_.servers)
            if (b.name == v.name) before = &b;
        in += static_cast<double>(v.messagesIn - (before ? before->messagesIn : 0));
        out += static_cast<double>(v.messagesOut - (before ? before->messagesOut : 0));
        bytesIn += static_cast<double>(v.bytesIn - (before ? before->bytesIn : 0));
        bytesOut += static_cast<double>(v.bytesOut - (before ? before->bytesOut : 0));
        refused += v.refused;
        lastRefused += before ? before->refused : 0;
        // Only the growth since the last sample goes into the merged histogram, so the quantiles
        // describe this interval and not the whole run.
        for (std::size_t i = 0; i < relay.size(); ++i) relay[i] += v.relayUs[i] - (before ? before->relayUs[i] : 0);
        s.servers.push_back(std::move(v));
    }
    s.socketDrops = SocketDrops(ports_);
    if (s.seconds > 0) {
        s.messagesInPerS = in / s.seconds;
        s.messagesOutPerS = out / s.seconds;
        s.bytesInPerS = bytesIn / s.seconds;
        s.bytesOutPerS = bytesOut / s.seconds;
        // The totals are compared only if both readings worked. Going from -1 to 500 therefore
        // counts as 0 new drops, not 501.
        const long long kernel = s.socketDrops >= 0 && last_.socketDrops >= 0 ? s.socketDrops - last_.socketDrops : 0;
        s.droppedPerS = static_cast<double>(refused - lastRefused + static_cast<std::uint64_t>(kernel)) / s.seconds;
    }
    s.relayP50Ms = RelayQuantileMs(relay, 0.50);
    s.relayP99Ms = RelayQuantileMs(relay, 0.99);
    // Moves the baseline for the next call. Two callers would cut each other's intervals short, so
    // one sample should serve all outputs.
    last_ = s;
    return s;
}

std::string ServiceStats::Line(const Sample& s) {
    char relay[96];
    std::snprintf(relay, sizeof relay, "relay p50 %.3f ms, p99 %.3f ms", s.relayP50Ms, s.relayP99Ms);
    // The byte rates are divided by 1024 first, so the "k" that Rate() may add stands for
    // thousands of KiB.
    return "stats: " + std::to_string(s.rooms) + " rooms, " + std::to_string(s.playersInRooms) + " players in rooms, " +
           std::to_string(s.playersInLobby) + " in the lobby; in " + Rate(s.messagesInPerS, "msg/s") + " " +
           Rate(s.bytesInPerS / 1024, "KiB/s") + ", out " + Rate(s.messagesOutPerS, "msg/s") + " " +
           Rate(s.bytesOutPerS / 1024, "KiB/s") + "; dropped " + Rate(s.droppedPerS, "msg/s") + "; " + relay;
}

// Exports totals rather than the rates in the sample, because Prometheus derives rates from
// counters itself and at its own interval.
std::string ServiceStats::Prometheus(const Sample& s) {
    std::ostringstream o;
    // The format wants HELP and TYPE once per metric, ahead of its samples, so each family() call
    // comes before the lines it describes.
    auto family = [&](const char* name, const char* type, const char* help) {
        o << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
    };
    auto each = [&](const char* name, auto value) {
        for (const auto& v : s.servers) o << name << "{server=\"" << v.name << "\"} " << value(v) << '\n';
    };
    family("sauria_rooms", "gauge", "Rooms on the server.");
    each("sauria_rooms", [](const Server& v) { return v.rooms; });
    family("sauria_players", "gauge", "Players on the server: in rooms, or in the lobby.");
    for (const auto& v : s.servers) {
        o << "sauria_players{server=\"" << v.name << "\",where=\"rooms\"} " << v.playersInRooms << '\n';
        o << "sauria_players{server=\"" << v.name << "\",where=\"lobby\"} " << v.playersInLobby << '\n';
    }
    family("sauria_messages_received_total", "counter", "Messages the server read.");
    each("sauria_messages_received_total", [](const Server& v) { return v.messagesIn; });
    family("sauria_messages_sent_total", "counter", "Messages the server sent (one per receiver).");
    each("sauria_messages_sent_total", [](const Server& v) { return v.messagesOut; });
    family("sauria_bytes_received_total", "counter", "Bytes of the messages the server read.");
    each("sauria_bytes_received_total", [](const Server& v) { return v.bytesIn; });
    family("sauria_bytes_sent_total", "counter", "Bytes of the messages the server sent.");
    each("sauria_bytes_sent_total", [](const Server& v) { return v.bytesOut; });
    family("sauria_messages_refused_total", "counter", "Messages dropped: their sender was over its rate.");
    each("sauria_messages_refused_total", [](const Server& v) { return v.refused; });
    family("sauria_socket_drops_total", "counter", "Datagrams the kernel dropped on the service's sockets.");
    // A counter cannot be negative, so an unknown value (-1) is written as 0.
    o << "sauria_socket_drops_total " << std::max(0LL, s.socketDrops) << '\n';
    family("sauria_relay_seconds", "histogram",
           "From the pass that read a message to the flush of what it caused, per message.");
    for (const auto& v : s.servers) {
        // Prometheus buckets are cumulative, while ours each hold their own share: counts of 2, 0,
        // 5 are written as 2, 2, 7.
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i < v.relayUs.size(); ++i) {
            cumulative += v.relayUs[i];
            char le[32];
            // Bounds are in seconds: bucket 3 ends at 8 us and is labelled "8e-06".
            std::snprintf(le, sizeof le, "%g", BucketTopUs(i) / 1e6);
            o << "sauria_relay_seconds_bucket{server=\"" << v.name << "\",le=\"" << le << "\"} " << cumulative << '\n';
        }
        o << "sauria_relay_seconds_bucket{server=\"" << v.name << "\",le=\"+Inf\"} " << cumulative << '\n';
        o << "sauria_relay_seconds_sum{server=\"" << v.name << "\"} " << static_cast<double>(v.relaySumUs) / 1e6
          << '\n';
        // The count comes from the same buckets as "+Inf", so the two agree even if the thread was
        // counting while the sample was taken.
        o << "sauria_relay_seconds_count{server=\"" << v.name << "\"} " << cumulative << '\n';
    }
    return o.str();
}

// The temporary file sits beside the target, so the rename stays within one file system and swaps
// the old text for the new in one step. On a failed write the old file is left as it was.
bool ServiceStats::WriteAtomically(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        // Flushed before the test, so that a full disk shows up here and not in the destructor,
        // where it would go unnoticed. The block then closes the file ahead of the rename.
        out.flush();
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace net::server
