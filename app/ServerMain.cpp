// sauria-server: the room service for online fights.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/CliChecks.h"
#include "net/server/ThreadedRoomService.h"

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested.store(true); }

}  // namespace

int main(int argc, char** argv) {
    net::server::ServiceSettings settings;
    unsigned threads = 1;
    unsigned port = settings.port;
    CLI::App cli("sauria-server: the room service for online fights.", "sauria-server");
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.set_help_flag("-h,--help", "this text");
    cli.add_option("--bind", settings.bindAddress, "address to listen on (default 127.0.0.1)")
        ->type_name("ADDRESS")
        ->check(app::TextUpTo(255));
    cli.add_option("--port", port, "UDP port (default 5055; 0 picks a free one)")
        ->type_name("N")
        ->check(app::Count(0, 65535));
    cli.add_option("--region", settings.server.region, "region name reported to clients (default \"local\")")
        ->type_name("NAME")
        ->check(app::TextUpTo(net::kMaxNameLength));
    cli.add_option("--threads", threads, "network threads sharing the port (default 1; 1 to 16)")
        ->type_name("N")
        ->check(app::Count(1, 16));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "sauria-server: %s\nRun with --help for the list of options.\n", e.what());
        return 2;
    }
    settings.port = static_cast<std::uint16_t>(port);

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
