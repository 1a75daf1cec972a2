// The room service as a state machine: peers, packets and time in; messages out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/net/server/LayoutHarness.h"

namespace {

using namespace net;
using namespace net::server;

// Drives the lobby and a room server with fake clients that follow the lobby's
// redirects, and sorts what they hear into per-client inboxes.
class RoomServerTest : public ::testing::Test {
protected:
    using Received = test::LayoutHarness::Received;
    // The handshake's answers are no longer in the inbox when this returns: the periodic counts
    // test expects no Stats at all in a freshly connected peer. Tests about the greeting itself
    // start from h.Open() instead. Peers share version "1.0" unless told otherwise, so they can
    // meet in rooms.
    PeerId Connect(const std::string& nickname, const std::string& version = "1.0") {
        return h.Connect(nickname, version);
    }
    // Takes bytes as they are, so a test can send what no Message encodes to: empty, truncated or
    // oversized input.
    void SendBytes(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel = Channel::Reliable) {
        h.SendBytes(peer, bytes, channel);
    }
    void Send(PeerId peer, const Message& m) { h.Send(peer, m); }
    void Disconnect(PeerId peer) { h.Disconnect(peer); }
    void Tick(std::int64_t advanceMs) { h.Tick(advanceMs); }
    // Two-player room: a creates it, b joins at random.
    std::pair<PeerId, PeerId> Pair(const std::string& room = "Room of A") {
        // The order fixes the roles many tests count on: a comes first, so it is actor 1 and
        // master, and b becomes actor 2.
        PeerId a = Connect("A");
        Send(a, JoinRandomRoom{2, true, room, TwoPlayers()});
        PeerId b = Connect("B");
        Send(b, JoinRandomRoom{2, true, "Room of B", TwoPlayers()});
        // The join traffic is cleared so that later checks such as Only or Take(...).empty() see
        // just what the test itself caused.
        h.inbox[a].clear();
        h.inbox[b].clear();
        return {a, b};
    }
    // The fixture's server admits up to kMaxPlayersInRoom, so a room meant to be full at two has
    // to say so in its options.
    static RoomOptions TwoPlayers() {
        RoomOptions o;
        o.maxPlayers = 2;
        return o;
    }

    // Hands over the inbox and leaves it empty, which marks a point in time: whatever is found
    // afterwards arrived later. All, Only and Types leave the inbox as it was.
    std::vector<Received> Take(PeerId peer) { return std::exchange(h.inbox[peer], {}); }
    template <class T>
    std::vector<T> All(PeerId peer) {
        return h.All<T>(peer);
    }
    // For a message expected exactly once since the inbox was last cleared. EXPECT_EQ does not
    // stop the test, so an empty result falls back to T{} rather than reading the front of an
    // empty vector; with several messages the first is returned.
    template <class T>
    T Only(PeerId peer) {
        auto all = All<T>(peer);
        EXPECT_EQ(all.size(), 1u) << "messages of that type to peer " << peer;
        return all.empty() ? T{} : all.front();
    }
    // Types in order of arrival, for tests where the sequence matters as much as the content.
    std::vector<MsgType> Types(PeerId peer) {
        std::vector<MsgType> out;
        for (auto& r : h.inbox[peer]) out.push_back(TypeOf(r.message));
        return out;
    }
    // Gives ErrorCode::None when the peer has heard of no failure, which lets a test assert that a
    // request was accepted.
    ErrorCode LastError(PeerId peer) { return h.LastError(peer); }
    bool Dropped(PeerId peer) const { return h.Dropped(peer); }
    // The lookup's result is dereferenced unchecked, so ask only about a peer that still has a
    // session.
    const ClientSession& SessionOf(PeerId peer) { return *h.SessionOf(peer); }
    const RoomTable& Rooms() { return h.Room().Rooms(); }
    const ServerSettings& Settings() { return h.Settings(); }

    // Rooms of up to kMaxPlayersInRoom (the server told so): several cases need more
    // than the game's two.
    static ServerSettings WideRooms() {
        ServerSettings s;
        s.limits.rooms.maxPlayersPerRoom = kMaxPlayersInRoom;
        return s;
    }

    // Declared before the harness so that it is already capturing while the servers are built, and
    // is destroyed after them.
    engine::LogCapture log;
    test::LayoutHarness h{WideRooms()};
    std::int64_t& now = h.now;
};

// ---- session -----------------------------------------------------------------------------

TEST_F(RoomServerTest, HelloIsAnsweredWithRegionAndCounts) {
    PeerId a = Connect("A");
    // Open connects without saying hello, so the greeting can be sent by hand and its answers
    // examined.
    PeerId p = h.Open();
    Send(p, Hello{kProtocolVersion, "app", "1.0", "Rex"});
    EXPECT_EQ(Types(p), (std::vector<MsgType>{MsgType::Welcome, MsgType::Stats}));
    EXPECT_EQ(Only<Welcome>(p).region, "local");
    // The newcomer is already counted in its own greeting: a and p make 2.
    EXPECT_EQ(Only<Stats>(p).playersTotal, 2);

    // One peer goes to the lobby and the other into a room, so the counts must come out as 1 + 1 =
    // 2, with nobody counted twice.
    Send(a, JoinLobby{});
    Send(p, CreateRoom{"R", TwoPlayers()});
    Send(a, GetStats{});
    // a may hold several Stats by now; the last one is the answer to GetStats.
    Stats s = All<Stats>(a).back();
    EXPECT_EQ(s.playersInLobby, 1);
    EXPECT_EQ(s.playersInRooms, 1);
    EXPECT_EQ(s.playersTotal, 2);
    EXPECT_EQ(s.rooms, 1);

    Send(a, Ping{77});
    EXPECT_EQ(Only<Pong>(a).token, 77u);
}

TEST_F(RoomServerTest, NothingButHelloAndPingBeforeWelcome) {
    PeerId p = h.Open();
    Send(p, Ping{1});
    Send(p, CreateRoom{"R", {}});
    EXPECT_EQ(All<Pong>(p).size(), 1u);
    EXPECT_EQ(LastError(p), ErrorCode::NotWelcome);
    // The refusal must also leave no trace: an error answer alongside a created room would fail
    // here.
    EXPECT_EQ(h.directory.Counts().rooms, 0);

    // A hello without an app id is refused but does not close the connection, so the same peer can
    // send another one next. A wrong protocol version does close it.
    Send(p, Hello{kProtocolVersion, "", "1.0", "x"});  // an app id is required
    EXPECT_EQ(LastError(p), ErrorCode::BadRequest);
    Send(p, Hello{static_cast<std::uint8_t>(kProtocolVersion + 1), "app", "1.0", "x"});
    EXPECT_EQ(Only<Disconnecting>(p).reason, DisconnectReason::ProtocolMismatch);
    EXPECT_TRUE(Dropped(p));
}

TEST_F(RoomServerTest, SilentConnectionsAreDroppedAfterTheHelloTimeout) {
    PeerId p = h.Open();
    // Checks the limit to the millisecond: one short of helloTimeoutMs the peer stays, and at
    // exactly helloTimeoutMs it goes.
    Tick(Settings().helloTimeoutMs - 1);
    EXPECT_FALSE(Dropped(p));
    Tick(1);
    EXPECT_TRUE(Dropped(p));
}

TEST_F(RoomServerTest, BadMessagesAreDroppedAndLoggedThenThePeerIsCut) {
    auto [a, b] = Pair();
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},                                                // empty
        {200},                                             // unknown type
        {static_cast<std::uint8_t>(MsgType::Rpc), 1, 2},   // truncated
        Encode(RpcRelay{2, 100, "RPC_GameStart", 0, {}}),  // a server message: a forged stamp
        Encode(Disconnecting{DisconnectReason::Kicked}),
    };
    // These five count toward a's tally of bad messages, which the loop further down carries on
    // from.
    for (const auto& bytes : bad) SendBytes(a, bytes);
    EXPECT_TRUE(Take(b).empty()) << "nothing of it reached the other player";
    EXPECT_TRUE(Take(a).empty()) << "malformed messages get no answer";
    // One log line per bad message, so five here.
    EXPECT_EQ(log.Count("bad message"), static_cast<int>(bad.size()));
    EXPECT_FALSE(Dropped(a));

    // Starts at the five already sent and includes the limit itself, so the total reaches
    // maxBadMessages + 1. With a limit of 20, for example, i runs from 5 to 20 and sends 16 more,
    // 21 in all. The limit has to be at least 5 for the check above that a is still connected.
    for (int i = static_cast<int>(bad.size()); i <= Settings().maxBadMessages; ++i) SendBytes(a, bad[1]);
    EXPECT_TRUE(Dropped(a));
    EXPECT_EQ(Only<Disconnecting>(a).reason, DisconnectReason::ProtocolError);
    // The room lets a go as part of the cut; b hears of it without the transport reporting a
    // disconnect.
    EXPECT_EQ(Only<PlayerLeft>(b).actor, 1);
    // A closing peer is not heard any more.
    Send(a, Rpc{100, "RPC_GameStart", 0, RpcTarget::AllViaServer, {}});
    EXPECT_TRUE(All<RpcRelay>(b).empty());
}

// ---- matchmaking -------------------------------------------------------------------------

TEST_F(RoomServerTest, RandomJoinPairsPlayersIntoTwoPlayerRooms) {
    PeerId a = Connect("A");
    // Entered first so that the check on the lobby's members below has something to prove.
    Send(a, JoinLobby{});
    Send(a, JoinRandomRoom{2, true, "Room of A", TwoPlayers()});
    RoomJoined ja = Only<RoomJoined>(a);
    EXPECT_TRUE(ja.created);
    EXPECT_EQ(ja.roomName, "Room of A");
    EXPECT_EQ(ja.actor, 1);
    EXPECT_EQ(ja.masterActor, 1);
    EXPECT_EQ(ja.options.maxPlayers, 2);
    EXPECT_TRUE(h.lobby->Members().empty()) << "joining a room leaves the lobby";

    PeerId b = Connect("B");
    // The lambda is called on the spot, to build the dictionary inside the message's braces.
    Send(b, SetPlayerProperties{[] {
             Dictionary d;
             d.Set(std::string("ItemHat"), std::int32_t{2});
             return d;
         }()});
    Send(b, JoinRandomRoom{2, true, "Room of B", TwoPlayers()});
    RoomJoined jb = Only<RoomJoined>(b);
    EXPECT_FALSE(jb.created);
    EXPECT_EQ(jb.roomName, "Room of A");
    EXPECT_EQ(jb.actor, 2);
    EXPECT_EQ(jb.masterActor, 1);
    // The list includes the joiner itself, with the earlier player first.
    ASSERT_EQ(jb.players.size(), 2u);
    EXPECT_EQ(jb.players[0].nickname, "A");
    // Properties set before joining are published with the player.
    PlayerEntered entered = Only<PlayerEntered>(a);
    EXPECT_EQ(entered.player.actor, 2);
    EXPECT_EQ(entered.player.nickname, "B");
    EXPECT_EQ(entered.player.properties.Find(std::string("ItemHat"))->GetInt(), 2);

    // The room is full: the third player gets a room of its own.
    PeerId c = Connect("C");
    Send(c, JoinRandomRoom{2, true, "Room of C", TwoPlayers()});
    EXPECT_EQ(Only<RoomJoined>(c).roomName, "Room of C");
    EXPECT_EQ(Rooms().RoomCount(), 2u);
}

TEST_F(RoomServerTest, FullestRoomIsFilledFirst) {
    // With three seats neither room is full when d arrives: "lonely" holds 1 of 3 and "busy" 2 of
    // 3. "lonely" is also the older one, so picking by age would give the wrong room.
    RoomOptions three;
    three.maxPlayers = 3;
    PeerId a = Connect("A"), b = Connect("B"), c = Connect("C");
    Send(a, CreateRoom{"lonely", three});
    Send(b, CreateRoom{"busy", three});
    Send(c, JoinRoom{"busy"});
    PeerId d = Connect("D");
    // The false means do not create a room when none matches, so d can only land in one of the two
    // existing rooms.
    Send(d, JoinRandomRoom{3, false, "", {}});
    EXPECT_EQ(Only<RoomJoined>(d).roomName, "busy");
}

TEST_F(RoomServerTest, VersionsNeverMeet) {
    PeerId old = Connect("Old", "0.9");
    Send(old, JoinRandomRoom{2, true, "Room of Old", TwoPlayers()});
    PeerId cur = Connect("New", "1.0");
    Send(cur, JoinRandomRoom{2, true, "Room of New", TwoPlayers()});
    // Old's room has a free seat, yet a random join from another version passes it over and
    // creates a new room.
    EXPECT_EQ(Only<RoomJoined>(cur).roomName, "Room of New");
    EXPECT_TRUE(All<PlayerEntered>(old).empty());

    PeerId other = Connect("Other", "1.0");
    Send(other, JoinRoom{"Room of Old"});
    // Joining by name does find the room and reports the version as the reason, rather than
    // claiming there is no such room.
    EXPECT_EQ(LastError(other), ErrorCode::VersionMismatch);
    Send(other, JoinRandomRoom{2, false, "", {}});
    EXPECT_EQ(Only<RoomJoined>(other).roomName, "Room of New");
}

TEST_F(RoomServerTest, JoinFailuresSayWhy) {
    PeerId a = Connect("A");
    // Without leave to create, a random join that finds nothing is an error rather than a new
    // room.
    Send(a, JoinRandomRoom{2, false, "", {}});
    EXPECT_EQ(LastError(a), ErrorCode::NoMatchFound);
    Send(a, JoinRoom{"nowhere"});
    EXPECT_EQ(LastError(a), ErrorCode::RoomNotFound);
    Send(a, CreateRoom{"R", TwoPlayers()});
    // "S" is a free name, so the refusal comes from a already sitting in "R".
    Send(a, CreateRoom{"S", TwoPlayers()});
    EXPECT_EQ(LastError(a), ErrorCode::AlreadyInRoom);
    Send(a, JoinLobby{});
    EXPECT_EQ(LastError(a), ErrorCode::AlreadyInRoom);

    PeerId b = Connect("B");
    Send(b, CreateRoom{"R", TwoPlayers()});
    EXPECT_EQ(LastError(b), ErrorCode::RoomNameTaken);
    Send(b, JoinRoom{"R"});
    PeerId c = Connect("C");
    Send(c, JoinRoom{"R"});
    EXPECT_EQ(LastError(c), ErrorCode::RoomFull);
    // The name exists, so this counts as a join and fails on the full room; it does not fall back
    // to creating another.
    Send(c, JoinOrCreateRoom{"R", TwoPlayers()});
    EXPECT_EQ(LastError(c), ErrorCode::RoomFull);
    Send(c, LeaveRoom{});
    EXPECT_EQ(LastError(c), ErrorCode::NotInRoom);
    // The failure names the request it answers, so a client can tell which of its operations was
    // refused.
    EXPECT_EQ(All<OperationFailed>(c).back().request, MsgType::LeaveRoom);
}

TEST_F(RoomServerTest, CreatingWithoutANameGetsAFreshOne) {
    PeerId a = Connect("A"), b = Connect("B");
    Send(a, CreateRoom{"", TwoPlayers()});
    // A wanted size of 0 does not rule out the two-seat room, so b joins a's room although it was
    // allowed to create one. That also shows the made-up name is the one the room is really known
    // by.
    Send(b, JoinRandomRoom{0, true, "", TwoPlayers()});
    std::string name = Only<RoomJoined>(a).roomName;
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(Only<RoomJoined>(b).roomName, name);
}

// ---- master rights -----------------------------------------------------------------------

TEST_F(RoomServerTest, ClosedRoomTakesNobodyUntilReopened) {
    auto [a, b] = Pair();
    // b leaves to free a seat; otherwise c would be refused because the room is full, whether or
    // not it is closed.
    Send(b, LeaveRoom{});
    EXPECT_EQ(All<RoomLeft>(b).size(), 1u);
    Take(a);

    Send(a, SetRoomOpen{false});
    // The master hears its own change too, so the echo confirms that the room is closed.
    EXPECT_FALSE(Only<RoomStateChanged>(a).isOpen);
    PeerId c = Connect("C");
    // The two ways in fail differently: a random join skips a closed room and finds no match,
    // while a join by name says that the room is closed.
    Send(c, JoinRandomRoom{2, false, "", {}});
    EXPECT_EQ(LastError(c), ErrorCode::NoMatchFound);
    Send(c, JoinRoom{"Room of A"});
    EXPECT_EQ(LastError(c), ErrorCode::RoomClosed);

    Send(a, SetRoomOpen{true});
    Send(c, JoinRandomRoom{2, false, "", {}});
    EXPECT_EQ(Only<RoomJoined>(c).roomName, "Room of A");
}

TEST_F(RoomServerTest, OnlyTheMasterClosesKicksAndLoadsTheScene) {
    auto [a, b] = Pair();
    // b is actor 2 and not the master. Each of the four requests must get its own failure, so the
    // count is checked as well as the codes.
    Send(b, SetRoomOpen{false});
    Send(b, SetRoomVisible{false});
    Send(b, KickPlayer{1});
    Send(b, LoadScene{"BaseScene"});
    auto failures = All<OperationFailed>(b);
    ASSERT_EQ(failures.size(), 4u);
    for (const auto& f : failures) EXPECT_EQ(f.code, ErrorCode::NotMaster) << MsgTypeName(f.request);
    // Refused requests are answered to the sender alone; the master hears nothing of them.
    EXPECT_TRUE(Take(a).empty());
    EXPECT_TRUE(Rooms().FindRoom("Room of A")->IsOpen());
    EXPECT_FALSE(Dropped(a));
}

TEST_F(RoomServerTest, MasterRemovesAnotherPlayersConnection) {
    auto [a, b] = Pair();
    // Actor 1 is the master itself, which may not kick itself; actor 7 does not exist in the room.
    // The two get different errors.
    Send(a, KickPlayer{1});
    EXPECT_EQ(LastError(a), ErrorCode::BadRequest);
    Send(a, KickPlayer{7});
    EXPECT_EQ(LastError(a), ErrorCode::PlayerNotFound);
    Take(a);

    Send(a, KickPlayer{2});
    EXPECT_EQ(Only<Disconnecting>(b).reason, DisconnectReason::Kicked);
    EXPECT_TRUE(Dropped(b));
    EXPECT_EQ(Only<PlayerLeft>(a).actor, 2);
    // The seat is free as soon as the kick is handled, before the transport reports the connection
    // gone.
    EXPECT_EQ(Rooms().FindRoom("Room of A")->PlayerCount(), 1u);
    // The transport's disconnect comes later and changes nothing more.
    Take(a);
    Disconnect(b);
    EXPECT_TRUE(Take(a).empty());
    // Still 1: the late disconnect must not take the kicked player off the count a second time.
    EXPECT_EQ(h.Room().Counts().playersInRooms, 1);
}

TEST_F(RoomServerTest, MasterLeavingHandsOverToTheLowestActor) {
    RoomOptions three;
    three.maxPlayers = 3;
    PeerId a = Connect("A"), b = Connect("B"), c = Connect("C");
    Send(a, CreateRoom{"R", three});
    Send(b, JoinRoom{"R"});
    Send(c, JoinRoom{"R"});
    // b has heard c enter, and both have their own RoomJoined. Clearing these lets the exact list
    // of types below cover just what a's departure causes.
    Take(b);
    Take(c);
    Disconnect(a);
    for (PeerId p : {b, c}) {
        // The departure comes before the handover, so a client knows the old master is gone when
        // it learns of the new one. Of actors 2 and 3 left, 2 takes over.
        EXPECT_EQ(Types(p), (std::vector<MsgType>{MsgType::PlayerLeft, MsgType::MasterChanged}));
        EXPECT_EQ(Only<MasterChanged>(p).masterActor, 2);
    }
    Take(c);
    // The new master has the master's rights.
    Send(b, SetRoomOpen{false});
    EXPECT_FALSE(Only<RoomStateChanged>(c).isOpen);
}

// ---- relaying ----------------------------------------------------------------------------

TEST_F(RoomServerTest, RemoteCallsGoWhereTheirTargetSays) {
    auto [a, b] = Pair();
    Send(a, Rpc{100, "RPC_PlayerSceneIsLoaded", 0, RpcTarget::All, {}});
    EXPECT_TRUE(All<RpcRelay>(a).empty()) << "All runs on the sender at once, not again";
    EXPECT_EQ(All<RpcRelay>(b).size(), 1u);
    Send(a, Rpc{100, "RPC_Teleport", 0, RpcTarget::Others, {engine::Vector3{1, 0, 2}}});
    EXPECT_TRUE(All<RpcRelay>(a).empty());
    // Through the server, the sender gets its own call back as well, in contrast to All above.
    Send(a, Rpc{100, "RPC_GameStart", 0, RpcTarget::AllViaServer, {}});
    ASSERT_EQ(All<RpcRelay>(a).size(), 1u);
    EXPECT_EQ(All<RpcRelay>(a)[0].method, "RPC_GameStart");

    // Nothing was taken from b's inbox in between, so this holds all three calls, in the order
    // they were sent.
    auto atB = All<RpcRelay>(b);
    ASSERT_EQ(atB.size(), 3u);
    EXPECT_EQ(atB[0].method, "RPC_PlayerSceneIsLoaded");
    EXPECT_EQ(atB[1].args[0].GetVector3(), (engine::Vector3{1, 0, 2}));
    EXPECT_EQ(atB[2].method, "RPC_GameStart");
    for (const auto& r : atB) EXPECT_EQ(r.viewId, 100);

    // View 0 is not a valid target, and a call without a method name is refused as well, each with
    // its own error.
    Send(b, Rpc{0, "RPC_X", 0, RpcTarget::All, {}});
    EXPECT_EQ(LastError(b), ErrorCode::InvalidViewId);
    Send(b, Rpc{100, "", 0, RpcTarget::All, {}});
    EXPECT_EQ(LastError(b), ErrorCode::BadRequest);
}

// Every relayed message names the sender the server heard it from.
TEST_F(RoomServerTest, TheServerStampsTheSender) {
    auto [a, b] = Pair();
    // b is used because it is not the master: a stamp filled in with the first actor or the master
    // would show 1 instead of 2. The targets include the sender, so both peers can be checked in
    // one loop.
    Send(b, Rpc{100, "RPC_PlayerSceneIsLoaded", 0, RpcTarget::AllViaServer, {PlayerRef{1}}});
    Send(b, RaiseEvent{4, Value(), Receivers::All, true});
    Dictionary props;
    props.Set(std::string("ItemColor"), std::int32_t{5});
    Send(b, SetPlayerProperties{props});
    Send(b, SetNickname{"B2"});
    for (PeerId p : {a, b}) {
        EXPECT_EQ(Only<RpcRelay>(p).sender, 2);
        EXPECT_EQ(Only<EventRelay>(p).sender, 2);
        EXPECT_EQ(Only<PlayerPropertiesChanged>(p).actor, 2);
        EXPECT_EQ(Only<PlayerNicknameChanged>(p).actor, 2);
    }
    // A "player" argument naming someone else is data, not a stamp.
    EXPECT_EQ(Only<RpcRelay>(a).args[0].GetPlayer()->actorNumber, 1);
}

TEST_F(RoomServerTest, EventsReachTheirReceivers) {
    RoomOptions three;
    three.maxPlayers = 3;
    PeerId a = Connect("A"), b = Connect("B"), c = Connect("C");
    Send(a, CreateRoom{"R", three});
    Send(b, JoinRoom{"R"});
    Send(c, JoinRoom{"R"});
    for (PeerId p : {a, b, c}) Take(p);

    // Raised by b, who is not the master, so the three receiver groups give three different sets:
    // everyone, then a and c, then a alone.
    Send(b, RaiseEvent{1, Value(true), Receivers::All, true});
    Send(b, RaiseEvent{2, Value(), Receivers::Others, true});
    Send(b, RaiseEvent{3, Value(), Receivers::MasterClient, false});
    auto codes = [&](PeerId p) {
        std::vector<int> out;
        // Folds the delivery mode into the sign: event 3 raised unreliably shows as -3, a reliable
        // event 1 as 1. Take empties the inbox, so each peer's codes can be read once.
        for (const auto& r : Take(p))
            if (auto e = std::get_if<EventRelay>(&r.message)) out.push_back(e->code * (r.reliable ? 1 : -1));
        return out;
    };
    EXPECT_EQ(codes(a), (std::vector<int>{1, 2, -3}));  // unreliable ones travel unreliable
    EXPECT_EQ(codes(b), (std::vector<int>{1}));
    EXPECT_EQ(codes(c), (std::vector<int>{1, 2}));

    // Code 200 is beyond what a client may raise.
    Send(b, RaiseEvent{200, Value(), Receivers::All, true});
    EXPECT_EQ(LastError(b), ErrorCode::BadRequest);
}

TEST_F(RoomServerTest, PropertiesMergeAndNullRemoves) {
    auto [a, b] = Pair();
    Dictionary set;
    set.Set(std::string("ItemColor"), std::int32_t{1});
    set.Set(std::string("ItemHat"), std::int32_t{2});
    Send(a, SetPlayerProperties{set});
    Dictionary change;
    // A null value is the request to remove the key. ItemColor is not mentioned in this change and
    // so has to survive it.
    change.Set(std::string("ItemHat"), Value());
    Send(a, SetPlayerProperties{change});
    const Dictionary& stored = SessionOf(a).properties;
    EXPECT_EQ(stored.Size(), 1u);
    EXPECT_EQ(stored.Find(std::string("ItemColor"))->GetInt(), 1);
    auto changes = All<PlayerPropertiesChanged>(b);
    ASSERT_EQ(changes.size(), 2u);
    // The others get the null itself, since without it they could not tell that ItemHat is gone.
    EXPECT_TRUE(changes[1].changed.Find(std::string("ItemHat"))->IsNull());

    Dictionary tooMany;
    // These entries have integer keys, so none replaces the stored ItemColor; merged, they would
    // make kMaxDictEntries + 1.
    for (int i = 0; i < static_cast<int>(kMaxDictEntries); ++i) tooMany.Set(std::int32_t{i}, true);
    Send(a, SetPlayerProperties{tooMany});
    EXPECT_EQ(LastError(a), ErrorCode::BadRequest);
    Dictionary tooBig;
    // The text alone is as long as the whole byte allowance, so the key and the encoding push it
    // over.
    tooBig.Set(std::string("Bio"), std::string(kMaxPropertiesBytes, 'x'));
    Send(a, SetPlayerProperties{tooBig});
    EXPECT_EQ(All<OperationFailed>(a).size(), 2u);
    // A refused change is dropped whole: ItemColor is still the single entry stored.
    EXPECT_EQ(SessionOf(a).properties.Size(), 1u);
}

// The caps on players and properties keep the largest RoomJoined within one message.
TEST_F(RoomServerTest, FullRoomOfHeavyPlayersFitsOneJoinMessage) {
    PeerId last = 0;
    for (std::size_t i = 0; i < kMaxPlayersInRoom; ++i) {
        // The longest nickname allowed, with the letter cycling through the alphabet: player 0
        // gets 'a', player 25 'z', player 26 'a' again.
        last = Connect(std::string(kMaxNicknameLength, static_cast<char>('a' + i % 26)));
        Dictionary heavy;
        // The 12 bytes held back leave room for the key "Bio" and the encoding, so the properties
        // come close to the cap without being refused.
        heavy.Set(std::string("Bio"), std::string(kMaxPropertiesBytes - 12, 'x'));
        Send(last, SetPlayerProperties{heavy});
        // Had the properties been refused, the players would be light and the size check below
        // would prove nothing.
        ASSERT_EQ(LastError(last), ErrorCode::None);
        // The first player creates the room and the others join it under the same name, so the
        // last one receives the longest player list.
        Send(last, JoinOrCreateRoom{std::string(kMaxRoomNameLength, 'R'), {}});
    }
    RoomJoined joined = Only<RoomJoined>(last);
    EXPECT_EQ(joined.players.size(), kMaxPlayersInRoom);
    EXPECT_FALSE(log.Contains("over its size caps"));
}

TEST_F(RoomServerTest, MessagesTooLargeToRelayAreRefused) {
    auto [a, b] = Pair();
    // A payload that encodes to a few bytes over the client limit, within the codec's.
    ValueArray parts(15, Value(std::string(kMaxStringLength, 'x')));
    parts.push_back(std::string());
    // Measured with the last string still empty, to learn how much padding is missing. With a
    // limit of 1000 and a measured size of 900, 104 characters would bring the message to 1004.
    // The measured size must not exceed the target, or the unsigned subtraction wraps around.
    auto size = Encode(RaiseEvent{1, Value(parts), Receivers::All, true}).size();
    parts.back() = std::string(kMaxClientMessageSize + 4 - size, 'y');
    auto bytes = Encode(RaiseEvent{1, Value(parts), Receivers::All, true});
    // The padding sum holds only if the string's length takes the same number of bytes whether it
    // is short or long; this stops the test if that changes.
    ASSERT_EQ(bytes.size(), kMaxClientMessageSize + 4);
    SendBytes(a, bytes);
    EXPECT_TRUE(All<EventRelay>(b).empty());
    EXPECT_TRUE(log.Contains("too large"));
}

TEST_F(RoomServerTest, PropertyEchoFollowsTheRoomOption) {
    PeerId a = Connect("A"), b = Connect("B");
    RoomOptions quiet = TwoPlayers();
    // With this off, the player who made the change is left out and the other player still hears
    // of it.
    quiet.broadcastPropsChangeToAll = false;
    Send(a, CreateRoom{"R", quiet});
    Send(b, JoinRoom{"R"});
    Dictionary d;
    d.Set(std::uint8_t{1}, true);
    Send(a, SetPlayerProperties{d});
    EXPECT_TRUE(All<PlayerPropertiesChanged>(a).empty());
    EXPECT_EQ(All<PlayerPropertiesChanged>(b).size(), 1u);
}

// ---- spawned objects ---------------------------------------------------------------------

Instantiate SpawnOf(const std::string& name, std::vector<std::int32_t> ids, bool roomObject = false) {
    // The view ids used with this follow the owner's range, 1001 for actor 1 and 2001 for actor 2;
    // tests pass others on purpose to be refused.
    return Instantiate{name, {0, 0.02f, 0}, engine::Quaternion::Identity(), std::move(ids), 0, {}, roomObject};
}

TEST_F(RoomServerTest, LaterJoinerReceivesTheCacheInOrder) {
    PeerId a = Connect("A");
    Send(a, CreateRoom{"R", TwoPlayers()});
    Send(a, Instantiate{"Player", {0, 0.02f, 0}, {}, {1001}, 0, {}, false});
    Send(a, Instantiate{"PlayerVariantAI", {0, 0, 30}, {}, {1002}, 0, {std::int32_t{5}}, false});
    Send(a, Instantiate{"Projectile", {}, {}, {1003}, 0, {true}, false});
    // Takes the projectile back out of the cache, so b must receive two of the three spawns.
    Send(a, Destroy{1003});
    Send(a, LoadScene{"BaseScene"});
    EXPECT_TRUE(All<InstantiateRelay>(a).empty()) << "the spawner made its copy itself";

    PeerId b = Connect("B");
    Send(b, JoinRoom{"R"});
    auto types = Types(b);
    // Exactly RoomJoined and two spawns: the scene travels inside RoomJoined, and neither the
    // projectile's spawn nor its removal is replayed.
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], MsgType::RoomJoined);
    EXPECT_EQ(Only<RoomJoined>(b).sceneName, "BaseScene");
    auto spawns = All<InstantiateRelay>(b);
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0].templateName, "Player");
    EXPECT_EQ(spawns[1].templateName, "PlayerVariantAI");
    EXPECT_EQ(spawns[1].position, (engine::Vector3{0, 0, 30}));
    EXPECT_EQ(spawns[1].data[0].GetInt(), 5);
    for (const auto& s : spawns) {
        EXPECT_EQ(s.sender, 1);
        EXPECT_EQ(s.ownerActor, 1);
    }
}

TEST_F(RoomServerTest, DestroyByOwnerOnly) {
    auto [a, b] = Pair();
    Send(b, SpawnOf("Player", {2001}));
    EXPECT_EQ(Only<InstantiateRelay>(a).viewIds, (std::vector<std::int32_t>{2001}));
    // a is the master, yet a single object can be destroyed by its owner alone. Clearing all of a
    // player's objects is a separate right, which the master does have.
    Send(a, Destroy{2001});
    EXPECT_EQ(LastError(a), ErrorCode::NotOwner);
    Send(a, DestroyPlayerObjects{2});  // the master may clear anyone's
    EXPECT_EQ(Only<DestroyPlayerObjectsRelay>(b).actor, 2);
    EXPECT_TRUE(Rooms().FindRoom("Room of A")->Objects().empty());

    Send(a, SpawnOf("Player", {1001}));
    Send(b, DestroyPlayerObjects{1});
    EXPECT_EQ(LastError(b), ErrorCode::NotMaster);
    Send(b, Destroy{1001});
    EXPECT_EQ(LastError(b), ErrorCode::NotOwner);
    Send(a, Destroy{1001});
    EXPECT_EQ(Only<DestroyRelay>(b).viewId, 1001);
    EXPECT_EQ(Only<DestroyRelay>(b).sender, 1);
    // The first Destroy already removed the view, so the id is now unknown rather than someone
    // else's.
    Send(a, Destroy{1001});
    EXPECT_EQ(LastError(a), ErrorCode::InvalidViewId);
}

TEST_F(RoomServerTest, SpawnsCannotClaimAnotherActorsViewIds) {
    auto [a, b] = Pair();
    Send(b, SpawnOf("Player", {1001}));  // actor 1's range
    EXPECT_EQ(LastError(b), ErrorCode::InvalidViewId);
    Send(b, SpawnOf("Player", {100}));  // the match manager's scene view
    EXPECT_EQ(LastError(b), ErrorCode::InvalidViewId);
    // 2001 lies in b's own range, so it is the room object flag that gets this one refused.
    Send(b, SpawnOf("PlayerVariantAI", {2001}, true));
    EXPECT_EQ(LastError(b), ErrorCode::NotMaster);
    EXPECT_TRUE(All<InstantiateRelay>(a).empty());
}

TEST_F(RoomServerTest, LeavingRemovesThePlayersObjectsFromTheCache) {
    auto [a, b] = Pair();
    Send(a, SpawnOf("Player", {1001}));
    // A room object belongs to the room, not to its spawner, and reaches later joiners with owner
    // 0.
    Send(a, SpawnOf("PlayerVariantAI", {1002}, true));
    Send(b, SpawnOf("Player", {2001}));
    Send(b, LeaveRoom{});
    PeerId c = Connect("C");
    Send(c, JoinRoom{"Room of A"});
    auto spawns = All<InstantiateRelay>(c);
    // b's object went with b; a's own and the room object remain, in the order they were spawned.
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0].viewIds[0], 1001);
    EXPECT_EQ(spawns[1].ownerActor, 0);
    // Actor 2's number is not handed out again after b left, so c cannot be mistaken for b.
    EXPECT_EQ(Only<RoomJoined>(c).actor, 3);
}

// ---- streaming ---------------------------------------------------------------------------

TEST_F(RoomServerTest, OnlyTheOwnerStreamsAndStreamsTravelUnreliable) {
    auto [a, b] = Pair();
    Send(b, SpawnOf("Player", {2001}));
    // Clears b's spawn, so that the stream is the one message left to examine.
    Take(a);
    Send(b, Stream{2001, {0.5f}});
    auto got = Take(a);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].channel, Channel::Stream);
    EXPECT_FALSE(got[0].reliable);
    const auto& relay = std::get<StreamRelay>(got[0].message);
    EXPECT_EQ(relay.sender, 2);
    EXPECT_EQ(relay.values[0].GetFloat(), 0.5f);

    // Someone else's view, an unknown view, a scene view from a non-master: dropped,
    // unanswered, and logged once.
    Send(a, Stream{2001, {1.0f}});
    // 2999 falls in b's own range but was never spawned, so the range alone gives no right to
    // stream.
    Send(b, Stream{2999, {1.0f}});
    Send(b, Stream{100, {1.0f}});
    Send(b, Stream{100, {1.0f}});
    EXPECT_TRUE(Take(a).empty());
    EXPECT_TRUE(Take(b).empty());
    // Four refused streams give two lines, one for each sender: a's single attempt and b's three.
    EXPECT_EQ(log.Count("may not stream"), 2);

    Send(a, Stream{100, {std::int32_t{1}}});  // the master streams scene views
    EXPECT_EQ(All<StreamRelay>(b).size(), 1u);
}

// ---- rooms come and go -------------------------------------------------------------------

TEST_F(RoomServerTest, EmptyRoomIsRemovedAtOnceOrAfterItsTimeToLive) {
    PeerId a = Connect("A");
    Send(a, CreateRoom{"gone", TwoPlayers()});
    Send(a, LeaveRoom{});
    // With the default options, the last player leaving removes the room straight away, without a
    // tick.
    EXPECT_EQ(Rooms().FindRoom("gone"), nullptr);

    RoomOptions kept = TwoPlayers();
    kept.emptyRoomTtlMs = 1000;
    Send(a, CreateRoom{"kept", kept});
    Disconnect(a);
    EXPECT_NE(Rooms().FindRoom("kept"), nullptr);
    PeerId b = Connect("B");
    Send(b, JoinRoom{"kept"});
    // The room kept counting while it stood empty: a was actor 1, so b is 2.
    EXPECT_EQ(Only<RoomJoined>(b).actor, 2);
    Send(b, LeaveRoom{});
    // Counted from b's leaving: at 999 ms the room is still there, and the next millisecond
    // reaches the 1000 it was given.
    Tick(999);
    EXPECT_NE(Rooms().FindRoom("kept"), nullptr);
    Tick(1);
    EXPECT_EQ(Rooms().FindRoom("kept"), nullptr);
    EXPECT_TRUE(log.Contains("room 'kept' removed"));
}

TEST_F(RoomServerTest, LobbyMembersGetPeriodicCounts) {
    PeerId a = Connect("A"), b = Connect("B");
    Send(a, JoinLobby{});
    // Entering the lobby may bring counts of its own; clearing them leaves just what the interval
    // sends.
    Take(a);
    Tick(Settings().statsIntervalMs);
    EXPECT_EQ(All<Stats>(a).size(), 1u);
    // b is connected but not in the lobby, so the periodic counts pass it by.
    EXPECT_TRUE(All<Stats>(b).empty());
    Send(a, LeaveLobby{});
    Take(a);
    Tick(Settings().statsIntervalMs);
    EXPECT_TRUE(All<Stats>(a).empty());
}

// Each player hears the shutdown's reason first: a "player left" for the other before it
// would read as the opponent leaving, and the game would book the fight.
TEST_F(RoomServerTest, ShutdownSaysWhyToEveryoneBeforeAnythingElse) {
    auto [a, b] = Pair();
    // A peer outside any room has to be told as well.
    PeerId c = Connect("C");
    for (PeerId p : {a, b, c}) Take(p);
    h.Shutdown();
    // Lets the servers process the shutdown without any time passing.
    Tick(0);
    for (PeerId p : {a, b, c}) {
        EXPECT_TRUE(Dropped(p));
        // Stops the test on an empty inbox, since front() below needs at least one message.
        ASSERT_FALSE(h.inbox[p].empty());
        auto* first = std::get_if<Disconnecting>(&h.inbox[p].front().message);
        ASSERT_NE(first, nullptr) << "peer " << p << " heard " << MsgTypeName(TypeOf(h.inbox[p].front().message));
        EXPECT_EQ(first->reason, DisconnectReason::ServerShutdown);
        // Checked over the whole inbox, not just its front: while the two in the room are dropped
        // one after the other, neither may hear of the other's departure or of a new master.
        EXPECT_TRUE(All<PlayerLeft>(p).empty());
        EXPECT_TRUE(All<MasterChanged>(p).empty());
    }
}

}  // namespace
