// Client-given names: what may be relayed to other players and how it is logged.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "net/codec/Protocol.h"
#include "net/server/ClientText.h"
#include "tests/net/server/LayoutHarness.h"

namespace {

using namespace net;
using namespace net::server;

// Each row is checked three ways: the verdict, the cleaned text, and that the cleaned text is
// itself accepted, so cleaning never needs a second pass on these inputs.
TEST(ClientTextTest, CleanTextIsValidUtf8WithoutControls) {
    struct Case {
        std::string text;
        bool clean;
        std::string cleaned;
    };
    const Case cases[] = {
        {"Rex", true, "Rex"},
        {"T-Rex \xC3\xA9 \xE6\x81\x90\xE7\xAB\x9C \xF0\x9F\xA6\x96", true,
         "T-Rex \xC3\xA9 \xE6\x81\x90\xE7\xAB\x9C \xF0\x9F\xA6\x96"},
        {"", true, ""},
        {"a\nb", false, "a?b"},
        {"\x1B[31mred", false, "?[31mred"},
        {"del\x7F", false, "del?"},
        {"c1\xC2\x85", false, "c1?"},          // NEL, a C1 control
        {"bidi\xE2\x80\xAE", false, "bidi?"},  // right-to-left override
        {"cut\xC3", false, "cut?"},            // truncated sequence
        {"over\xC0\xAF", false, "over??"},     // overlong '/'
        {"sur\xED\xA0\x80", false, "sur???"},  // a surrogate
        {"\xFF\xFE", false, "??"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCleanText(c.text), c.clean) << ForLog(c.text);
        EXPECT_EQ(CleanText(c.text), c.cleaned) << ForLog(c.text);
        EXPECT_TRUE(IsCleanText(CleanText(c.text)));
    }
}

TEST(ClientTextTest, ForLogKeepsEverythingOnOneReadableLine) {
    EXPECT_EQ(ForLog("Rex"), "'Rex'");
    // Well-formed non-ASCII text stays readable; the same lead byte alone, in the last check, is
    // written as an escape.
    EXPECT_EQ(ForLog("\xC3\xA9"), "'\xC3\xA9'");
    EXPECT_EQ(ForLog("a\nserver: forged"), "'a\\x0Aserver: forged'");
    EXPECT_EQ(ForLog("\x1B[2J"), "'\\x1B[2J'");
    // Quotes and backslashes are escaped too, so a client can neither close the quoted text early
    // nor type something that reads like an escape the logger wrote.
    EXPECT_EQ(ForLog("it's \\"), "'it\\'s \\\\'");
    EXPECT_EQ(ForLog("\xC3"), "'\\xC3'");
}

// The server relays cleaned nicknames, refuses unclean room names and logs every
// client-given text escaped.
TEST(ClientTextTest, ServerCleansNicknamesRefusesRoomNamesAndEscapesItsLog) {
    // Declared before the harness, so it is there for the first line logged and is destroyed after
    // it.
    engine::LogCapture log;
    test::LayoutHarness h;
    PeerId a = h.Open("10.0.0.1"), b = h.Open("10.0.0.2");
    h.Send(a, Hello{kProtocolVersion, "app", "1.0\nserver: forged", "A\nserver: room 'x' removed"});
    h.Send(b, Hello{kProtocolVersion, "app", "1.0\nserver: forged", "B"});
    h.Send(a, CreateRoom{"bad\x1B[31m", {}});
    EXPECT_EQ(h.LastError(a), ErrorCode::BadRequest);
    EXPECT_EQ(h.directory.Counts().rooms, 0);

    h.Send(b, CreateRoom{"R", {}});
    h.Send(a, SetNickname{"x"});  // outside a room: kept
    h.Send(a, Hello{});           // refused, logged
    h.Send(a, JoinRoom{"R"});
    h.Send(a, SetNickname{"N\r\nserver: peer 2 hello"});
    auto relayed = h.All<PlayerNicknameChanged>(b);
    // The change to "x" came before a joined, so b hears one change only. The assertion also
    // guards the index below.
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].nickname, "N??server: peer 2 hello");
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1B'), std::string::npos) << line;
    }
    // Shows that the nickname was logged in escaped form, not just left out, which the loop above
    // could not tell apart.
    EXPECT_TRUE(log.Contains("'A\\x0Aserver: room \\'x\\' removed'"));
}

}  // namespace
