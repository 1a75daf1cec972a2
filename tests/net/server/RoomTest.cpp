// The room and the matchmaker on their own: actors, master switch, object rights, TTL.
#include <gtest/gtest.h>

#include "net/server/RoomTable.h"
#include "net/server/Matchmaker.h"
#include "net/server/Room.h"

namespace {

using namespace net;
using namespace net::server;

// Drives Room directly, with plain integers for peers and the time passed in as a millisecond
// argument, so no socket, thread or real wait is involved. The player tests build rooms of their
// own, while the object tests share a fixture whose room already holds actor 1, the master, and
// actor 2. The last test moves up to RoomTable and follows one name through creation, refusal,
// removal and reuse. State carries over from line to line, so the order of calls inside a test
// matters.
RoomOptions TwoPlayers() {
    RoomOptions o;
    o.maxPlayers = 2;
    return o;
}

// Fills in a name and a position that the room accepts, so a refusal can come only from the ids,
// the room-object flag or a field the test changes afterwards.
Instantiate Spawn(std::vector<std::int32_t> ids, bool roomObject = false) {
    Instantiate m;
    m.templateName = "Player";
    m.position = {0, 0.02f, 0};
    m.viewIds = std::move(ids);
    m.isRoomObject = roomObject;
    return m;
}

// With the default limits, a cap of two, the room of three below would be cut down to two.
RoomLimits WideRooms() {
    RoomLimits limits;
    limits.maxPlayersPerRoom = kMaxPlayersInRoom;
    return limits;
}

TEST(RoomPlayers, ActorsCountUpAndTheLowestTakesOverAsMaster) {
    RoomOptions o;
    o.maxPlayers = 3;
    Room room(1, "R", "app", "1.0", o, 0, WideRooms());
    EXPECT_EQ(room.AddPlayer(10), 1);
    EXPECT_EQ(room.AddPlayer(11), 2);
    EXPECT_EQ(room.AddPlayer(12), 3);
    EXPECT_TRUE(room.IsFull());
    // A full room gives back an empty result instead of an actor number. The refused join uses up
    // no number: the next one that succeeds gets 4.
    EXPECT_FALSE(room.AddPlayer(13));
    EXPECT_EQ(room.MasterActor(), 1);

    auto gone = room.RemovePlayer(2, 0);  // not the master: nothing moves
    EXPECT_TRUE(gone.wasInRoom);
    EXPECT_FALSE(gone.masterChanged);
    EXPECT_EQ(room.AddPlayer(14), 4);  // numbers are never reused in a room

    // Actors 3 and 4 are left, so mastership goes to 3.
    gone = room.RemovePlayer(1, 0);
    EXPECT_TRUE(gone.masterChanged);
    EXPECT_EQ(gone.newMaster, 3);
    EXPECT_EQ(room.MasterActor(), 3);
    EXPECT_FALSE(room.RemovePlayer(1, 0).wasInRoom);
}

TEST(RoomPlayers, OptionsAreResolved) {
    RoomOptions o;
    // Each field is out of range in its own way: zero stands for no wish, the negative time must
    // become 0, and the last one exceeds every cap.
    o.maxPlayers = 0;
    o.playerTtlMs = -5;
    o.emptyRoomTtlMs = 100'000'000;
    Room room(1, "R", "app", "1.0", o, 0);
    // As many players as the server's cap (the game's two), unless it is told otherwise.
    EXPECT_EQ(room.MaxPlayers(), RoomLimits{}.maxPlayersPerRoom);
    EXPECT_EQ(RoomLimits{}.maxPlayersPerRoom, 2u);
    EXPECT_EQ(Room(3, "R", "app", "1.0", o, 0, WideRooms()).MaxPlayers(), kMaxPlayersInRoom);
    o.maxPlayers = 32;
    EXPECT_EQ(Room(4, "R", "app", "1.0", o, 0).MaxPlayers(), 2u) << "a creator's wish is capped too";
    o.maxPlayers = 0;
    EXPECT_EQ(room.Options().playerTtlMs, 0);
    // An empty room lingers no longer than the server's cap, whatever its creator asks.
    EXPECT_EQ(room.Options().emptyRoomTtlMs, RoomLimits{}.maxEmptyRoomTtlMs);
    RoomLimits longer;
    // With the server's cap moved out of the way a fixed bound still holds: 100'000'000 comes down
    // to Room::kMaxTtlMs.
    longer.maxEmptyRoomTtlMs = 100'000'000;
    EXPECT_EQ(Room(2, "R", "app", "1.0", o, 0, longer).Options().emptyRoomTtlMs, Room::kMaxTtlMs);
}

TEST(RoomPlayers, EmptyRoomExpiresAfterItsTimeToLive) {
    RoomOptions o = TwoPlayers();
    o.emptyRoomTtlMs = 50;
    Room room(1, "R", "app", "1.0", o, 0);
    room.AddPlayer(10);
    EXPECT_FALSE(room.IsExpired(1000));  // occupied rooms never expire
    // The countdown starts when the last player leaves: emptied at 1000 with 50 ms to live, the
    // room is still held at 1049 and expires at exactly 1050.
    room.RemovePlayer(1, 1000);
    EXPECT_FALSE(room.IsExpired(1049));
    EXPECT_TRUE(room.IsExpired(1050));
}

class RoomObjects : public ::testing::Test {
protected:
    RoomObjects() : room(1, "R", "app", "1.0", TwoPlayers(), 0) {
        room.AddPlayer(10);  // actor 1, master
        room.AddPlayer(11);  // actor 2
    }
    ErrorCode Add(std::int32_t actor, const Instantiate& m) {
        InstantiateRelay relay;
        return room.AddObject(actor, m, relay);
    }
    Room room;
};

// View ids go by actor in thousands: 1001 is in actor 1's range, 2001 in actor 2's, and 100
// belongs to the scene.
TEST_F(RoomObjects, ViewIdsMustBeTheSendersAndUnused) {
    struct Case {
        const char* name;
        std::int32_t actor;
        Instantiate spawn;
        ErrorCode expected;
    };
    ASSERT_EQ(Add(1, Spawn({1001})), ErrorCode::None);
    const Case cases[] = {
        {"another actor's range", 2, Spawn({1002}), ErrorCode::InvalidViewId},
        {"a scene view id", 1, Spawn({100}), ErrorCode::InvalidViewId},
        {"already in use", 1, Spawn({1001}), ErrorCode::InvalidViewId},
        {"twice in one spawn", 2, Spawn({2001, 2001}), ErrorCode::InvalidViewId},
        {"no view id", 2, Spawn({}), ErrorCode::BadRequest},
        {"room object by a non-master", 2, Spawn({2001}, true), ErrorCode::NotMaster},
        {"not in the room", 3, Spawn({3001}), ErrorCode::NotInRoom},
        {"own range", 2, Spawn({2001, 2002}), ErrorCode::None},
    };
    // All cases run against one room, so a refused spawn must leave nothing behind. Otherwise "own
    // range" would find 2001 taken by the cases before it.
    for (const auto& c : cases) EXPECT_EQ(Add(c.actor, c.spawn), c.expected) << c.name;

    // 2005 is unused and in actor 2's range, so only the position can be what is refused.
    Instantiate bad = Spawn({2005});
    bad.position.x = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Add(2, bad), ErrorCode::BadRequest);
    bad = Spawn({2005});
    bad.templateName.clear();
    EXPECT_EQ(Add(2, bad), ErrorCode::BadRequest);
    // The spawn of 1001 and the spawn of 2001 with 2002: an object with two views counts once.
    EXPECT_EQ(room.Objects().size(), 2u);
}

TEST_F(RoomObjects, OnlyTheOwnerDestroysAndStreams) {
    ASSERT_EQ(Add(2, Spawn({2001, 2002})), ErrorCode::None);
    EXPECT_TRUE(room.MayStream(2, 2002));
    EXPECT_FALSE(room.MayStream(1, 2001));  // not even the master
    EXPECT_EQ(room.DestroyObject(1, 2001), ErrorCode::NotOwner);
    EXPECT_EQ(room.DestroyObject(2, 2002), ErrorCode::None);  // any of its views names it
    // Destroying by 2002 took the whole object, so 2001 names nothing now and the answer is
    // InvalidViewId, not NotOwner.
    EXPECT_EQ(room.DestroyObject(2, 2001), ErrorCode::InvalidViewId);
    EXPECT_FALSE(room.MayStream(2, 2001));  // gone
}

TEST_F(RoomObjects, SceneViewsAndRoomObjectsBelongToTheMaster) {
    ASSERT_EQ(Add(1, Spawn({1001}, true)), ErrorCode::None);
    // Nothing was spawned under 100; the right to stream it comes from being master alone.
    EXPECT_TRUE(room.MayStream(1, 100));
    EXPECT_FALSE(room.MayStream(2, 100));
    EXPECT_EQ(room.DestroyObject(2, 1001), ErrorCode::NotOwner);

    // The room object goes with the player who spawned it (left behind it would only
    // hold the cache); the new master takes over the scene views and spawns its own.
    auto gone = room.RemovePlayer(1, 0);
    EXPECT_EQ(gone.objectsRemoved, 1u);
    EXPECT_TRUE(room.Objects().empty());
    EXPECT_TRUE(room.MayStream(2, 100));
    ASSERT_EQ(Add(2, Spawn({2001}, true)), ErrorCode::None);
    EXPECT_TRUE(room.MayStream(2, 2001));
    EXPECT_EQ(room.DestroyObject(2, 2001), ErrorCode::None);
}

TEST_F(RoomObjects, LeavingRemovesThePlayersObjectsOnly) {
    ASSERT_EQ(Add(1, Spawn({1001})), ErrorCode::None);
    ASSERT_EQ(Add(1, Spawn({1002})), ErrorCode::None);
    ASSERT_EQ(Add(2, Spawn({2001})), ErrorCode::None);
    auto gone = room.RemovePlayer(1, 0);
    EXPECT_EQ(gone.objectsRemoved, 2u);
    ASSERT_EQ(room.Objects().size(), 1u);
    EXPECT_EQ(room.Objects()[0].OwnerActor(), 2);
    // Actor 2 is still in the room here: its objects can be cleared without removing the player.
    EXPECT_EQ(room.DestroyObjectsOf(2), 1u);
    EXPECT_TRUE(room.Objects().empty());
}

TEST(RoomTableTest, NamesAreUniqueAndRemovedRoomsFreeThem) {
    CacheBudget budget;
    RoomTable rooms({}, budget);
    Room* a = rooms.CreateRoom("a", "app", "1.0", TwoPlayers(), 0);
    // A taken name yields nullptr, and the first room stays the one found under it.
    EXPECT_EQ(rooms.CreateRoom("a", "app", "1.0", {}, 0), nullptr);
    EXPECT_EQ(rooms.FindRoom("a"), a);
    rooms.RemoveRoom(a->Id());
    EXPECT_EQ(rooms.FindRoom("a"), nullptr);
    EXPECT_NE(rooms.CreateRoom("a", "app", "1.0", {}, 0), nullptr);
}

}  // namespace
