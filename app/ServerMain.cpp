// sauria-server: the room service for online fights.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "net/server/ThreadedRoomService.h"

namespace {

const char* kHelp =
    "usage: sauria-server [options]\n"
    "  --bind ADDRESS   address to listen on (default 127.0.0.1)\n"
    "  --port N         UDP port (default 5055; 0 picks a free one)\n"
    "  --region NAME    region name reported to clients (default \"local\")\n"
    "  --threads N      network threads sharing the port (default 1; 1 to 16)\n"
    "  --help           this text\n";

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested.store(true); }

bool ParseNumber(std::string_view text, unsigned max, unsigned& out) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > max) return false;
    out = value;
    return true;
}

int Usage(const char* problem) {
    std::fprintf(stderr, "error: %s\n%s", problem, kHelp);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    net::server::ServiceSettings settings;
    unsigned threads = 1;
    // Every option but --help takes one value.
    for (int i = 1; i < argc; i += 2) {
        std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--bind") {
            if (!value || !*value) return Usage("--bind needs an address");
            settings.bindAddress = value;
        } else if (arg == "--port") {
            unsigned port;
            if (!value || !ParseNumber(value, 65535, port)) return Usage("--port needs a number from 0 to 65535");
            settings.port = static_cast<std::uint16_t>(port);
        } else if (arg == "--region") {
            if (!value || !*value || std::string_view(value).size() > net::kMaxNameLength)
                return Usage("--region needs a name");
            settings.server.region = value;
        } else if (arg == "--threads") {
            if (!value || !ParseNumber(value, 16, threads) || threads == 0)
                return Usage("--threads needs a number from 1 to 16");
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

    net::server::ThreadedRoomService service(settings, static_cast<int>(threads));
    if (!service.Start()) return 1;
    while (!stopRequested.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    service.Stop();
    return 0;
}
