// The directory's contract, which every kind of directory keeps: placement on the
// least-loaded room server, the random join's choice, the claims that hold a seat or a
// name for a client on its way, and the bounds on rooms.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "net/server/LocalDirectory.h"
#include "net/server/RedisDirectory.h"
#include "tests/net/server/RedisProcess.h"

namespace {

using namespace net;
using namespace net::server;

constexpr std::int64_t kClaimMs = 300;

// One kind of directory under test, with its own sense of time.
class DirectoryUnderTest {
public:
    virtual ~DirectoryUnderTest() = default;
    virtual Directory& Get() = 0;
    virtual std::int64_t Now() const = 0;
    // Lets time pass for the directory (and for Now()).
    virtual void Pass(std::int64_t ms) = 0;
    // What room servers told it has arrived.
    virtual void Settle() {}
};

class Local : public DirectoryUnderTest {
public:
    Directory& Get() override { return directory_; }
    std::int64_t Now() const override { return now_; }
    void Pass(std::int64_t ms) override { now_ += ms; }

private:
    LocalDirectory directory_{kClaimMs};
    std::int64_t now_ = 1000;
};

// One redis-server for the suite; each test keeps to keys of its own.
class Redis : public DirectoryUnderTest {
public:
    static std::unique_ptr<DirectoryUnderTest> Make() {
        static nettest::RedisProcess server;
        static bool started = false, failed = false;
        if (!started && !failed) {
            std::string error;
            started = server.Start(&error);
            failed = !started;
            if (failed) ADD_FAILURE() << error;
        }
        if (!started) return nullptr;
        static int test = 0;
        RedisDirectory::Options o;
        o.port = server.Port();
        o.prefix = "test" + std::to_string(++test) + ":";
        o.claimMs = kClaimMs;
        std::string error;
        auto d = RedisDirectory::Connect(o, &error);
        if (!d) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        return std::unique_ptr<DirectoryUnderTest>(new Redis(std::move(d)));
    }
    Directory& Get() override { return *directory_; }
    // Redis keeps its own time: the directory ignores the lobby's clock.
    std::int64_t Now() const override { return 0; }
    void Pass(std::int64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void Settle() override { directory_->Sync(); }

private:
    explicit Redis(std::unique_ptr<RedisDirectory> d) : directory_(std::move(d)) {}
    std::unique_ptr<RedisDirectory> directory_;
};

using Factory = std::unique_ptr<DirectoryUnderTest> (*)();

class DirectoryTest : public ::testing::TestWithParam<Factory> {
protected:
    void SetUp() override {
        if (GetParam() == &Redis::Make && nettest::RedisProcess::Binary().empty())
            GTEST_SKIP() << nettest::RedisProcess::kMissing;
        under_ = GetParam()();
        ASSERT_TRUE(under_);
    }
    // Room servers' steps are sent on their own; a lobby's next step comes after them.
    Directory& D() { return under_->Get(); }
    bool Has(const std::string& name) {
        under_->Settle();
        return D().HasRoom(name, under_->Now());
    }
    DirectoryCounts Counts() {
        under_->Settle();
        return D().Counts();
    }
    RoomServerEntry Server(const std::string& id, std::size_t maxRooms = 0) {
        RoomServerEntry e{id, "", static_cast<std::uint16_t>(6000 + id.back()), maxRooms};
        D().Register(e);
        return e;
    }
    static PlaceRequest Create(const std::string& name, std::uint8_t maxPlayers = 2,
                               const std::string& host = "10.0.0.1") {
        PlaceRequest r;
        r.request = MsgType::CreateRoom;
        r.roomName = name;
        r.options.maxPlayers = maxPlayers;
        r.appId = "app";
        r.appVersion = "1.0";
        r.creatorHost = host;
        return r;
    }
    static PlaceRequest Join(const std::string& name, const std::string& version = "1.0") {
        PlaceRequest r = Create(name);
        r.request = MsgType::JoinRoom;
        r.appVersion = version;
        return r;
    }
    static PlaceRequest Random(std::uint8_t expected = 2, bool create = false, const std::string& version = "1.0") {
        PlaceRequest r = Create(create ? "made at random" : "");
        r.request = MsgType::JoinRandomRoom;
        r.expectedMaxPlayers = expected;
        r.createIfNone = create;
        r.appVersion = version;
        return r;
    }
    Placement Place(const PlaceRequest& r) {
        under_->Settle();
        return D().Place(r, under_->Now());
    }
    // A room made on its server, as the room server reports it.
    Placement Made(const PlaceRequest& r, std::uint8_t players = 1) {
        Placement p = Place(r);
        EXPECT_EQ(p.error, ErrorCode::None) << r.roomName;
        RoomEntry e{p.roomName, r.appId, r.appVersion, r.creatorHost, r.options.maxPlayers, players, true, true};
        D().RoomChanged(p.server.id, e, p.claim);
        return p;
    }
    void Pass(std::int64_t ms) { under_->Pass(ms); }

    std::unique_ptr<DirectoryUnderTest> under_;
};

TEST_P(DirectoryTest, NewRoomsGoToTheLeastLoadedServerAndTiesTakeTurns) {
    Server("a");
    Server("b");
    Server("c");
    std::map<std::string, int> placed;
    for (int i = 0; i < 9; ++i) ++placed[Made(Create("r" + std::to_string(i))).server.id];
    EXPECT_EQ(placed, (std::map<std::string, int>{{"a", 3}, {"b", 3}, {"c", 3}}));
    // Rooms that go make their server the least loaded.
    D().RoomGone("b", "r1");
    D().RoomGone("b", "r4");
    EXPECT_EQ(Made(Create("next")).server.id, "b");
    EXPECT_EQ(Place(Create("r2")).error, ErrorCode::RoomNameTaken) << "names are unique over all servers";
}

TEST_P(DirectoryTest, DrainingAndFullServersGetNoNewRoomsNorPlayers) {
    Server("a", 2);
    ASSERT_EQ(Made(Create("waiting on a")).server.id, "a");
    Server("b");
    D().SetDraining("a", true);
    EXPECT_EQ(Made(Create("x")).server.id, "b");
    EXPECT_EQ(Made(Create("x2")).server.id, "b");
    EXPECT_EQ(Place(Join("waiting on a")).error, ErrorCode::RoomClosed) << "its server is closing";
    EXPECT_NE(Place(Random()).roomName, "waiting on a") << "the random join passes it over";
    D().SetDraining("a", false);
    EXPECT_EQ(Made(Create("y")).server.id, "a") << "the less loaded again";
    // a holds its two rooms: the rest go to b.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Made(Create("z" + std::to_string(i))).server.id, "b");
    D().Unregister("b");
    EXPECT_EQ(Place(Create("nowhere")).error, ErrorCode::ServerFull);
    EXPECT_EQ(Place(Join("x")).error, ErrorCode::RoomNotFound) << "a server's rooms go with it";
    EXPECT_EQ(Counts().rooms, 2);
}

TEST_P(DirectoryTest, RandomJoinsTakeTheFullestOpenVisibleRoomOfTheSameVersion) {
    Server("a");
    auto made = [&](const std::string& name, std::uint8_t players, const std::string& version = "1.0", bool open = true,
                    bool visible = true) {
        PlaceRequest r = Create(name, 4);
        r.appVersion = version;
        Placement p = Place(r);
        D().RoomChanged(p.server.id, RoomEntry{name, "app", version, "10.0.0.1", 4, players, open, visible}, p.claim);
    };
    made("empty", 0);
    made("two of four", 2);
    made("one of four", 1);
    made("three, other version", 3, "2.0");
    made("three, closed", 3, "1.0", false);
    made("three, hidden", 3, "1.0", true, false);
    made("full", 4);
    EXPECT_EQ(Place(Random(0)).roomName, "two of four");
    EXPECT_EQ(Place(Random(2)).error, ErrorCode::NoMatchFound) << "no room of two";
    EXPECT_EQ(Place(Random(4, false, "2.0")).roomName, "three, other version");
    // A hidden room is still joinable by name; a closed one or another version's is not.
    EXPECT_EQ(Place(Join("three, hidden")).error, ErrorCode::None);
    EXPECT_EQ(Place(Join("three, closed")).error, ErrorCode::RoomClosed);
    EXPECT_EQ(Place(Join("two of four", "2.0")).error, ErrorCode::VersionMismatch);
    EXPECT_EQ(Place(Join("full")).error, ErrorCode::RoomFull);
}

TEST_P(DirectoryTest, TiesGoToTheOldestRoom) {
    Server("a");
    Made(Create("first"));
    Made(Create("second"));
    Placement p = Place(Random());
    EXPECT_EQ(p.roomName, "first");
    EXPECT_FALSE(p.create);
}

// A placement holds the seat it gave: two players never get the last seat of a room.
TEST_P(DirectoryTest, AClaimHoldsItsSeatUntilSettledRefusedOrLapsed) {
    Server("a");
    Made(Create("R"));
    Placement first = Place(Random());
    ASSERT_EQ(first.roomName, "R");
    EXPECT_EQ(Place(Random()).error, ErrorCode::NoMatchFound) << "the last seat is held";
    EXPECT_EQ(Place(Join("R")).error, ErrorCode::RoomFull);
    D().ClaimRefused("a", "R", first.claim);
    Placement second = Place(Random());
    EXPECT_EQ(second.roomName, "R") << "refused: free again";
    Pass(kClaimMs + 100);
    Placement third = Place(Join("R"));
    EXPECT_EQ(third.error, ErrorCode::None) << "lapsed: free again";
    // Settled: the player is in, the seat is the room's.
    D().RoomChanged("a", RoomEntry{"R", "app", "1.0", "10.0.0.1", 2, 2, true, true}, third.claim);
    Pass(kClaimMs + 100);
    EXPECT_EQ(Place(Join("R")).error, ErrorCode::RoomFull);
    EXPECT_EQ(Counts().playersInRooms, 2);
}

TEST_P(DirectoryTest, ARoomBeingMadeHoldsItsNameUntilItsMakerComesOrItLapses) {
    Server("a");
    Placement p = Place(Create("R"));
    ASSERT_TRUE(p.create);
    EXPECT_EQ(Place(Create("R")).error, ErrorCode::RoomNameTaken);
    EXPECT_TRUE(Has("R"));
    EXPECT_EQ(Counts().rooms, 1);
    Pass(kClaimMs + 100);
    EXPECT_FALSE(Has("R")) << "its maker never came";
    Placement again = Place(Create("R"));
    EXPECT_EQ(again.error, ErrorCode::None);
    D().ClaimRefused("a", "R", again.claim);
    EXPECT_FALSE(Has("R")) << "its maker was refused";
    // A room without a name gets a fresh one.
    PlaceRequest unnamed = Create("");
    Placement a = Place(unnamed), b = Place(unnamed);
    EXPECT_FALSE(a.roomName.empty());
    EXPECT_NE(a.roomName, b.roomName);
}

TEST_P(DirectoryTest, RoomsAreBoundedInAllAndPerAddress) {
    Server("a");
    Server("b");
    PlaceRequest r = Create("");
    r.maxRooms = 5;
    r.maxRoomsPerAddress = 3;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Made(r).error, ErrorCode::None);
    Placement refused = Place(r);
    EXPECT_EQ(refused.error, ErrorCode::ServerFull);
    EXPECT_EQ(refused.detail, "too many rooms created from here");
    r.creatorHost = "10.0.0.2";
    Placement mine = Made(r);
    EXPECT_EQ(Made(r).error, ErrorCode::None);
    EXPECT_EQ(Place(r).error, ErrorCode::ServerFull) << "five in all";
    // The bounds count rooms that exist: one going makes room for one.
    D().RoomGone(mine.server.id, mine.roomName);
    EXPECT_EQ(Place(r).error, ErrorCode::None);
}

// Many addresses of one network share its quota: a few hundred of them cannot hold every
// room there may be.
TEST_P(DirectoryTest, RoomsAreBoundedPerPrefixToo) {
    Server("a");
    PlaceRequest r = Create("");
    r.maxRoomsPerAddress = 2;
    r.maxRoomsPerPrefix = 5;
    std::vector<Placement> made;
    for (int a = 1; a <= 3; ++a) {
        r.creatorHost = "10.0.7." + std::to_string(a);
        for (int i = 0; i < 2; ++i) {
            Placement p = Place(r);
            if (a == 3 && i == 1) {
                EXPECT_EQ(p.error, ErrorCode::ServerFull) << "the prefix's sixth";
                EXPECT_EQ(p.detail, "too many rooms created from this network");
                continue;
            }
            EXPECT_EQ(p.error, ErrorCode::None);
            RoomEntry e{p.roomName, r.appId, r.appVersion, r.creatorHost, 2, 1, true, true};
            D().RoomChanged(p.server.id, e, p.claim);
            made.push_back(p);
        }
    }
    r.creatorHost = "10.0.8.1";
    EXPECT_EQ(Made(r).error, ErrorCode::None) << "another network";
    D().RoomGone(made.front().server.id, made.front().roomName);
    r.creatorHost = "10.0.7.200";
    EXPECT_EQ(Place(r).error, ErrorCode::None) << "one gone, one more";
}

std::unique_ptr<DirectoryUnderTest> MakeLocal() { return std::make_unique<Local>(); }

INSTANTIATE_TEST_SUITE_P(Kinds, DirectoryTest, ::testing::Values(&MakeLocal, &Redis::Make),
                         [](const auto& info) { return info.param == &MakeLocal ? "Local" : "Redis"; });

}  // namespace

namespace {

// Redis lost what a room server told it (restarted empty, or the server's lease lapsed
// while its process stood still): at its next renewal the server is announced again,
// with the rooms it holds, and the tickets' key is put back.
TEST(RedisDirectoryTest, ARoomServerWhoseEntryWasLostAnnouncesItselfAgainWithItsRooms) {
    if (nettest::RedisProcess::Binary().empty()) GTEST_SKIP() << nettest::RedisProcess::kMissing;
    nettest::RedisProcess redis;
    std::string error;
    ASSERT_TRUE(redis.Start(&error)) << error;
    RedisDirectory::Options o;
    o.port = redis.Port();
    auto d = RedisDirectory::Connect(o, &error);
    ASSERT_TRUE(d) << error;
    const auto key = d->TicketKey(&error);
    ASSERT_TRUE(key) << error;
    d->Register(RoomServerEntry{"a", "", 6001, 0});
    PlaceRequest r;
    r.request = MsgType::CreateRoom;
    r.roomName = "R";
    r.options.maxPlayers = 2;
    r.appId = "app";
    r.appVersion = "1.0";
    r.creatorHost = "10.0.0.1";
    d->Sync();
    Placement p = d->Place(r, 0);
    ASSERT_EQ(p.error, ErrorCode::None);
    d->RoomChanged("a", RoomEntry{"R", "app", "1.0", "10.0.0.1", 2, 1, true, true}, p.claim);
    d->Sync();
    net::server::RedisLink link("127.0.0.1", redis.Port(), std::chrono::milliseconds(500));
    ASSERT_EQ(link.Run({"FLUSHALL"}).text, "OK");
    EXPECT_FALSE(d->HasRoom("R", 0));
    d->Sync();  // a renewal: the lease is gone, so it announces itself again
    d->Sync();
    EXPECT_TRUE(d->HasRoom("R", 0));
    PlaceRequest join = r;
    join.request = MsgType::JoinRoom;
    EXPECT_EQ(d->Place(join, 0).server.id, "a");
    EXPECT_EQ(d->Counts().playersInRooms, 1);
    // A process that starts now signs tickets as the running ones do.
    auto later = RedisDirectory::Connect(o, &error);
    ASSERT_TRUE(later) << error;
    EXPECT_EQ(later->TicketKey(), key);
}

}  // namespace
