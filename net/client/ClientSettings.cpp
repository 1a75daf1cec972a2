/*
 * Reads the client's settings from environment variables and parses the server list. The list is
 * taken whole or not at all: one bad entry makes ParseServers return nullopt, and the default
 * servers then stay. A variable that is unset or empty leaves its default too.
 */
#include "net/client/ClientSettings.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"

namespace net {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<ServerAddress> ParseOne(std::string_view entry) {
    ServerAddress out;
    entry = Trim(entry);
    if (auto eq = entry.find('='); eq != std::string_view::npos) {
        out.region = std::string(Trim(entry.substr(0, eq)));
        entry = Trim(entry.substr(eq + 1));
        if (out.region.empty()) return std::nullopt;
    }
    // The last colon splits host from port, so "::1:5000" gives host "::1" and port 5000. An empty
    // host is refused.
    auto colon = entry.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = entry.substr(0, colon);
    std::string_view port = entry.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must fill the whole port text: "80x" stops at the x and is refused, as are an
    // empty port, 0 and 65536.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) return std::nullopt;
    out.host = std::string(host);
    out.port = static_cast<std::uint16_t>(value);
    return out;
}

}  // namespace

std::optional<std::vector<ServerAddress>> ClientSettings::ParseServers(std::string_view text) {
    std::vector<ServerAddress> out;
    if (Trim(text).empty()) return std::nullopt;
    for (;;) {
        auto comma = text.find(',');
        // Without a comma, substr takes all that is left. A trailing comma, as in "a:1,", leaves
        // an empty last entry, which fails the list.
        auto parsed = ParseOne(text.substr(0, comma));
        if (!parsed) return std::nullopt;
        out.push_back(std::move(*parsed));
        if (comma == std::string_view::npos) return out;
        text.remove_prefix(comma + 1);
    }
}

ClientSettings ClientSettings::FromEnvironment() {
    ClientSettings s;
    if (const char* servers = std::getenv("SAURIA_SERVER"); servers && *servers) {
        if (auto parsed = ParseServers(servers))
            s.servers = std::move(*parsed);
        else
            engine::LogError(std::string("SAURIA_SERVER: cannot read \"") + servers +
                             "\" (want host:port[,region=host:port...]); keeping the default server");
    }
    if (const char* id = std::getenv("SAURIA_APP_ID"); id && *id) s.appId = id;
    return s;
}

}  // namespace net
