// The client refuses a packet over the cap before it is sent, instead of letting ENet
// drop it on the way and stall the reliable channel.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/core/Log.h"
#include "net/client/EnetTransport.h"
#include "net/server/RoomService.h"

namespace {

using namespace net;

TEST(ClientPacketCapTest, PacketsOverTheCapAreRefusedWithAClearError) {
    engine::LogCapture log;
    server::ServiceSettings settings;
    settings.port = 0;
    server::RoomService service(settings);
    ASSERT_TRUE(service.Start());
    EnetTransport transport;
    std::string error;
    ASSERT_TRUE(transport.Connect({ServerAddress{"test", "127.0.0.1", service.Port()}}, error)) << error;
    std::vector<std::uint8_t> pongs;
    auto pump = [&](const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until && !done()) {
            service.RunOnce(1);
            std::vector<EnetTransport::Event> events;
            transport.Poll(events);
            for (auto& e : events)
                if (e.kind == EnetTransport::Event::Kind::Received && !e.bytes.empty()) pongs.push_back(e.bytes[0]);
        }
        return done();
    };
    ASSERT_TRUE(pump([&] { return transport.IsConnected(); }));

    EXPECT_FALSE(transport.Queue(std::vector<std::uint8_t>(kMaxPacketSize + 1, 0), Channel::Reliable, true));
    EXPECT_TRUE(log.Contains("a packet of " + std::to_string(kMaxPacketSize + 1) + " bytes is over the " +
                             std::to_string(kMaxPacketSize) + "-byte cap and was not sent"));
    // The channel is not stalled: what follows still arrives.
    EXPECT_TRUE(transport.Queue(Encode(Ping{7}), Channel::Reliable, true));
    transport.Flush();
    EXPECT_TRUE(pump([&] { return !pongs.empty(); }));
    EXPECT_EQ(pongs.front(), static_cast<std::uint8_t>(MsgType::Pong));
    transport.Close();
    service.Stop(0);
}

}  // namespace
