// The lobby's tickets and what a room server makes of them: only the lobby's, for this
// server, in time, once, for the same application, let a player in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "net/server/RoomTicket.h"
#include "net/server/SipHash.h"
#include "tests/net/server/LayoutHarness.h"

namespace {

using namespace net;
using namespace net::server;

std::vector<std::uint8_t> Counting(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i);
    return v;
}

// The published test vectors: key 00..0f, messages 00, 00 01, ... of every length.
TEST(SipHashTest, MatchesThePublishedVectors) {
    const SipKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    EXPECT_EQ(SipHash24(key, {}), 0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(SipHash24(key, Counting(1)), 0x74f839c593dc67fdULL);
    EXPECT_EQ(SipHash24(key, Counting(7)), 0xab0200f58b01d137ULL);
    EXPECT_EQ(SipHash24(key, Counting(8)), 0x93f5f5799a932462ULL);
    EXPECT_EQ(SipHash24(key, Counting(15)), 0xa129ca6149be45e5ULL);
    EXPECT_NE(RandomSipKey(), RandomSipKey());
}

RoomTicket Sample() {
    RoomTicket t;
    t.request = MsgType::JoinRandomRoom;
    t.create = true;
    t.roomName = "Room of Rex #0.5";
    t.options.maxPlayers = 2;
    t.options.emptyRoomTtlMs = 1;
    t.appId = "app";
    t.appVersion = "1.0";
    t.creatorHost = "10.0.0.1";
    t.server = "host-a/room-2";
    t.claim = 0x1234567890abcdefULL;
    t.expiresAtMs = 1'700'000'015'000;
    return t;
}

TEST(RoomTicketTest, OpensAsSealedAndNotAfterAnyChange) {
    const SipKey key{1, 2};
    const std::string sealed = SealTicket(Sample(), key);
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(OpenTicket(sealed, key), Sample());
    std::string why;
    EXPECT_FALSE(OpenTicket(sealed, SipKey{1, 3}, &why)) << "another key";
    EXPECT_EQ(why, "a ticket with a bad signature");
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string bent = sealed;
        bent[i] = static_cast<char>(bent[i] ^ 0x01);
        EXPECT_FALSE(OpenTicket(bent, key)) << "byte " << i;
    }
    EXPECT_FALSE(OpenTicket(sealed.substr(0, sealed.size() - 1), key));
    EXPECT_FALSE(OpenTicket(sealed + "x", key));
    EXPECT_FALSE(OpenTicket("", key));
    RoomTicket tooLong = Sample();
    tooLong.roomName = std::string(kMaxRoomNameLength + 1, 'r');
    EXPECT_TRUE(SealTicket(tooLong, key).empty());
}

class RoomServerTicketTest : public ::testing::Test {
protected:
    // A ticket for room server `server`, as the lobby would sign it now.
    RoomTicket Ticket(const std::string& server = "room-1") {
        RoomTicket t;
        t.request = MsgType::CreateRoom;
        t.create = true;
        t.roomName = "R";
        t.options.maxPlayers = 2;
        t.appId = "app";
        t.appVersion = "1.0";
        t.creatorHost = "10.0.0.1";
        t.server = server;
        t.claim = ++claim;
        t.expiresAtMs = test::LayoutHarness::kWallEpochMs + h.now + kTicketLifetimeMs;
        return t;
    }
    // A connection straight to room server 0, welcomed there.
    test::LayoutHarness::ClientId OnRoomServer() {
        auto c = h.Open("10.0.0.9", 0);
        h.Send(c, Hello{kProtocolVersion, "app", "1.0", "direct"});
        return c;
    }

    engine::LogCapture log;
    test::LayoutHarness h{{}, 2};
    std::uint64_t claim = 1000;
};

TEST_F(RoomServerTicketTest, OnlyTheLobbysTicketsForThisServerInTimeOnceLetAPlayerIn) {
    auto c = OnRoomServer();
    // Rooms are not asked for here.
    h.Send(c, CreateRoom{"R", {}});
    EXPECT_EQ(h.LastError(c), ErrorCode::BadRequest);
    // A forged ticket: refused, and counted against the sender.
    h.Send(c, EnterRoom{"forged"});
    EXPECT_EQ(h.LastError(c), ErrorCode::BadRequest);
    EXPECT_EQ(h.SessionOf(c)->badMessages, 1);
    struct Case {
        const char* what;
        RoomTicket ticket;
        ErrorCode code;
    };
    RoomTicket expired = Ticket();
    expired.expiresAtMs = test::LayoutHarness::kWallEpochMs + h.now - 1;
    RoomTicket otherApp = Ticket();
    otherApp.appVersion = "0.9";
    RoomTicket missing = Ticket();
    missing.create = false;
    missing.request = MsgType::JoinRoom;
    missing.roomName = "nowhere";
    const Case cases[] = {
        {"for another server", Ticket("room-2"), ErrorCode::BadRequest},
        {"expired", expired, ErrorCode::BadRequest},
        {"for another version", otherApp, ErrorCode::VersionMismatch},
        {"a join into a room that is gone", missing, ErrorCode::RoomNotFound},
    };
    for (const auto& k : cases) {
        h.Send(c, EnterRoom{h.Seal(k.ticket)});
        EXPECT_EQ(h.LastError(c), k.code) << k.what;
        EXPECT_EQ(h.All<OperationFailed>(c).back().request, k.ticket.request) << "answered as what was asked";
        EXPECT_FALSE(h.SessionOf(c)->InRoom()) << k.what;
    }
    const RoomTicket good = Ticket();
    h.Send(c, EnterRoom{h.Seal(good)});
    ASSERT_EQ(h.All<RoomJoined>(c).size(), 1u);
    EXPECT_TRUE(h.All<RoomJoined>(c)[0].created);
    h.Send(c, LeaveRoom{});
    auto again = OnRoomServer();
    h.Send(again, EnterRoom{h.Seal(good)});
    EXPECT_EQ(h.LastError(again), ErrorCode::BadRequest) << "a ticket is good once";
    EXPECT_TRUE(log.Contains("the ticket was used before"));
    // A room server's connections are for rooms: one that has none goes.
    h.Tick(h.Settings().helloTimeoutMs - 1);
    EXPECT_FALSE(h.Dropped(again));
    h.Tick(1);
    EXPECT_TRUE(h.Dropped(again));
}

// Players and their rooms' makers travel on their own: a joiner may come first. It
// waits for the room, within bounds, and never for a room that will not come.
TEST_F(RoomServerTicketTest, AJoinerWhoComesBeforeTheMakerWaitsForTheRoom) {
    RoomOptions two;
    two.maxPlayers = 2;
    auto maker = h.Connect("M");
    h.KeepOnLobby(maker);
    h.Send(maker, CreateRoom{"R", two});
    ASSERT_EQ(h.All<Redirect>(maker).size(), 1u);
    auto joiner = h.Connect("J");
    h.Send(joiner, JoinRoom{"R"});
    EXPECT_TRUE(h.All<RoomJoined>(joiner).empty()) << "the room is not there yet";
    EXPECT_TRUE(h.All<OperationFailed>(joiner).empty()) << "nor refused";
    h.Tick(RoomServer::kMakerWaitMs - 1000);
    EXPECT_FALSE(h.Dropped(joiner));
    EXPECT_TRUE(h.All<OperationFailed>(joiner).empty()) << "it waits";
    h.Follow(maker);
    ASSERT_EQ(h.All<RoomJoined>(joiner).size(), 1u);
    EXPECT_EQ(h.All<RoomJoined>(joiner)[0].players.size(), 2u);
    EXPECT_EQ(h.All<PlayerEntered>(maker).size(), 1u);

    // A maker who never comes: its joiner is told after a while.
    auto late = h.Connect("L");
    h.KeepOnLobby(late);
    h.Send(late, CreateRoom{"S", two});
    auto waiter = h.Connect("W");
    h.Send(waiter, JoinRoom{"S"});
    h.Tick(RoomServer::kMakerWaitMs - 100);
    EXPECT_TRUE(h.All<OperationFailed>(waiter).empty());
    h.Tick(200);
    EXPECT_EQ(h.LastError(waiter), ErrorCode::RoomNotFound);
    EXPECT_EQ(h.All<OperationFailed>(waiter).back().request, MsgType::JoinRoom);
    EXPECT_EQ(h.ServerOf(waiter), nullptr) << "back on the lobby";

    // A maker refused on its room server (here: it drains): who waits for its room is
    // told at once.
    auto refused = h.Connect("F");
    h.KeepOnLobby(refused);
    h.Send(refused, CreateRoom{"U", two});
    auto second = h.Connect("W2");
    h.Send(second, JoinRoom{"U"});
    ASSERT_NE(h.ServerOf(second), nullptr);
    h.ServerOf(second)->Drain();
    h.Follow(refused);
    EXPECT_EQ(h.LastError(refused), ErrorCode::ServerFull);
    EXPECT_EQ(h.LastError(second), ErrorCode::RoomNotFound);
}

}  // namespace
