// One client repeating refused requests cannot fill the server's log.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/net/LayoutHarness.h"

namespace {

using namespace net;

TEST(ServerLogBudgetTest, RepeatedRefusalsAreCountedAndSummedUpPerConnection) {
    engine::LogCapture log;
    server::ServerSettings settings;
    settings.limits.traffic.messagesPerSecond = 0;  // all at once, without the rate's cut
    test::LayoutHarness h(settings);
    const auto& limits = h.Settings().limits.log;
    server::PeerId a = h.Connect("A");
    server::PeerId b = h.Connect("B");
    log.Clear();
    for (int i = 0; i < 1000; ++i) h.Send(a, JoinRoom{"nowhere"});
    EXPECT_EQ(h.All<OperationFailed>(a).size(), 1000u) << "every refusal is still answered";
    EXPECT_EQ(log.Count("refused"), limits.linesPerConnection - 1) << "its hello took one line";

    // Another connection's lines are its own.
    h.Send(b, JoinRoom{"nowhere"});
    EXPECT_EQ(log.Count("peer " + std::to_string(b) + " JoinRoom refused"), 1);

    h.Tick(limits.windowMs);
    EXPECT_TRUE(log.Contains("peer " + std::to_string(a) + ": " + std::to_string(1000 - limits.linesPerConnection + 1) +
                             " more lines about it not logged"));
    log.Clear();
    h.Send(a, JoinRoom{"nowhere"});
    EXPECT_EQ(log.Count("refused"), 1) << "a new window logs again";

    // Lines held back when the connection goes are summed up too.
    for (int i = 0; i < 100; ++i) h.Send(a, JoinRoom{"nowhere"});
    h.Disconnect(a);
    EXPECT_TRUE(log.Contains("peer " + std::to_string(a) + ": " + std::to_string(100 - limits.linesPerConnection + 1) +
                             " more lines"));
}

}  // namespace
