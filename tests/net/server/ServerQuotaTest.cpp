// Room and cache quotas: one client cannot hold every room, nor grow the server's
// memory with cached objects.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/net/server/LayoutHarness.h"

namespace {

using namespace net;
using namespace net::server;

RoomOptions Lingering() {
    RoomOptions o;
    o.maxPlayers = 2;
    o.emptyRoomTtlMs = Room::kMaxTtlMs;
    return o;
}

Instantiate Spawn(std::int32_t actor, std::int32_t n, std::size_t dataBytes = 0, bool roomObject = false) {
    Instantiate m;
    m.templateName = "Projectile";
    m.viewIds = {MakeViewId(actor, n)};
    m.isRoomObject = roomObject;
    for (std::size_t i = 0; i < dataBytes / 1000; ++i) m.data.push_back(Value(std::string(1000, 'x')));
    return m;
}

ServerSettings ManyProjectiles() {
    ServerSettings s;
    s.limits.spawns.maxProjectiles = 100000;
    return s;
}

class ServerQuotaTest : public ::testing::Test {
protected:
    engine::LogCapture log;
};

TEST_F(ServerQuotaTest, RoomsAreLimitedPerConnectionAndPerAddress) {
    ServerSettings settings;
    settings.limits.rooms.maxRoomsPerConnection = 3;
    settings.limits.rooms.maxRoomsPerAddress = 5;
    settings.limits.traffic.idleTimeoutMs = 0;                  // waits out the rooms' time to live below
    settings.limits.rooms.maxEmptyRoomTtlMs = Room::kMaxTtlMs;  // rooms that stay while the lobby's hold lapses
    test::LayoutHarness h(settings);
    // A connection that asks the lobby for rooms and never goes to them: each one it
    // was given counts while it is held.
    PeerId a = h.Connect("A", "1.0", "10.0.0.1");
    h.KeepOnLobby(a);
    for (int i = 0; i < 3; ++i) h.Send(a, CreateRoom{"a" + std::to_string(i), Lingering()});
    EXPECT_EQ(h.All<Redirect>(a).size(), 3u);
    h.Send(a, CreateRoom{"a3", Lingering()});
    EXPECT_EQ(h.LastError(a), ErrorCode::ServerFull);
    h.Send(a, JoinOrCreateRoom{"a4", Lingering()});
    EXPECT_EQ(h.LastError(a), ErrorCode::ServerFull) << "it would have made one";
    EXPECT_EQ(h.directory.Counts().rooms, 3);

    // A second connection from the same address gets what is left of the address's share.
    PeerId a2 = h.Connect("A2", "1.0", "10.0.0.1");
    for (int i = 0; i < 2; ++i) {
        h.Send(a2, CreateRoom{"b" + std::to_string(i), Lingering()});
        h.Send(a2, LeaveRoom{});
    }
    h.Send(a2, CreateRoom{"b2", Lingering()});
    EXPECT_EQ(h.LastError(a2), ErrorCode::ServerFull);
    EXPECT_EQ(h.Room().Rooms().RoomCount(), 2u);

    // Other players are not locked out, and may still join the empty rooms.
    PeerId b = h.Connect("B", "1.0", "10.0.0.2");
    h.Send(b, JoinRoom{"b0"});
    EXPECT_EQ(h.All<RoomJoined>(b).size(), 1u);
    h.Send(b, LeaveRoom{});
    h.Send(b, CreateRoom{"mine", Lingering()});
    EXPECT_EQ(h.All<RoomJoined>(b).size(), 2u);

    // What the lobby held for the first connection lapses; the rooms made stay charged
    // after their creator's connection closed, until they are gone.
    h.Disconnect(a);
    h.Tick(kTicketLifetimeMs);
    PeerId a3 = h.Connect("A3", "1.0", "10.0.0.1");
    for (int i = 0; i < 3; ++i) {
        h.Send(a3, CreateRoom{"c" + std::to_string(i), Lingering()});
        h.Send(a3, LeaveRoom{});
    }
    EXPECT_EQ(h.All<RoomJoined>(a3).size(), 3u);
    EXPECT_EQ(h.LastError(a3), ErrorCode::None);
    h.Send(a3, CreateRoom{"c3", Lingering()});
    EXPECT_EQ(h.LastError(a3), ErrorCode::ServerFull);
    h.Tick(Room::kMaxTtlMs);
    h.Send(a3, CreateRoom{"c3", Lingering()});
    EXPECT_EQ(h.All<RoomJoined>(a3).size(), 4u);
}

TEST_F(ServerQuotaTest, AnEmptyRoomNobodyCanJoinGoesAtOnce) {
    test::LayoutHarness h;
    PeerId a = h.Connect("A");
    h.Send(a, CreateRoom{"closed", Lingering()});
    h.Send(a, SetRoomOpen{false});
    h.Send(a, LeaveRoom{});
    EXPECT_EQ(h.Room().Rooms().FindRoom("closed"), nullptr);
    EXPECT_FALSE(h.directory.HasRoom("closed", h.now)) << "nor is it listed";

    h.Send(a, CreateRoom{"open", Lingering()});
    h.Disconnect(a);
    EXPECT_NE(h.Room().Rooms().FindRoom("open"), nullptr) << "an open one waits for its time to live";
}

TEST_F(ServerQuotaTest, CachedObjectsAreBoundedPerPlayerAndPerRoom) {
    ServerSettings settings = ManyProjectiles();
    settings.limits.rooms.maxCacheBytesPerAddress = settings.limits.rooms.maxCacheBytesPerPrefix = 0;
    test::LayoutHarness h(settings);
    const auto& limits = h.Settings().limits.rooms;
    PeerId a = h.Connect("A");
    PeerId b = h.Connect("B");
    h.Send(a, CreateRoom{"R", Lingering()});
    h.Send(b, JoinRoom{"R"});
    for (std::size_t n = 1; n <= limits.maxObjectsPerPlayer; ++n) h.Send(a, Spawn(1, static_cast<int>(n)));
    EXPECT_EQ(h.LastError(a), ErrorCode::None);
    h.Send(a, Spawn(1, 900));
    EXPECT_EQ(h.LastError(a), ErrorCode::BadRequest) << "over the objects one player may keep";
    h.Send(b, Spawn(2, 1));
    EXPECT_EQ(h.LastError(b), ErrorCode::None) << "the other player has its own share";

    // Bytes: big spawns fill the room's cache long before its object count.
    std::size_t spawned = 0;
    for (int n = 2; n < 100 && h.LastError(b) == ErrorCode::None; ++n, ++spawned) h.Send(b, Spawn(2, n, 4000));
    EXPECT_EQ(h.LastError(b), ErrorCode::BadRequest);
    EXPECT_LT(spawned, limits.maxObjectsPerPlayer);
    const Room* room = h.Room().Rooms().FindRoom("R");
    EXPECT_LE(room->CacheBytes(), limits.maxRoomCacheBytes);
    EXPECT_GT(room->CacheBytes(), limits.maxRoomCacheBytes - 5000);
    EXPECT_EQ(h.Room().Rooms().Cache().Used(), room->CacheBytes());

    // What a leaver owned is freed with it.
    h.Disconnect(b);
    EXPECT_EQ(room->Objects().size(), limits.maxObjectsPerPlayer);
    EXPECT_EQ(h.Room().Rooms().Cache().Used(), room->CacheBytes());
}

TEST_F(ServerQuotaTest, AllRoomsCachesShareOneBudgetAndALeaverGivesItsShareBack) {
    ServerSettings settings = ManyProjectiles();
    settings.limits.rooms.maxCacheBytes = 8 * 1024;
    test::LayoutHarness h(settings);
    PeerId a = h.Connect("A", "1.0", "10.0.0.1");
    PeerId b = h.Connect("B", "1.0", "10.0.1.1");
    h.Send(a, CreateRoom{"RA", Lingering()});
    h.Send(b, CreateRoom{"RB", Lingering()});
    for (int n = 1; n <= 4; ++n) h.Send(a, Spawn(1, n, 1000, true));
    EXPECT_EQ(h.LastError(a), ErrorCode::None);
    int n = 1;
    for (; n < 20 && h.LastError(b) == ErrorCode::None; ++n) h.Send(b, Spawn(1, n, 1000));
    EXPECT_EQ(h.LastError(b), ErrorCode::ServerFull);
    EXPECT_LE(h.Room().Rooms().Cache().Used(), settings.limits.rooms.maxCacheBytes);

    // Its room objects go with their creator: they would only hold the cache for the
    // empty room's time to live. The bytes are back at once.
    h.Disconnect(a);
    ASSERT_NE(h.Room().Rooms().FindRoom("RA"), nullptr);
    EXPECT_TRUE(h.Room().Rooms().FindRoom("RA")->Objects().empty());
    EXPECT_EQ(h.Room().Rooms().Cache().Used(), h.Room().Rooms().FindRoom("RB")->CacheBytes());
    h.Send(b, Spawn(1, 50, 1000));
    EXPECT_EQ(h.All<OperationFailed>(b).size(), 1u) << "room again once they went";
}

// Twenty addresses of five prefixes fill all rooms' caches with big room objects in
// lingering rooms: each address and each prefix has a share, the rooms linger no
// longer than the cap, and a player from elsewhere still spawns its fighter.
TEST_F(ServerQuotaTest, TheCacheIsSharedOutPerAddressAndPrefixAndEmptyRoomsGoSoon) {
    ServerSettings settings;
    settings.limits.rooms.maxCacheBytes = 1024 * 1024;
    settings.limits.rooms.maxCacheBytesPerAddress = 32 * 1024;
    settings.limits.rooms.maxCacheBytesPerPrefix = 64 * 1024;
    settings.limits.connections.maxPerAddress = 0;
    test::LayoutHarness h(settings);
    h.closeDropped = true;
    RoomOptions forever = Lingering();
    forever.emptyRoomTtlMs = Room::kMaxTtlMs;
    int room = 0;
    for (int prefix = 0; prefix < 5; ++prefix)
        for (int a = 1; a <= 4; ++a)
            for (int k = 0; k < 8; ++k) {  // eight rooms each, nine big objects in each
                const std::string from = "10.1." + std::to_string(prefix) + "." + std::to_string(a);
                PeerId p = h.Connect("H", "1.0", from);
                h.Send(p, CreateRoom{"hoard " + std::to_string(room++), forever});
                for (int n = 1; n <= 9; ++n) h.Send(p, Spawn(1, n, 14000, true));
                h.Send(p, Instantiate{"Player", {}, {}, {MakeViewId(1, 30)}, 0, {}, true});
                h.Disconnect(p);  // its room objects go with it
            }
    EXPECT_EQ(h.Room().Rooms().Cache().Used(), 0u);
    EXPECT_EQ(h.Room().Rooms().RoomCount(), 160u);

    // Staying in their rooms, they hold their prefixes' shares only.
    std::vector<PeerId> stay;
    for (int prefix = 0; prefix < 5; ++prefix)
        for (int a = 1; a <= 4; ++a) {
            const std::string from = "10.2." + std::to_string(prefix) + "." + std::to_string(a);
            PeerId p = h.Connect("H", "1.0", from);
            h.Send(p, CreateRoom{"stay " + std::to_string(room++), forever});
            for (int n = 1; n <= 9; ++n) h.Send(p, Spawn(1, n, 14000, true));
            EXPECT_LE(h.Room().Rooms().Cache().UsedBy(from), settings.limits.rooms.maxCacheBytesPerAddress);
            stay.push_back(p);
        }
    EXPECT_LE(h.Room().Rooms().Cache().Used(), 5 * settings.limits.rooms.maxCacheBytesPerPrefix);
    PeerId player = h.Connect("P", "1.0", "10.3.0.1");
    h.Send(player, CreateRoom{"fight", Lingering()});
    h.Send(player, Instantiate{"Player", {}, {}, {MakeViewId(1, 1)}, 0, {}, false});
    EXPECT_EQ(h.LastError(player), ErrorCode::None) << "its fighter is cached";

    // The lingering rooms asked for five minutes; they go after the cap.
    EXPECT_EQ(h.All<RoomJoined>(player).back().options.emptyRoomTtlMs, settings.limits.rooms.maxEmptyRoomTtlMs);
    h.Tick(settings.limits.rooms.maxEmptyRoomTtlMs + 100);
    EXPECT_EQ(h.Room().Rooms().RoomCount(), 1u + stay.size());
}

}  // namespace

namespace {

// Only the spawnable templates go through the room, each no more often than a match
// allows; what is refused is answered and logged.
TEST_F(ServerQuotaTest, OnlySpawnableTemplatesWithinTheirCountsGoThroughTheRoom) {
    test::LayoutHarness h;
    PeerId a = h.Connect("A");
    PeerId b = h.Connect("B");
    h.Send(a, CreateRoom{"R", {}});
    h.Send(b, JoinRoom{"R"});
    auto spawn = [&](PeerId peer, std::int32_t actor, const std::string& name, int n, bool roomObject = false) {
        Instantiate m;
        m.templateName = name;
        m.viewIds = {MakeViewId(actor, n)};
        m.isRoomObject = roomObject;
        const auto before = h.All<OperationFailed>(peer).size();
        h.Send(peer, m);
        return h.All<OperationFailed>(peer).size() == before ? ErrorCode::None : h.LastError(peer);
    };
    for (const char* name : {"Arena", "Token", "player", "Player ", "Projectile\n"}) {
        EXPECT_EQ(spawn(a, 1, name, 1), ErrorCode::BadRequest) << name;
    }
    EXPECT_TRUE(h.All<InstantiateRelay>(b).empty());
    EXPECT_TRUE(log.Contains("not a template that may be spawned over the network"));
    EXPECT_TRUE(log.Contains("'Projectile\\x0A: not a template")) << "escaped in the log";

    const auto& limits = h.Settings().limits.spawns;
    EXPECT_EQ(spawn(a, 1, "Player", 1), ErrorCode::None);
    EXPECT_EQ(spawn(a, 1, "Player", 2), ErrorCode::BadRequest) << "one fighter each";
    EXPECT_EQ(spawn(b, 2, "Player", 1), ErrorCode::None);
    EXPECT_EQ(spawn(a, 1, "PlayerVariantAI", 3, true), ErrorCode::None);
    EXPECT_EQ(spawn(a, 1, "PlayerVariantAI", 4, true), ErrorCode::BadRequest);
    int n = 10;
    for (std::size_t i = 0; i < limits.maxProjectiles; ++i) EXPECT_EQ(spawn(a, 1, "Projectile", n++), ErrorCode::None);
    EXPECT_EQ(spawn(a, 1, "Projectile", n++), ErrorCode::BadRequest);
    EXPECT_TRUE(log.Contains("already " + std::to_string(limits.maxProjectiles) + " of that template alive"));
    // Once one is gone another may come.
    h.Send(a, Destroy{MakeViewId(1, 10)});
    EXPECT_EQ(spawn(a, 1, "Projectile", n++), ErrorCode::None);
    h.Send(a, Destroy{MakeViewId(1, 1)});
    EXPECT_EQ(spawn(a, 1, "Player", 5), ErrorCode::None);
    EXPECT_EQ(h.All<InstantiateRelay>(b).size(), 2 + limits.maxProjectiles + 2);
}

// A room takes the game's two players whatever its creator asks, unless the server is
// told otherwise: each message in a room goes to all of its other players.
TEST_F(ServerQuotaTest, ARoomTakesTwoPlayersUnlessTheServerIsToldOtherwise) {
    for (std::size_t cap : {std::size_t{2}, std::size_t{4}}) {
        ServerSettings settings;
        if (cap != 2) settings.limits.rooms.maxPlayersPerRoom = cap;
        test::LayoutHarness h(settings);
        RoomOptions big;
        big.maxPlayers = 32;
        std::vector<PeerId> in;
        in.push_back(h.Connect("C", "1.0", "10.0.0.1"));
        h.Send(in[0], CreateRoom{"big", big});
        ASSERT_EQ(h.All<RoomJoined>(in[0]).size(), 1u);
        EXPECT_EQ(h.All<RoomJoined>(in[0]).front().options.maxPlayers, cap);
        for (std::size_t i = 1; i <= cap; ++i) {
            PeerId p = h.Connect("J", "1.0", "10.0." + std::to_string(i) + ".1");
            h.Send(p, JoinRoom{"big"});
            in.push_back(p);
        }
        for (std::size_t i = 1; i < cap; ++i) EXPECT_EQ(h.All<RoomJoined>(in[i]).size(), 1u) << cap;
        EXPECT_EQ(h.LastError(in[cap]), ErrorCode::RoomFull) << cap;
        EXPECT_EQ(h.Room().Rooms().FindRoom("big")->PlayerCount(), cap);
    }
}

}  // namespace
