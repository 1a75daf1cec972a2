// One client repeating refused requests cannot fill the server's log, nor can thousands
// of clients coming and going; each line says when it was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "net/server/ServerLog.h"
#include "tests/net/server/LayoutHarness.h"

namespace {

using namespace net;

// Drives the two log budgets, one per connection and one for the whole server, and checks that
// lines held back turn into a count instead of vanishing. The first test sends refused requests
// through a LayoutHarness and reads what LogCapture caught. The second feeds a ServerLog directly,
// with a sink and a clock of its own. In both, a Tick that reaches the end of the window brings
// the summary and opens the next window.
TEST(ServerLogBudgetTest, RepeatedRefusalsAreCountedAndSummedUpPerConnection) {
    engine::LogCapture log;
    server::ServerSettings settings;
    settings.limits.traffic.messagesPerSecond = 0;  // all at once, without the rate's cut
    test::LayoutHarness h(settings);
    const auto& limits = h.Settings().limits.log;
    server::PeerId a = h.Connect("A");
    server::PeerId b = h.Connect("B");
    // Clear empties only the capture: the line A's hello took still counts against its budget,
    // hence the minus one below.
    log.Clear();
    for (int i = 0; i < 1000; ++i) h.Send(a, JoinRoom{"nowhere"});
    EXPECT_EQ(h.All<OperationFailed>(a).size(), 1000u) << "every refusal is still answered";
    EXPECT_EQ(log.Count("refused"), limits.linesPerConnection - 1) << "its hello took one line";

    // Another connection's lines are its own.
    h.Send(b, JoinRoom{"nowhere"});
    EXPECT_EQ(log.Count("peer " + std::to_string(b) + " JoinRoom refused"), 1);

    // With a limit of 20, 19 refusals are logged and 1000 - 20 + 1 = 981 are held back.
    h.Tick(limits.windowMs);
    EXPECT_TRUE(log.Contains("peer " + std::to_string(a) + ": " + std::to_string(1000 - limits.linesPerConnection + 1) +
                             " more lines about it not logged"));
    log.Clear();
    h.Send(a, JoinRoom{"nowhere"});
    EXPECT_EQ(log.Count("refused"), 1) << "a new window logs again";

    // Lines held back when the connection goes are summed up too.
    for (int i = 0; i < 100; ++i) h.Send(a, JoinRoom{"nowhere"});
    // The refusal sent after Clear opened this window, so of the next 100 only limit - 1 fit. With
    // a limit of 20 that leaves 81 for the summary, written without waiting for a Tick.
    h.Disconnect(a);
    EXPECT_TRUE(log.Contains("peer " + std::to_string(a) + ": " + std::to_string(100 - limits.linesPerConnection + 1) +
                             " more lines"));
}

TEST(ServerLogTest, EachLineHasItsTimeAndTheWholeServerItsBudget) {
    EXPECT_EQ(server::ServerLog::Timestamp(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(server::ServerLog::Timestamp(1767225600123), "2026-01-01T00:00:00.123Z");

    std::vector<std::string> written;
    // Both lambdas refer to these locals, so they are declared before log and outlive it; changing
    // now moves the log's clock.
    std::int64_t now = 1767225600000;
    server::ServerLog log(
        5, 1000, [&](engine::LogLevel, std::string_view line) { written.emplace_back(line); }, [&] { return now; });
    log.Install();
    for (int i = 0; i < 12; ++i) {
        if (i % 4 == 3)
            engine::LogWarning("server: line " + std::to_string(i));
        else
            engine::Log("server: line " + std::to_string(i));
    }
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[0], "2026-01-01T00:00:00.000Z server: line 0");
    EXPECT_EQ(written[3], "2026-01-01T00:00:00.000Z warning: server: line 3");
    now += 999;
    log.Tick();
    EXPECT_EQ(written.size(), 5u) << "the window is not over";
    now += 1;
    log.Tick();
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[5], "2026-01-01T00:00:01.000Z warning: server: 7 log lines not written in the last 1 s "
                          "(over 5 a window; 2 warnings, 0 errors)");
    engine::LogError("server: a new window");
    EXPECT_EQ(written.back(), "2026-01-01T00:00:01.000Z error: server: a new window");
    log.Uninstall();
    engine::Log("after");
    EXPECT_EQ(written.size(), 7u) << "no longer the sink";
}

}  // namespace
