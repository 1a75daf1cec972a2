// Client-given names: what may be relayed to other players and how it is logged.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "net/Protocol.h"
#include "net/server/ClientText.h"
#include "net/server/RoomServer.h"

namespace {

using namespace net;
using namespace net::server;

TEST(ClientTextTest, CleanTextIsValidUtf8WithoutControls) {
    // text goes in, clean is the expected verdict of IsCleanText, and cleaned is what CleanText
    // must return.
    struct Case {
        std::string text;
        bool clean;
        std::string cleaned;
    };
    const Case cases[] = {
        {"Rex", true, "Rex"},
        {"T-Rex \xC3\xA9 \xE6\x81\x90\xE7\xAB\x9C \xF0\x9F\xA6\x96", true, "T-Rex \xC3\xA9 \xE6\x81\x90\xE7\xAB\x9C \xF0\x9F\xA6\x96"},
        {"", true, ""},
        {"a\nb", false, "a?b"},
        {"\x1B[31mred", false, "?[31mred"},
        {"del\x7F", false, "del?"},
        {"c1\xC2\x85", false, "c1?"},               // NEL, a C1 control
        {"bidi\xE2\x80\xAE", false, "bidi?"},       // right-to-left override
        {"cut\xC3", false, "cut?"},                 // truncated sequence
        {"over\xC0\xAF", false, "over??"},          // overlong '/'
        {"sur\xED\xA0\x80", false, "sur???"},       // a surrogate
        {"\xFF\xFE", false, "??"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCleanText(c.text), c.clean) << ForLog(c.text);
        EXPECT_EQ(CleanText(c.text), c.cleaned) << ForLog(c.text);
        // Whatever went in, the output of CleanText must pass the check itself.
        EXPECT_TRUE(IsCleanText(CleanText(c.text)));
    }
}

TEST(ClientTextTest, ForLogKeepsEverythingOnOneReadableLine) {
    EXPECT_EQ(ForLog("Rex"), "'Rex'");
    EXPECT_EQ(ForLog("\xC3\xA9"), "'\xC3\xA9'");
    // A control byte becomes \x and two uppercase hex digits, so the text can't start a log line
    // of its own.
    EXPECT_EQ(ForLog("a\nserver: forged"), "'a\\x0Aserver: forged'");
    EXPECT_EQ(ForLog("\x1B[2J"), "'\\x1B[2J'");
    // Quote and backslash are escaped too; otherwise a quote in the text would look like the
    // closing one.
    EXPECT_EQ(ForLog("it's \\"), "'it\\'s \\\\'");
    // The byte C3 is kept above, where A9 completes it, but escaped here, where it stands alone.
    EXPECT_EQ(ForLog("\xC3"), "'\\xC3'");
}

// The server relays cleaned nicknames, refuses unclean room names and logs every
// client-given text escaped.
TEST(ClientTextTest, ServerCleansNicknamesRefusesRoomNamesAndEscapesItsLog) {
    engine::LogCapture log;
    RoomServer server;
    std::vector<Message> toA, toB;
    // Sorts what the server has queued by receiver: peer 1 into toA, the other into toB.
    auto collect = [&] {
        for (const auto& s : server.Out().Sends()) {
            auto m = Decode(*s.bytes);
            ASSERT_TRUE(m);
            (s.peer == 1 ? toA : toB).push_back(*m);
        }
        // Without this, the next collect would add the same messages again.
        server.Out().Clear();
    };
    auto send = [&](PeerId peer, const Message& m) {
        auto bytes = Encode(m);
        // Replies are collected right after each packet, so toA.back() below is the latest answer
        // to peer 1.
        server.OnPacket(peer, ChannelFor(m), bytes, 0);
        collect();
    };
    server.OnConnect(1, "test", 0);
    server.OnConnect(2, "test", 0);
    // Version and nickname each hold a newline that would start a forged log line if written as
    // is.
    send(1, Hello{kProtocolVersion, "app", "1.0\nserver: forged", "A\nserver: room 'x' removed"});
    send(2, Hello{kProtocolVersion, "app", "1.0\nserver: forged", "B"});
    send(1, CreateRoom{"bad\x1B[31m", {}});
    ASSERT_FALSE(toA.empty());
    auto* failed = std::get_if<OperationFailed>(&toA.back());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->code, ErrorCode::BadRequest);
    // The refused request must leave no room behind.
    EXPECT_EQ(server.Rooms().RoomCount(), 0u);

    send(2, CreateRoom{"R", {}});
    send(1, SetNickname{"x"});  // outside a room: kept
    send(1, Hello{});           // refused, logged
    send(1, JoinRoom{"R"});
    send(1, SetNickname{"N\r\nserver: peer 2 hello"});
    bool relayed = false;
    for (const auto& m : toB)
        if (auto* n = std::get_if<PlayerNicknameChanged>(&m)) {
            relayed = true;
            EXPECT_EQ(n->nickname, "N??server: peer 2 hello");
        }
    EXPECT_TRUE(relayed);
    // LogCapture splits nothing away here: a raw newline or the ESC byte from the refused room
    // name would show up inside a captured line.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1B'), std::string::npos) << line;
    }
    // The log shows the nickname as peer 1 sent it, escaped as \x0A, and not the cleaned form with
    // '?'.
    EXPECT_TRUE(log.Contains("'A\\x0Aserver: room \\'x\\' removed'"));
}

}  // namespace
