// sauria-server: the room service for online fights.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "net/server/RoomService.h"

namespace {

const char* kHelp =
    "usage: sauria-server [options]\n"
    "  --bind ADDRESS   address to listen on (default 127.0.0.1)\n"
    "  --port N         UDP port (default 5055; 0 picks a free one)\n"
    "  --region NAME    region name reported to clients (default \"local\")\n"
    "  --help           this text\n";

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested.store(true); }

bool ParsePort(std::string_view text, std::uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    net::server::ServiceSettings settings;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--bind") {
            const char* v = value();
            if (!v || !*v) return std::fprintf(stderr, "error: --bind needs an address\n%s", kHelp), 2;
            settings.bindAddress = v;
        } else if (arg == "--port") {
            const char* v = value();
            if (!v || !ParsePort(v, settings.port))
                return std::fprintf(stderr, "error: --port needs a number from 0 to 65535\n%s", kHelp), 2;
        } else if (arg == "--region") {
            const char* v = value();
            if (!v || !*v || std::string_view(v).size() > net::kMaxNameLength)
                return std::fprintf(stderr, "error: --region needs a name\n%s", kHelp), 2;
            settings.server.region = v;
        } else {
            std::fprintf(stderr, "error: unknown option '%s'\n%s", argv[i], kHelp);
            return 2;
        }
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    net::server::RoomService service(settings);
    if (!service.Start()) return 1;
    service.Run(stopRequested);
    return 0;
}
